// The fetch example as a user runs it, against a server of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/http_test_server.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::HttpTestServer;

// An empty path gives a URL that ends after the port, with no slash.
std::string url_of(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

TEST(FetchExample, StoresTheBodyInTheFileAndSaysHowMuch) {
  const std::string dir = test::make_temp_dir("fetch");
  // The response has no Content-Length, so the body runs until the connection ends, and the "10
  // bytes" must come from counting what arrived.
  HttpTestServer server({{"HTTP/1.1 200 OK\r\n\r\n0123456789"}});
  ASSERT_TRUE(server.valid());
  const test::ProgramResult run =
      test::run_program("fetch", {url_of(server.port(), "/data.bin"), dir + "/out.bin"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::read_file(dir + "/out.bin"), "0123456789");
  EXPECT_NE(run.out.find("10 bytes"), std::string::npos) << run.out;
  ASSERT_EQ(server.requests().size(), 1u);
  // rfind with position 0 matches only at the very start, so this is a prefix test. The Host line
  // is expected without the port, although the URL names one.
  EXPECT_EQ(server.requests()[0].rfind("GET /data.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n", 0), 0u);
  test::remove_tree(dir);
}

TEST(FetchExample, PrintsTheBodyWithoutAFile) {
  // A 404 is still a finished download: its body is printed and the exit code stays 0.
  HttpTestServer server({{"HTTP/1.1 404 Not Found\r\n\r\nnot here"}});
  ASSERT_TRUE(server.valid());
  const test::ProgramResult run = test::run_program("fetch", {url_of(server.port(), "")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::without_cr(run.out), "not here\n8 bytes\n");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].rfind("GET / HTTP/1.1\r\n", 0), 0u);  // no path: "/"
}

TEST(FetchExample, AFailedDownloadSaysWhyAndExitsWithOne) {
  const std::string dir = test::make_temp_dir("fetch");
  const int port = test::refusing_port();
  const test::ProgramResult to_file = test::run_program("fetch", {url_of(port, "/"), dir + "/out.bin"});
  EXPECT_EQ(to_file.exit_code, 1);
  // 10061 is the Winsock code for a refused connection; the test expects this number on every
  // platform.
  EXPECT_NE(to_file.err.find("10061 "), std::string::npos) << to_file.err;
  const test::ProgramResult printed = test::run_program("fetch", {url_of(port, "/")});
  EXPECT_EQ(printed.exit_code, 1);
  EXPECT_NE(printed.err.find("10061 "), std::string::npos) << printed.err;
  test::remove_tree(dir);
}

TEST(FetchExample, AWrongCommandLineExitsWithTwo) {
  // In turn: another scheme, no host, a port above 65535, a port that is no number, and a bracket
  // never closed. They must end with 2 and the usage text, not with the 1 of a failed download.
  const char* urls[] = {"ftp://127.0.0.1/", "http://", "http://127.0.0.1:99999/", "http://127.0.0.1:x/",
                        "http://[::1/"};
  for (const char* url : urls) {
    const test::ProgramResult run = test::run_program("fetch", {url});
    EXPECT_EQ(run.exit_code, 2) << url;
    EXPECT_NE(run.err.find("usage: fetch"), std::string::npos) << url;
  }
  EXPECT_EQ(test::run_program("fetch", {}).exit_code, 2);
}

}  // namespace
}  // namespace zbx
