// Downloads from a scripted server of the test's own on 127.0.0.1.
#include "runtime/net/http/http_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/net/http/http_request.h"
#include "runtime/net/socket/net_commands.h"
#include "runtime/net/socket/socket_layer.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::HttpTestServer;
using test::ServerPiece;

// Drives http_download_file and http_download_text through real connections to a scripted server
// and checks the stored bytes, the result, the request sent and the last socket error. The
// fixture's helpers make one connection per call, so a single server can answer several downloads
// in a test. Delays between a server's pieces decide which bytes arrive together. After each test
// the fixture checks that the socket layer's start count is back at 0, so a test that starts the
// layer itself must also stop it.
constexpr int kWaitMs = 3000;
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";

// SetUp only names file_ and does not create it, so contents found there come from a download or
// from the test itself.
class HttpDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ip_version(4);
    dir_ = test::make_temp_dir("http_download");
    file_ = dir_ + "/body.bin";
  }
  void TearDown() override {
    // A start left over fails this test, and the loop then takes it back so that the next test
    // begins from 0.
    EXPECT_EQ(socket_start_count(), 0) << "a download left the layer started";
    while (socket_start_count() > 0) socket_stop();
    test::remove_tree(dir_);
  }
  int download_file(int port, const std::string& path = "/", int timeout_ms = kWaitMs) {
    return http_download_file("127.0.0.1", path.c_str(), port, file_.c_str(), timeout_ms);
  }
  std::string download_text(int port, int max_length, const std::string& path = "/") {
    // The text begins as "stale", so a download that gives nothing must still empty it to pass.
    RtString text("stale");
    http_download_text(text, "127.0.0.1", path.c_str(), port, max_length, kWaitMs);
    return test::text_of(text);
  }
  std::string stored() const { return test::read_file(file_); }
  std::string error_text() const {
    RtString text;
    return test::text_of(net_error_text(text));
  }
  std::string dir_;
  std::string file_;
};

// The whole request is compared, so the order of the header lines counts, as does the missing port
// after the host.
std::string expected_request(const std::string& host, const std::string& path) {
  return "GET " + path + " HTTP/1.1\r\nHost: " + host +
         "\r\nAccept: */*\r\nConnection: Close\r\nUser-Agent: Zembrix\r\n\r\n";
}

// --- what is stored --------------------------------------------------------------------------

TEST_F(HttpDownload, StoresTheBodyOfAnyStatusAlike) {
  const char* statuses[] = {"HTTP/1.1 200 OK", "HTTP/1.1 404 Not Found", "HTTP/1.0 500 Oops"};
  for (const char* status : statuses) {
    const std::string body = std::string("<html>") + status + "</html>\n";
    // Content-Length does not match the body: with the 200 status line the body is 29 bytes, not
    // 99. The download still succeeds with those 29, so the end of the connection ends the body,
    // not the header's number.
    HttpTestServer server({{std::string(status) + "\r\nContent-Length: 99\r\n\r\n" + body}});
    ASSERT_TRUE(server.valid());
    EXPECT_EQ(download_file(server.port(), "/page.html"), 1) << status;
    EXPECT_EQ(stored(), body) << status;
    EXPECT_EQ(download_text(server.port(), 1000), body) << status;
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0], expected_request("127.0.0.1", "/page.html"));
  }
}

TEST_F(HttpDownload, SplitsAHeaderEndingInBareLineFeeds) {
  // The header ends at the bare line feed after "X-A: b". A search for "\r\n\r\n" alone would
  // split later, inside the body, and lose "line one".
  HttpTestServer server({{"HTTP/1.1 200 OK\nX-A: b\r\n\nline one\r\n\r\nline two"}});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download_file(server.port()), 1);
  EXPECT_EQ(stored(), "line one\r\n\r\nline two");
}

TEST_F(HttpDownload, TakesTheBodyFromTheChunkAfterAHeaderEndingAtAChunkBoundary) {
  // The first piece is the header and nothing more. The last begins with two line feeds, which
  // must count as body and not as another end of the header.
  HttpTestServer server({{kOk}, {"after the boundary", 150}, {"\n\nand more", 100}});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download_file(server.port()), 1);
  EXPECT_EQ(stored(), "after the boundary\n\nand more");
  EXPECT_EQ(download_text(server.port(), 100), "after the boundary\n\nand more");
}

