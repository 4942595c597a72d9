// The fetch example as a user runs it, against a server of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/http_test_server.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::HttpTestServer;

// Runs the fetch program with whole command lines and checks its exit code, standard output and
// standard error. Exit code 0 means a finished download, whatever the HTTP status, or printed
// help; 1 means the download failed, and 2 that the command line was refused. Tests that need an
// answer script an HttpTestServer, check that it is valid and then build the URL from its port
// with url_of. Tests that write a file work in a temporary directory and remove it as their last
// step.
std::string url_of(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

TEST(FetchExample, StoresTheBodyInTheFileAndSaysHowMuch) {
  const std::string dir = test::make_temp_dir("fetch");
  // The answer has no Content-Length, so the body runs to the end of the connection. Its ten
  // digits are the "10 bytes" looked for below.
  HttpTestServer server({{"HTTP/1.1 200 OK\r\n\r\n0123456789"}});
  ASSERT_TRUE(server.valid());
  const test::ProgramResult run =
      test::run_program("fetch", {url_of(server.port(), "/data.bin"), dir + "/out.bin"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::read_file(dir + "/out.bin"), "0123456789");
  // With a file named, standard output stays empty even on success; the count goes to standard
  // error.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("10 bytes"), std::string::npos) << run.err;
  ASSERT_EQ(server.requests().size(), 1u);
  // rfind from position 0 can match only at the start, so 0 means "begins with". The Host line
  // carries no port although the URL has one.
  EXPECT_EQ(server.requests()[0].rfind("GET /data.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n", 0), 0u);
  test::remove_tree(dir);
}

// Standard output gets the body alone (fetch URL > file), the count goes to
// standard error.
TEST(FetchExample, PrintsTheBodyAloneWithoutAFile) {
  // A 404 is a finished download: its page is printed and the exit code is 0.
  HttpTestServer server({{"HTTP/1.1 404 Not Found\r\n\r\nnot here"}});
  ASSERT_TRUE(server.valid());
  const test::ProgramResult run = test::run_program("fetch", {url_of(server.port(), "")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "not here");
  EXPECT_EQ(test::without_cr(run.err), "8 bytes\n");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].rfind("GET / HTTP/1.1\r\n", 0), 0u);  // no path: "/"
}

TEST(FetchExample, AFailedDownloadSaysWhyAndExitsWithOne) {
  const std::string dir = test::make_temp_dir("fetch");
  const int port = test::refusing_port();
  const test::ProgramResult to_file = test::run_program("fetch", {url_of(port, "/"), dir + "/out.bin"});
  EXPECT_EQ(to_file.exit_code, 1);
  // 10061 is the socket code for a refused connection. It has to reach the user both with a file
  // and without one.
  EXPECT_NE(to_file.err.find("10061 "), std::string::npos) << to_file.err;
  const test::ProgramResult printed = test::run_program("fetch", {url_of(port, "/")});
  EXPECT_EQ(printed.exit_code, 1);
  EXPECT_NE(printed.err.find("10061 "), std::string::npos) << printed.err;
  test::remove_tree(dir);
}

TEST(FetchExample, AWrongCommandLineExitsWithTwo) {
  // One fault each: a scheme other than http, no host, a port above 65535, a port that is no
  // number, a bracket never closed.
  const char* urls[] = {"ftp://127.0.0.1/", "http://", "http://127.0.0.1:99999/", "http://127.0.0.1:x/",
                        "http://[::1/"};
  for (const char* url : urls) {
    const test::ProgramResult run = test::run_program("fetch", {url});
    EXPECT_EQ(run.exit_code, 2) << url;
    EXPECT_NE(run.err.find("usage: fetch"), std::string::npos) << url;
  }
  // The empty command line stands apart because the loop below prints line[0] and line[1], so its
  // entries need at least two words.
  EXPECT_EQ(test::run_program("fetch", {}).exit_code, 2);
  // In the first entry the option takes the URL as its value. The others have a zero, negative or
  // malformed number, an option without its value, an unknown option and a word too many.
  const std::vector<std::vector<std::string>> lines = {
      {"--max-bytes", "http://127.0.0.1/"},
      {"--max-bytes", "0", "http://127.0.0.1/"},
      {"--max-bytes", "-5", "http://127.0.0.1/"},
      {"--max-bytes", "12x", "http://127.0.0.1/"},
      {"--timeout", "x", "http://127.0.0.1/"},
      {"--timeout", "0", "http://127.0.0.1/"},
      {"http://127.0.0.1/", "--timeout"},
      {"--what", "http://127.0.0.1/"},
      {"http://127.0.0.1/", "a", "b"},
  };
  for (const std::vector<std::string>& line : lines) {
    const test::ProgramResult run = test::run_program("fetch", line);
    EXPECT_EQ(run.exit_code, 2) << line[0] << " " << line[1];
    EXPECT_NE(run.err.find("usage: fetch [--max-bytes N] [--timeout SECONDS]"), std::string::npos);
  }
}

TEST(FetchExample, HelpPrintsTheUsage) {
  for (const char* word : {"--help", "-h"}) {
    const test::ProgramResult run = test::run_program("fetch", {word});
    EXPECT_EQ(run.exit_code, 0) << word;
    // Help that was asked for goes to standard output, while the usage after a wrong command line
    // goes to standard error.
    EXPECT_EQ(test::without_cr(run.out).rfind("usage: fetch [--max-bytes N] [--timeout SECONDS] "
                                              "http://host[:port]/path [FILE]\n",
                                              0),
              0u)
        << run.out;
    EXPECT_NE(run.out.find("--max-bytes N"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
}

// Against hostile servers the bounds end the download with a clear reason:
// an endless body stops at the maximum, a drip at the deadline.
TEST(FetchExample, TheBoundsEndAHostileDownload) {
  const std::string dir = test::make_temp_dir("fetch");
  HttpTestServer endless({{"HTTP/1.1 200 OK\r\n\r\n"}, {std::string(65536, 'b'), 0, 16384}});
  ASSERT_TRUE(endless.valid());
  const test::ProgramResult big =
      test::run_program("fetch", {"--max-bytes", "200000", url_of(endless.port(), "/"), dir + "/out.bin"});
  EXPECT_EQ(big.exit_code, 1);
  EXPECT_NE(big.err.find("10040 the body is longer than the download's limit of 200000 bytes"),
            std::string::npos)
      << big.err;
  // Three pieces of 65536 make 196608 bytes, so only 3392 bytes of the fourth may be stored: the
  // limit cuts inside a piece.
  EXPECT_EQ(test::read_file(dir + "/out.bin").size(), 200000u);

  HttpTestServer drip({{"HTTP/1.1 200 OK\r\n\r\n"}, {"d", 100, 300}});
  ASSERT_TRUE(drip.valid());
  // The option counts seconds and the message milliseconds, so 1 is reported as 1000 ms.
  const test::ProgramResult slow = test::run_program("fetch", {"--timeout", "1", url_of(drip.port(), "/")});
  EXPECT_EQ(slow.exit_code, 1);
  EXPECT_NE(slow.err.find("10060 the download took longer than its limit of 1000 ms"), std::string::npos)
      << slow.err;
  // Bytes had dripped in before the deadline, yet a failed download without a file prints none of
  // them.
  EXPECT_EQ(slow.out, "");
  test::remove_tree(dir);
}

}  // namespace
}  // namespace zbx
