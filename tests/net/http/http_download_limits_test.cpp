// The program's bounds on a download, against hostile servers of the test's
// own on 127.0.0.1: an endless body, a byte now and then, header lines for
// ever. Each server is bounded in what it sends, so a download that ignored
// a bound would still end, later and with the wrong result.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "runtime/net/http/http_download.h"
#include "runtime/net/socket/net_address.h"
#include "runtime/net/socket/net_commands.h"
#include "runtime/net/socket/socket_layer.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::HttpTestServer;
using test::ServerPiece;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 3000;
const std::string kOk = "HTTP/1.1 200 OK\r\n\r\n";

// 64 KiB at a time, up to 1 GiB: far more than any bound here.
ServerPiece endless_body() { return {std::string(65536, 'b'), 0, 16384}; }
// One byte every 100 ms, for up to 30 s: never quiet for the time-out's span.
ServerPiece drip() { return {"d", 100, 300}; }
// A header line every 5 ms, for up to about 25 s: the header never ends.
ServerPiece endless_header() { return {"X-Pad: 1\r\n", 5, 5000}; }

class DownloadLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ip_version(4);
    dir_ = test::make_temp_dir("http_limits");
    file_ = dir_ + "/body.bin";
  }
  void TearDown() override {
    EXPECT_EQ(socket_start_count(), 0) << "a download left the layer started";
    while (socket_start_count() > 0) socket_stop();
    test::remove_tree(dir_);
  }
  int download(const HttpTestServer& server, const HttpLimits& limits) {
    const Clock::time_point start = Clock::now();
    const int result = http_download_file("127.0.0.1", "/", server.port(), file_.c_str(), kWaitMs, limits);
    took_ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return result;
  }
  std::string error_text() const {
    RtString text;
    return test::text_of(net_error_text(text));
  }
  std::string dir_;
  std::string file_;
  long long took_ms_ = 0;
};

HttpLimits max_bytes(long long n) {
  HttpLimits limits;
  limits.max_body_bytes = n;
  return limits;
}

HttpLimits total_ms(int ms) {
  HttpLimits limits;
  limits.total_ms = ms;
  return limits;
}

TEST_F(DownloadLimits, AnEndlessBodyStopsAtTheMaximumWithItsFirstBytesKept) {
  HttpTestServer server({{kOk}, endless_body()});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download(server, max_bytes(100000)), 0);
  EXPECT_EQ(last_socket_error(), kSocketMessageTooLong);
  EXPECT_EQ(error_text(), "10040 the body is longer than the download's limit of 100000 bytes");
  EXPECT_EQ(test::read_file(file_), std::string(100000, 'b'));
}

// The bound is on the body: a body of exactly the maximum is complete, one
// byte more is refused, whatever the chunks; header bytes never count.
TEST_F(DownloadLimits, TheMaximumIsTheLongestBodyTaken) {
  const std::string body(5000, 'x');
  struct Case {
    long long max;
    int result;
  } const cases[] = {{5000, 1}, {4999, 0}, {1, 0}, {5001, 1}};
  for (const Case& c : cases) {
    HttpTestServer server({{kOk + body.substr(0, 10)}, {body.substr(10), 30}});
    ASSERT_TRUE(server.valid());
    EXPECT_EQ(download(server, max_bytes(c.max)), c.result) << c.max;
    const std::size_t kept = c.result == 1 ? body.size() : static_cast<std::size_t>(c.max);
    EXPECT_EQ(test::read_file(file_), body.substr(0, kept)) << c.max;
  }
}

TEST_F(DownloadLimits, TheTextTargetHasTheMaximumToo) {
  HttpTestServer server({{kOk}, endless_body()});
  ASSERT_TRUE(server.valid());
  char text[1000];
  EXPECT_EQ(http_get("127.0.0.1", "/", server.port(), nullptr, text, sizeof text, kWaitMs, max_bytes(10)), 0);
  EXPECT_EQ(last_socket_error(), kSocketMessageTooLong);
  EXPECT_EQ(std::string(text), "bbbbbbbbbb");
  // A text that fills first is a complete download, as without a maximum.
  HttpTestServer again({{kOk}, endless_body()});
  ASSERT_TRUE(again.valid());
  EXPECT_EQ(http_get("127.0.0.1", "/", again.port(), nullptr, text, 11, kWaitMs, max_bytes(10)), 1);
  EXPECT_EQ(std::string(text), "bbbbbbbbbb");
}

// Neither server goes quiet long enough for the time-out: only the total
// deadline ends them, through the failure exit, soon after it passes.
TEST_F(DownloadLimits, TheDeadlineEndsADripAndAnEndlessHeader) {
  const ServerPiece hostile[] = {drip(), endless_header()};
  for (const ServerPiece& piece : hostile) {
    HttpTestServer server({{piece.bytes == "d" ? kOk : "HTTP/1.1 200 OK\r\n"}, piece});
    ASSERT_TRUE(server.valid());
    EXPECT_EQ(download(server, total_ms(300)), 0);
    EXPECT_EQ(last_socket_error(), kSocketTimedOut);
    EXPECT_EQ(error_text(), "10060 the download took longer than its limit of 300 ms");
    EXPECT_GE(took_ms_, 300);
    EXPECT_LT(took_ms_, 6000);  // the servers would go on for 25 s and more
  }
  // What came before the deadline is kept.
  HttpTestServer server({{kOk + "abc"}, drip()});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download(server, total_ms(350)), 0);
  EXPECT_EQ(test::read_file(file_).rfind("abcd", 0), 0u) << test::read_file(file_);
}

TEST_F(DownloadLimits, ADownloadWithinItsBoundsIsComplete) {
  HttpLimits limits;
  limits.max_body_bytes = 4;
  limits.total_ms = 5000;
  HttpTestServer server({{kOk + "ab"}, {"cd", 50}});
  ASSERT_TRUE(server.valid());
  EXPECT_EQ(download(server, limits), 1);
  EXPECT_EQ(test::read_file(file_), "abcd");
  EXPECT_EQ(last_socket_error(), 0);
}

}  // namespace
}  // namespace zbx
