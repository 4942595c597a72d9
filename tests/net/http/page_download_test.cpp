// The HTTP download in a page, with a scripted browser in place of the
// page's fetch (the platform's page table swapped): what the browser is
// asked for, where the body goes, and what a program reads after a failure.
#include "runtime/net/http/page_download.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/net/http/http_download.h"
#include "runtime/net/socket/net_commands.h"
#include "runtime/net/socket/socket_layer.h"
#include "runtime/platform/page_fetch.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using platform::PageFetchCalls;
using test::ScopedCall;

// --- what the browser is asked for ---------------------------------------------------------

TEST(PageTarget, WritesHostPortAndPathAsAUrlCarriesThem) {
  struct Case {
    const char* host;
    const char* path;
    int port;
    bool valid;
    const char* url_host;
    int url_port;
    const char* url_path;
  };
  // The port is masked and then defaulted: 65616 - 65536 = 80, and 0 also becomes 80. In the path,
  // a space, a control byte, 0x7f and a byte above it turn into "%" and two upper-case hex digits,
  // and a missing leading slash is added. An invalid host leaves the defaults behind: an empty
  // host, port 80 and "/".
  const Case cases[] = {
      {"127.0.0.1", "/hello.txt", 8000, true, "127.0.0.1", 8000, "/hello.txt"},
      {"", "/scores.txt?day=3#top", 0, true, "", 80, "/scores.txt?day=3#top"},  // "": the page's own host
      {nullptr, nullptr, 65616, true, "", 80, "/"},                             // the low 16 bits count
      {"Game-Host_2.example", "levels/1.dat", 443, true, "Game-Host_2.example", 443, "/levels/1.dat"},
      {"::1", "/a%20b", 8080, true, "[::1]", 8080, "/a%20b"},  // a "%" the program wrote stays
      {"::ffff:127.0.0.1", "/", 81, true, "[::ffff:127.0.0.1]", 81, "/"},
      {"127.0.0.1", "/a b\tc\x7f\xe9", 80, true, "127.0.0.1", 80, "/a%20b%09c%7F%E9"},
      {"evil.example@127.0.0.1", "/", 80, false, "", 80, "/"},  // a user name would change the host
      {"127.0.0.1/other", "/", 80, false, "", 80, "/"},
      {"127.0.0.1:9000", "/", 80, false, "", 80, "/"},  // dots before a colon: no address with a port
      {"host name", "/", 80, false, "", 80, "/"},
      {"[::1]", "/", 80, false, "", 80, "/"},  // brackets are the runtime's to add
  };
  for (const Case& c : cases) {
    const PageTarget target = page_target(c.host, c.path, c.port);
    // A null pointer must be replaced before it reaches std::string, which cannot be built from
    // one.
    const std::string label = std::string(c.host ? c.host : "(null)") + " " + (c.path ? c.path : "(null)");
    EXPECT_EQ(target.valid, c.valid) << label;
    EXPECT_EQ(target.host, c.url_host) << label;
    EXPECT_EQ(target.port, c.url_port) << label;
    EXPECT_EQ(target.path, c.url_path) << label;
  }
}

TEST(PageFailure, GivesEachOfTheBrowsersFailuresItsSocketCodeAndText) {
  struct Case {
    int failure;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {platform::kPageFetchOtherOrigin, 10013, "the browser refused another origin than the page's: why"},
      {platform::kPageFetchNetwork, 10061, "the browser could not fetch it: why"},
      {platform::kPageFetchTimedOut, 10060, "no answer in time: why"},
      {platform::kPageFetchBodyLost, 10054, "the body broke off: why"},
      {platform::kPageFetchCannotWait, 10045,
       "a page downloads only when the program is linked with -sASYNCIFY: why"},
      {99, 10061, "the browser could not fetch it: why"},  // a failure this runtime does not know
  };
  // The failure constants are passed here as they are; the open and read calls return them
  // negated, so that a negative answer means failure.
  for (const Case& c : cases) {
    EXPECT_EQ(page_failure_code(c.failure), c.code) << c.failure;
    EXPECT_EQ(page_failure_text(c.failure, "why"), c.text) << c.failure;
  }
  // Without a reason, whether empty or null, the text also drops the colon that would introduce
  // it.
  EXPECT_EQ(page_failure_text(platform::kPageFetchNetwork, ""), "the browser could not fetch it");
  EXPECT_EQ(page_failure_text(platform::kPageFetchNetwork, nullptr), "the browser could not fetch it");
}

// --- a scripted browser ------------------------------------------------------------------------