TEST_F(HttpDownload, StoresAChunkedBodyUndecoded) {
  const std::string chunked = "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n";
  HttpTestServer server({{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"}, {chunked, 50}});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download_file(server.port()), 1);
  EXPECT_EQ(stored(), chunked);
}

TEST_F(HttpDownload, TextStopsAtMaxLength) {
  std::string body;
  for (int i = 0; i < 100; ++i) body += static_cast<char>('a' + i % 26);
  // Three body bytes come with the header. A maximum of 10 therefore takes 3 and then 7 of the
  // next piece, while a maximum of 2 is reached before that piece is needed.
  HttpTestServer server({{kOk + body.substr(0, 3)}, {body.substr(3), 50}});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download_text(server.port(), 10), body.substr(0, 10));
  EXPECT_EQ(download_text(server.port(), 2), body.substr(0, 2));  // full within the header's chunk
  EXPECT_EQ(download_text(server.port(), 100), body);
  EXPECT_EQ(download_text(server.port(), 0), "");  // the request is still made
  EXPECT_EQ(download_text(server.port(), -5), "");
  // A text that is full can return before the server has finished its answer, so the count is read
  // only after five answers.
  EXPECT_TRUE(server.wait_answered(5));
  EXPECT_EQ(server.connections(), 5);
}

TEST_F(HttpDownload, TextEndsAtAZeroByteWhileTheFileKeepsIt) {
  // The explicit length 9 keeps the zero byte and what follows; without it the string would end at
  // "abcd".
  const std::string body("abcd\0efgh", 9);
  HttpTestServer server({{kOk + body}, {"later", 50}});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download_text(server.port(), 100), "abcd");
  EXPECT_EQ(download_file(server.port()), 1);
  EXPECT_EQ(stored(), body + "later");
}

TEST_F(HttpDownload, SendsALongHostAndPathWhole) {
  // The host has 9 characters and the path 16301, 16310 together. With the 100 the size rule adds
  // that is 16410, past the usual 16384.
  const std::string path = "/" + std::string(16300, 'p');  // with the host past 16283 characters
  HttpTestServer server({{kOk + "long"}});
  ASSERT_TRUE(server.valid());
  EXPECT_GT(http_request_buffer_size("127.0.0.1", path.c_str()), kHttpRequestBufferSize);
  EXPECT_EQ(download_file(server.port(), path), 1);
  EXPECT_EQ(stored(), "long");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], expected_request("127.0.0.1", path));
}

TEST_F(HttpDownload, GivesABigBodyWhole) {
  std::string body;
  // The bytes repeat every 251, which divides no usual block size, so a lost or doubled block
  // shows. Zero bytes and line ends occur among them too.
  for (int i = 0; i < 300000; ++i) body += static_cast<char>(i * 7 % 251);
  HttpTestServer server({{kOk + body.substr(0, 70000)}, {body.substr(70000)}});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download_file(server.port()), 1);
  // EXPECT_TRUE keeps a failure from printing 300000 bytes; the sizes are given instead.
  EXPECT_TRUE(stored() == body) << "stored " << stored().size() << " of " << body.size() << " bytes";
}

// --- ports -----------------------------------------------------------------------------------

TEST_F(HttpDownload, PortZeroAndPortsPast65535ReachPort80) {
  HttpTestServer server({{kOk + "on 80"}}, 0, 80);
  if (!server.valid()) GTEST_SKIP() << "port 80 on 127.0.0.1 cannot be bound here (no right, or in use)";
  // 65616 is 65536 + 80, so its low 16 bits are 80.
  for (int port : {0, 65616, 80}) {
    EXPECT_EQ(download_file(port), 1) << port;
    EXPECT_EQ(stored(), "on 80") << port;
  }
  EXPECT_EQ(server.connections(), 3);
}

// --- failures --------------------------------------------------------------------------------

TEST_F(HttpDownload, ARefusedConnectionLeavesAnEmptyFile) {
  // The file is emptied before the connection is tried, so a refused connection costs the old
  // contents.
  test::write_file(file_, "old contents");
  EXPECT_EQ(download_file(test::refusing_port()), 0);
  EXPECT_TRUE(test::path_exists(file_));
  EXPECT_EQ(stored(), "");
  EXPECT_EQ(last_socket_error(), kSocketRefused);  // kept across the layer's stop
  EXPECT_EQ(error_text().rfind("10061 ", 0), 0u) << error_text();
  EXPECT_EQ(download_text(test::refusing_port(), 10), "");
}

