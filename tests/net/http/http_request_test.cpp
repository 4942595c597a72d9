/*
 * Checks the text of the GET request in memory, without a socket. http_request_buffer_size gives
 * the room a host and path need, and format_http_request writes the request there and returns its
 * length without the terminator, or -1 if it does not fit. request_for joins the two in the order
 * a caller needs. The 78 in the sums is the length of a request with an empty host and path.
 */
#include "runtime/net/http/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zbx {
namespace {

std::string request_for(const std::string& host, const std::string& path) {
  std::vector<char> buffer(static_cast<std::size_t>(http_request_buffer_size(host.c_str(), path.c_str())));
  const int length =
      format_http_request(buffer.data(), static_cast<int>(buffer.size()), host.c_str(), path.c_str());
  // ASSERT_GE cannot be used in a function that returns a value, so a negative length is also
  // caught below, before it could become a huge size.
  EXPECT_GE(length, 0);
  return length < 0 ? std::string() : std::string(buffer.data(), static_cast<std::size_t>(length));
}

TEST(HttpRequest, IsOneGetWithTheHostAndNoPort) {
  EXPECT_EQ(request_for("example.test", "/files/a.txt?x=1"),
            "GET /files/a.txt?x=1 HTTP/1.1\r\nHost: example.test\r\nAccept: */*\r\n"
            "Connection: Close\r\nUser-Agent: Zembrix\r\n\r\n");
}

// A server reads "Host: ::1" as host ":" and port ":1" and answers 400: an
// IPv6 address goes in brackets, still without the port.
TEST(HttpRequest, WritesAnIPv6HostInBrackets) {
  struct Case {
    const char* host;
    const char* line;
  } const cases[] = {
      {"::1", "Host: [::1]\r\n"},           {"fe80::1:2", "Host: [fe80::1:2]\r\n"},
      {"[::1]", "Host: [::1]\r\n"},  // already bracketed: not twice
      {"127.0.0.1", "Host: 127.0.0.1\r\n"}, {"example.test", "Host: example.test\r\n"},
  };
  for (const Case& c : cases) {
    const std::string request = request_for(c.host, "/f");
    // "GET /f HTTP/1.1\r\n" is 17 characters, so the Host line begins at 17.
    EXPECT_EQ(request.substr(0, 17), "GET /f HTTP/1.1\r\n") << c.host;
    EXPECT_EQ(request.substr(17, std::string(c.line).size()), c.line) << c.host;
  }
  // The brackets count in the length and always fit the buffer of the usual rule.
  const std::string host = "::" + std::string(20000, 'a');
  // The request has 20002 + 1 + 78 + 2 = 20083 characters. The buffer has 20003 + 100 = 20103, and
  // the 100 covers the fixed text, both brackets and the terminator.
  EXPECT_EQ(request_for(host, "/").size(), host.size() + 1 + 78 + 2);
  // 83 characters and the terminator: 84 bytes are just enough, 83 are refused.
  char exact[78 + 3 + 2 + 1];
  EXPECT_EQ(format_http_request(exact, sizeof exact, "::1", ""), 78 + 3 + 2);
  EXPECT_EQ(format_http_request(exact, sizeof exact - 1, "::1", ""), -1);
}

TEST(HttpRequest, NullHostAndPathCountAsEmpty) {
  char buffer[kHttpRequestBufferSize];
  ASSERT_EQ(format_http_request(buffer, sizeof buffer, nullptr, nullptr), 78);
  // Reading the buffer as a C string also checks the terminator. Both spaces around the empty path
  // stay.
  EXPECT_EQ(std::string(buffer),
            "GET  HTTP/1.1\r\nHost: \r\nAccept: */*\r\nConnection: Close\r\nUser-Agent: Zembrix\r\n\r\n");
  EXPECT_EQ(http_request_buffer_size(nullptr, nullptr), kHttpRequestBufferSize);
}

TEST(HttpRequest, BufferGrowsOnlyWhenHostAndPathNeedIt) {
  struct Case {
    std::size_t host;
    std::size_t path;
    int size;
  };
  // The size is host + path + 100, but at least 16384: 9 + 16276 + 100 gives 16385, the first step
  // above it.
  const Case cases[] = {{0, 0, 16384},     {9, 16274, 16384},  // 16283 + 100 = 16383: still the usual size
                        {9, 16275, 16384},                     // 16384: exactly the usual size
                        {9, 16276, 16385}, {20000, 1, 20101}, {1, 40000, 40101}};
  for (const Case& c : cases) {
    const std::string host(c.host, 'h');
    const std::string path(c.path, 'p');
    EXPECT_EQ(http_request_buffer_size(host.c_str(), path.c_str()), c.size) << c.host << "+" << c.path;
    const std::string request = request_for(host, path);  // always fits whole
    EXPECT_EQ(request.size(), c.host + c.path + 78);
    EXPECT_EQ(request.substr(request.size() - 4), "\r\n\r\n");
  }
}

TEST(HttpRequest, RefusesABufferTooSmallAndLeavesItAlone) {
  char buffer[78] = "untouched";
  // The size is checked before anything is written, so a refused buffer keeps its old text.
  EXPECT_EQ(format_http_request(buffer, sizeof buffer, "", ""), -1);  // 78 bytes and the terminator
  EXPECT_EQ(std::string(buffer), "untouched");
  EXPECT_EQ(format_http_request(buffer, 0, "", ""), -1);
  char exact[79];
  EXPECT_EQ(format_http_request(exact, sizeof exact, "", ""), 78);
}

TEST(HttpRequest, LineBreaksInHostOrPathAreUnsafe) {
  struct Case {
    const char* host;
    const char* path;
    bool safe;
  };
  // "%0D%0A" is six ordinary characters and passes. A real \r or \n, even alone, could end the
  // line early and let the rest be read as another header, so it is refused in host and path
  // alike.
  const Case cases[] = {{"127.0.0.1", "/a b?c=%0D%0A", true},
                        {nullptr, nullptr, true},
                        {"127.0.0.1", "/a\r\nX-Evil: 1", false},
                        {"127.0.0.1", "/a\nb", false},
                        {"127.0.0.1", "/a\rb", false},
                        {"127.0.0.1\r\nX: y", "/", false},
                        {"host\n", "/", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(http_request_target_safe(c.host, c.path), c.safe)
        << (c.host ? c.host : "(null)") << " " << (c.path ? c.path : "(null)");
  }
}

}  // namespace
}  // namespace zbx
