// The download against a system that fails on demand: single entries of the
// socket and file call tables swapped for the length of a test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runtime/net/http/http_download.h"
#include "runtime/net/socket/socket_layer.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/socket_calls.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using platform::FileCalls;
using platform::SocketCalls;
using platform::SocketHandle;
using test::HttpTestServer;
using test::ScopedCall;
using test::ServerPiece;

constexpr int kWaitMs = 3000;

class DownloadFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::make_temp_dir("http_faults");
    file_ = dir_ + "/body.bin";
  }
  void TearDown() override {
    EXPECT_EQ(socket_start_count(), 0);
    while (socket_start_count() > 0) socket_stop();
    test::remove_tree(dir_);
  }
  int download(int port) { return http_download_file("127.0.0.1", "/", port, file_.c_str(), kWaitMs); }
  std::string dir_;
  std::string file_;
};

int refuse_send(SocketHandle, const void*, int) { return -kSocketConnectionAborted; }

TEST_F(DownloadFaults, ARequestThatCannotBeSentFailsWithTheSendsCode) {
  HttpTestServer server({{"HTTP/1.1 200 OK\r\n\r\nbody"}});
  ASSERT_TRUE(server.valid());
  ScopedCall<SocketCalls, decltype(SocketCalls::send)> send(platform::socket_calls(), &SocketCalls::send,
                                                            &refuse_send);
  EXPECT_EQ(download(server.port()), 0);
  EXPECT_EQ(last_socket_error(), kSocketConnectionAborted);  // not the stop's 0
  EXPECT_EQ(test::read_file(file_), "");
}

// Receives that have given a download bytes in this test (the fakes below count them).
std::atomic<int> receipts{0};

// A piece sent once the downloads have had n receives with bytes, so never
// in the same receive as what came before it.
ServerPiece after_receipts(int n, const std::string& bytes) {
  ServerPiece piece;
  piece.bytes = bytes;
  piece.after = [n] { return receipts >= n; };
  return piece;
}

// Passes receives through until bytes have come, then fails.
bool delivered = false;
int failing_receive(SocketHandle socket, void* buffer, int size) {
  if (delivered) return -kSocketNetworkReset;
  const int result = platform::system_socket_calls().receive(socket, buffer, size);
  delivered = result > 0;
  receipts += result > 0 ? 1 : 0;
  return result;
}

TEST_F(DownloadFaults, AReceiveErrorKeepsWhatCameAndItsCode) {
  receipts = 0;
  HttpTestServer server({{"HTTP/1.1 200 OK\r\n\r\nfirst"}, after_receipts(1, "second")}, 1000);
  ASSERT_TRUE(server.valid());
  ScopedCall<SocketCalls, decltype(SocketCalls::receive)> receive(platform::socket_calls(),
                                                                  &SocketCalls::receive, &failing_receive);
  delivered = false;
  EXPECT_EQ(download(server.port()), 0);
  EXPECT_EQ(last_socket_error(), kSocketNetworkReset);  // kept across the layer's stop
  EXPECT_EQ(test::read_file(file_), "first");
}

bool disk_full(platform::NativeHandle, const void*, std::uint32_t) { return false; }

TEST_F(DownloadFaults, AFileThatRefusesTheBodyIsAFailure) {
  HttpTestServer server({{"HTTP/1.1 200 OK\r\n\r\nbody"}});
  ASSERT_TRUE(server.valid());
  ScopedCall<FileCalls, decltype(FileCalls::write_bytes)> full(platform::file_calls(),
                                                               &FileCalls::write_bytes, &disk_full);
  EXPECT_EQ(download(server.port()), 0);
}

// What the download's receives have taken so far.
std::atomic<long long> taken{0};
int counting_receive(SocketHandle socket, void* buffer, int size) {
  const int result = platform::system_socket_calls().receive(socket, buffer, size);
  if (result > 0) taken += result;
  return result;
}