// What the browser answers: open's answer, then the body's parts, then the
// body's end, or read_failure after the parts when it is not 0.
struct Browser {
  // Doubles as the request number: scripted_read expects it back and scripted_close records it. A
  // negative value is a negated failure and means no request was opened.
  int open_answer = 7;
  std::string reason;
  std::vector<std::string> parts;
  // Holds the value the read returns, so tests store the failure constant already negated.
  int read_failure = 0;
  // What the runtime did.
  int opens = 0;
  std::string host, path;
  int port = -1;
  int open_wait_ms = -1;
  std::vector<int> read_waits_ms;
  std::vector<int> closed;
  // Index of the next part to hand over, and so also the number of parts read. It carries on over
  // several downloads until the Browser is replaced.
  std::size_t next_part = 0;
};
// The page table holds plain function pointers, which cannot carry an object, so the scripted
// calls reach the current test's Browser through this pointer. It is set only between SetUp and
// TearDown.
Browser* browser = nullptr;

// The reason must be shorter than the buffer so that its terminator fits; a longer one fails the
// test instead of being cut silently.
void give_reason(char* reason, int reason_size) {
  ASSERT_GT(reason_size, static_cast<int>(browser->reason.size()));
  std::snprintf(reason, static_cast<std::size_t>(reason_size), "%s", browser->reason.c_str());
}

// Sends every download down the browser's route; TearDown then checks that no socket was started.
bool in_page() { return true; }

int scripted_open(const char* host, int port, const char* path, int timeout_ms, char* reason,
                  int reason_size) {
  ++browser->opens;
  browser->host = host;
  browser->port = port;
  browser->path = path;
  browser->open_wait_ms = timeout_ms;
  if (browser->open_answer < 0) give_reason(reason, reason_size);
  return browser->open_answer;
}

// Hands over one whole part per call, so each part must fit the caller's buffer. Once the parts
// run out, it gives the scripted failure or, with 0, the end of the body. An empty string in parts
// would therefore read as the end.
int scripted_read(int request, void* buffer, int size, int timeout_ms, char* reason, int reason_size) {
  EXPECT_EQ(request, browser->open_answer);
  browser->read_waits_ms.push_back(timeout_ms);
  if (browser->next_part < browser->parts.size()) {
    const std::string& part = browser->parts[browser->next_part++];
    EXPECT_LE(static_cast<int>(part.size()), size);
    std::memcpy(buffer, part.data(), part.size());
    return static_cast<int>(part.size());
  }
  if (browser->read_failure != 0) {
    give_reason(reason, reason_size);
    return browser->read_failure;
  }
  return 0;
}

void scripted_close(int request) { browser->closed.push_back(request); }

// Runs the real download functions against the scripted calls. A test fills browser_ first, then
// downloads to a text or to file_, and afterwards checks both the result and what browser_
// recorded.
class PageDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests may assign a new Browser to browser_ at any time, since the object stays in place and
    // this pointer remains valid.
    browser = &browser_;
    dir_ = test::make_temp_dir("page_download");
    file_ = dir_ + "/body.bin";
    set_last_socket_error(12345);  // a success must clear it
  }
  void TearDown() override {
    EXPECT_EQ(socket_start_count(), 0) << "a download in a page used the socket layer";
    browser = nullptr;
    test::remove_tree(dir_);
  }
  // Returns 1 for a complete download and 0 for a failed one, even when part of the body was
  // stored.
  int download_file(const char* path = "/data.bin", int timeout_ms = 3000) {
    return http_download_file("127.0.0.1", path, 8000, file_.c_str(), timeout_ms);
  }
  std::string download_text(int max_length, const char* host = "127.0.0.1", const char* path = "/hello.txt",
                            int port = 8000, int timeout_ms = 3000) {
    // The old content shows that a download replaces the text even when it fails or receives
    // nothing.
    RtString text("stale");
    http_download_text(text, host, path, port, max_length, timeout_ms);
    return test::text_of(text);
  }
  std::string stored() const { return test::read_file(file_); }
  static std::string error_text() {
    RtString text;
    return test::text_of(net_error_text(text));
  }

  Browser browser_;
  // These members are constructed before SetUp runs, so the table already holds the scripted calls
  // when the test body starts.
  ScopedCall<PageFetchCalls, bool (*)()> in_page_{platform::page_fetch_calls(), &PageFetchCalls::in_page,
                                                  &in_page};
  ScopedCall<PageFetchCalls, decltype(PageFetchCalls::open)> open_{platform::page_fetch_calls(),
                                                                   &PageFetchCalls::open, &scripted_open};
  ScopedCall<PageFetchCalls, decltype(PageFetchCalls::read)> read_{platform::page_fetch_calls(),
                                                                   &PageFetchCalls::read, &scripted_read};
  ScopedCall<PageFetchCalls, decltype(PageFetchCalls::close)> close_{platform::page_fetch_calls(),
                                                                     &PageFetchCalls::close, &scripted_close};
  std::string dir_;
  std::string file_;
};