TEST_F(HttpDownload, RefusesALineBreakInHostOrPathWithoutConnecting) {
  HttpTestServer server({{kOk + "never"}});
  ASSERT_TRUE(server.valid());
  // Here the old contents must survive: the check for line breaks comes before the file is opened.
  test::write_file(file_, "kept");
  const std::string paths[] = {"/a\r\nX-Evil: 1", "/a\nb", "/a\r"};
  for (const std::string& path : paths) {
    EXPECT_EQ(download_file(server.port(), path), 0);
    EXPECT_EQ(last_socket_error(), kSocketInvalidArgument);
  }
  EXPECT_EQ(http_download_file("127.0.0.1\r\nX-Evil: 1", "/", server.port(), file_.c_str(), kWaitMs), 0);
  RtString text("stale");
  http_download_text(text, "127.0.0.1", "/\n", server.port(), 10, kWaitMs);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(stored(), "kept");  // not even created anew
  // Gives a connection 200 ms to turn up, so that the count of 0 below is not merely read too
  // early.
  EXPECT_FALSE(server.wait_answered(1, 200));
  EXPECT_EQ(server.connections(), 0);
}

TEST_F(HttpDownload, AServerGoneQuietMidBodyEndsInFailureAfterTheBound) {
  HttpTestServer server({{kOk + "first part"}}, 8000);  // then silence, the connection open
  ASSERT_TRUE(server.valid());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(download_file(server.port(), "/", 400), 0);
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 390);   // the bound, within the rounding of the two clocks' milliseconds
  EXPECT_LT(waited, 7000);  // the bound ended it, not the server
  EXPECT_EQ(last_socket_error(), kSocketTimedOut);
  // A failed download leaves what it has received in the file, so only the result tells a part
  // from the whole.
  EXPECT_EQ(stored(), "first part");
}

TEST_F(HttpDownload, ASlowButLiveServerIsNeverCutOff) {
  std::vector<ServerPiece> pieces{{kOk}};
  std::string body;
  for (int i = 0; i < 8; ++i) {
    pieces.push_back({"piece " + std::to_string(i) + "\n", 80});
    body += "piece " + std::to_string(i) + "\n";
  }
  HttpTestServer server(pieces);  // 0.64 seconds in all, never quiet for more than 0.08
  ASSERT_TRUE(server.valid());
  // The 400 ms bound is shorter than the 640 ms the server takes. The download succeeds only
  // because the bound limits each silence, not the total.
  EXPECT_EQ(download_file(server.port(), "/", 400), 1);
  EXPECT_EQ(stored(), body);
}

TEST_F(HttpDownload, AFileThatCannotBeCreatedFailsBeforeConnecting) {
  HttpTestServer server({{kOk + "x"}});
  ASSERT_TRUE(server.valid());
  // Two names that cannot be created. The file is opened before the connection is made, so the
  // server must see nobody.
  EXPECT_EQ(http_download_file("127.0.0.1", "/", server.port(), "mem://10.20", kWaitMs), 0);
  EXPECT_EQ(
      http_download_file("127.0.0.1", "/", server.port(), (dir_ + "/no/such/folder/f").c_str(), kWaitMs), 0);
  EXPECT_FALSE(server.wait_answered(1, 200));
  EXPECT_EQ(server.connections(), 0);
}

// --- the layer ---------------------------------------------------------------------------------

TEST_F(HttpDownload, LeavesTheCallersStartUpAndSocketsAlone) {
  HttpTestServer server({{kOk + "shared"}});
  ASSERT_TRUE(server.valid());
  // The test holds a start of its own, so each download below must bring the count back to 1, not
  // to 0.
  ASSERT_TRUE(socket_start());
  // Nobody accepts on this listener; the system completes the connection from its backlog, which
  // is enough for the slot to stay open.
  test::LoopbackPeer other = test::LoopbackPeer::listen();
  const int slot = tcp_connect(other.address(), kWaitMs);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(download_file(server.port()), 1);
  EXPECT_EQ(socket_start_count(), 1);
  EXPECT_GE(peer_address(slot).family, 0);  // still open
  EXPECT_EQ(download_file(test::refusing_port()), 0);
  EXPECT_EQ(socket_start_count(), 1);
  EXPECT_EQ(last_socket_error(), kSocketRefused);
  // A byte that can still be sent shows the caller's connection outlived both the good and the
  // failed download.
  EXPECT_EQ(send_bytes(slot, "x", 1, nullptr), 1);
  // Takes back the test's own start, since TearDown expects 0.
  socket_stop();
}

}  // namespace
}  // namespace zbx