// A server that sends the header and part of the body, then drops the
// connection with a reset once the download has taken them (receives
// counted by counting_receive).
class DroppingServer {
 public:
  explicit DroppingServer(const std::string& sent) : listener_(test::LoopbackPeer::listen()) {
    taken = 0;
    thread_ = std::thread([this, sent] {
      test::LoopbackPeer link = listener_.accept(5000);
      if (!link.valid() || !link.has_data(5000)) return;  // the request has come
      link.send_all(sent);
      for (int i = 0; i < 1000 && taken < static_cast<long long>(sent.size()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      link.reset();
    });
  }
  ~DroppingServer() { thread_.join(); }
  int port() const { return listener_.port(); }

 private:
  test::LoopbackPeer listener_;
  std::thread thread_;
};

const char* const kCutHeader = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";

// The system reports the reset of the connection after the first bytes (the
// layer hands a reset on as 0, like the server's orderly end).
bool reset_after_bytes = false;
int resetting_receive(SocketHandle socket, void* buffer, int size) {
  if (reset_after_bytes) return -kSocketConnectionReset;
  const int result = platform::system_socket_calls().receive(socket, buffer, size);
  reset_after_bytes = result > 0;
  receipts += result > 0 ? 1 : 0;
  return result;
}

TEST_F(DownloadFaults, AResetMidBodyIsAFailureNotTheEndOfTheBody) {
  receipts = 0;
  HttpTestServer server({{std::string(kCutHeader) + "first part"}, after_receipts(1, "second")}, 1000);
  HttpTestServer again({{std::string(kCutHeader) + "first part"}, after_receipts(2, "second")}, 1000);
  ASSERT_TRUE(server.valid() && again.valid());
  ScopedCall<SocketCalls, decltype(SocketCalls::receive)> receive(platform::socket_calls(),
                                                                  &SocketCalls::receive, &resetting_receive);
  reset_after_bytes = false;
  EXPECT_EQ(download(server.port()), 0);
  EXPECT_EQ(last_socket_error(), kSocketConnectionReset);
  EXPECT_EQ(test::read_file(file_), "first part");
  reset_after_bytes = false;
  RtString text("stale");
  http_download_text(text, "127.0.0.1", "/", again.port(), 100, kWaitMs);
  EXPECT_EQ(last_socket_error(), kSocketConnectionReset);
  EXPECT_EQ(test::text_of(text), "first part");
}

// The same with a real reset from the server. Under Wine the reset arrives
// as an orderly end, which no download can tell from the body's end.
TEST_F(DownloadFaults, AServerThatDropsTheConnectionMidBodyFailsTheFileDownload) {
  if (test::on_windows()) GTEST_SKIP() << "under Wine a peer's reset arrives as an orderly end";
  ScopedCall<SocketCalls, decltype(SocketCalls::receive)> counting(platform::socket_calls(),
                                                                   &SocketCalls::receive, &counting_receive);
  DroppingServer server(std::string(kCutHeader) + "first part");
  EXPECT_EQ(download(server.port()), 0);  // not the success of a server that ends the body
  EXPECT_EQ(last_socket_error(), kSocketConnectionReset);
  EXPECT_EQ(test::read_file(file_), "first part");  // what came, nothing else
}

TEST_F(DownloadFaults, AServerThatDropsTheConnectionMidBodyFailsTheTextDownload) {
  if (test::on_windows()) GTEST_SKIP() << "under Wine a peer's reset arrives as an orderly end";
  ScopedCall<SocketCalls, decltype(SocketCalls::receive)> counting(platform::socket_calls(),
                                                                   &SocketCalls::receive, &counting_receive);
  DroppingServer server(std::string(kCutHeader) + "first part");
  RtString text("stale");
  http_download_text(text, "127.0.0.1", "/", server.port(), 100, kWaitMs);
  EXPECT_EQ(last_socket_error(), kSocketConnectionReset);
  EXPECT_EQ(test::text_of(text), "first part");
}

}  // namespace
}  // namespace zbx