// --- what is stored ------------------------------------------------------------------------------

TEST_F(PageDownload, TakesTheTextFromTheBrowserWithoutAHeader) {
  // The browser delivers only the body, so a blank line in it must not be taken for the end of a
  // header.
  browser_.parts = {"hello ", "from the page\r\n\r\nand after a blank line"};
  EXPECT_EQ(download_text(1000), "hello from the page\r\n\r\nand after a blank line");
  EXPECT_EQ(browser_.opens, 1);
  EXPECT_EQ(browser_.host, "127.0.0.1");
  EXPECT_EQ(browser_.port, 8000);
  EXPECT_EQ(browser_.path, "/hello.txt");
  EXPECT_EQ(browser_.closed, std::vector<int>{7});
  EXPECT_EQ(last_socket_error(), 0);
}

TEST_F(PageDownload, StoresEveryByteOfTheBodyInTheFile) {
  // The explicit lengths keep the zero byte, which would otherwise end the string early; unlike a
  // text, a file takes it as data.
  const std::string first("ab\0c", 4), second("\r\n\r\nd\xff", 6);
  browser_.parts = {first, second};
  EXPECT_EQ(download_file(), 1);
  EXPECT_EQ(stored(), first + second);
  EXPECT_EQ(browser_.closed, std::vector<int>{7});
  EXPECT_EQ(last_socket_error(), 0);
}

TEST_F(PageDownload, CutsTheTextAtMaxLengthAndAtAZeroByte) {
  struct Case {
    std::vector<std::string> parts;
    int max_length;
    const char* text;
    std::size_t parts_read;  // a full text ends the download at once
  };
  // With a limit of 10, the first part gives 8 characters and the second 2 of its 4. With 3, the
  // first part already fills the text and the second is never read. A zero byte ends the text but
  // not the download, so "later" is still read and then dropped.
  const Case cases[] = {
      {{"abcdefgh", "ijkl"}, 10, "abcdefghij", 2},
      {{"abcdefgh", "ijkl"}, 3, "abc", 1},
      {{"abcdefgh", "ijkl"}, 100, "abcdefghijkl", 2},
      {{std::string("abcd\0efgh", 9), "later"}, 100, "abcd", 2},
      {{"abc"}, 0, "", 1},  // the request is still made, and ends with its first part
      {{"abc"}, -5, "", 1},
  };
  for (const Case& c : cases) {
    // Clears the counters and the closed list, which would otherwise add up from case to case.
    browser_ = Browser();
    browser_.parts = c.parts;
    EXPECT_EQ(download_text(c.max_length), c.text) << c.max_length;
    EXPECT_EQ(browser_.opens, 1) << c.max_length;
    EXPECT_EQ(browser_.next_part, c.parts_read) << c.max_length;
    EXPECT_EQ(browser_.closed, std::vector<int>{7}) << c.max_length;
  }
}

TEST_F(PageDownload, AsksForTheHostPortAndPathTheProgramGave) {
  EXPECT_EQ(download_text(10, "", "scores.txt", 0), "");
  EXPECT_EQ(browser_.host, "");  // the page's own host
  EXPECT_EQ(browser_.port, 80);
  EXPECT_EQ(browser_.path, "/scores.txt");
  // Only the low 16 bits of the port count: 73616 - 65536 = 8080.
  EXPECT_EQ(download_text(10, "::1", "/a b", 65616 + 8000), "");
  EXPECT_EQ(browser_.host, "[::1]");
  EXPECT_EQ(browser_.port, 8080);
  EXPECT_EQ(browser_.path, "/a%20b");
}

TEST_F(PageDownload, WaitsTheTimeOutsSpanForTheAnswerAndEachPart) {
  struct Case {
    int timeout_ms, wait_ms;
  };
  // Spans from 1 to 30000 ms pass unchanged; zero, negative and longer ones all become 30000.
  for (const Case& c : {Case{500, 500}, Case{1, 1}, Case{30000, 30000}, Case{0, 30000}, Case{-1, 30000},
                        Case{30001, 30000}}) {
    browser_ = Browser();
    browser_.parts = {"a", "b"};
    EXPECT_EQ(download_file("/x", c.timeout_ms), 1);
    EXPECT_EQ(browser_.open_wait_ms, c.wait_ms) << c.timeout_ms;
    // Three reads are made: "a", "b" and the one that returns the end. Each gets the full span,
    // not what is left of a total.
    EXPECT_EQ(browser_.read_waits_ms, std::vector<int>(3, c.wait_ms)) << c.timeout_ms;
  }
}

// --- failures ------------------------------------------------------------------------------------

TEST_F(PageDownload, ReportsTheBrowsersRefusalWithItsReason) {
  // A negative answer to open carries no request number, so there must be no read and no close
  // after it.
  browser_.open_answer = -platform::kPageFetchOtherOrigin;
  browser_.reason =
      "http://127.0.0.1:9001/x.txt (page origin http://127.0.0.1:8000): TypeError: Failed to fetch";
  EXPECT_EQ(download_text(100), "");
  EXPECT_EQ(last_socket_error(), 10013);
  EXPECT_EQ(error_text(),
            "10013 the browser refused another origin than the page's: http://127.0.0.1:9001/x.txt "
            "(page origin http://127.0.0.1:8000): TypeError: Failed to fetch");
  EXPECT_TRUE(browser_.closed.empty());  // no request to forget

  // The file was made before the browser was asked, and stays empty.
  EXPECT_EQ(download_file(), 0);
  EXPECT_TRUE(test::path_exists(file_));
  EXPECT_EQ(stored(), "");

  // The next error stored has the system's text again.
  set_last_socket_error(10061);
  EXPECT_NE(error_text().find("10061 "), std::string::npos);
  EXPECT_EQ(error_text().find("browser"), std::string::npos);
}

TEST_F(PageDownload, KeepsWhatCameBeforeTheBodyBrokeOff) {
  browser_.parts = {"first part, "};
  // The failure comes after a successful open, so the request must still be closed, and the bytes
  // already written stay in the file although the result is 0.
  browser_.read_failure = -platform::kPageFetchBodyLost;
  browser_.reason = "http://127.0.0.1:8000/data.bin: TypeError: network error";
  EXPECT_EQ(download_file(), 0);
  EXPECT_EQ(stored(), "first part, ");
  EXPECT_EQ(error_text(),
            "10054 the body broke off: http://127.0.0.1:8000/data.bin: TypeError: network error");
  EXPECT_EQ(browser_.closed, std::vector<int>{7});

  // Without a reset, next_part would already be past the only part and closed would end up with
  // two entries.
  browser_ = Browser();
  browser_.parts = {"first part, "};
  browser_.read_failure = -platform::kPageFetchTimedOut;
  browser_.reason = "no further bytes within 3000 ms";
  EXPECT_EQ(download_text(100), "first part, ");
  EXPECT_EQ(last_socket_error(), 10060);
  EXPECT_EQ(browser_.closed, std::vector<int>{7});
}

TEST_F(PageDownload, RefusesALineBreakAndAnUnnamableHostBeforeAskingTheBrowser) {
  // A line break in the path or the host is refused with 10022, not percent-encoded as a tab is. A
  // host that no URL can carry gets 11001 instead, with a text that names it.
  EXPECT_EQ(download_text(100, "127.0.0.1", "/a\r\nX-Evil: 1"), "");
  EXPECT_EQ(last_socket_error(), 10022);
  EXPECT_EQ(download_text(100, "127.0.0.1\n", "/a"), "");
  EXPECT_EQ(last_socket_error(), 10022);
  EXPECT_EQ(download_text(100, "evil.example@127.0.0.1", "/a"), "");
  EXPECT_EQ(last_socket_error(), 11001);
  EXPECT_EQ(error_text(), "11001 no URL can name the host evil.example@127.0.0.1");
  // Covers all three calls above, as browser_ was never reset between them.
  EXPECT_EQ(browser_.opens, 0);
}

TEST_F(PageDownload, RefusesAMemoryFileNameBeforeAskingTheBrowser) {
  // The file name is checked ahead of the request, so a refused name costs no traffic.
  EXPECT_EQ(http_download_file("127.0.0.1", "/a", 8000, "mem://10.2000", 3000), 0);
  EXPECT_EQ(browser_.opens, 0);
}

TEST_F(PageDownload, ReportsAProgramThatCannotWait) {
  // The reason stays empty here, so the error text ends without a colon.
  browser_.open_answer = -platform::kPageFetchCannotWait;
  EXPECT_EQ(download_text(100), "");
  EXPECT_EQ(error_text(), "10045 a page downloads only when the program is linked with -sASYNCIFY");
}

}  // namespace
}  // namespace zbx
