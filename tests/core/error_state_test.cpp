/*
 * Exercises the runtime's error reporting on two levels. The in-process tests set a debug
 * position, raise codes and compare the captured notice with the process-wide error fields and the
 * text built from them; a handler that comes back lets fatal errors return to the test. The
 * process tests start a probe program in a chosen mode and judge it by exit code and output,
 * because there the end really happens. The in-process fixture saves and restores the shared error
 * fields, so one test's codes don't reach the next.
 */
#include "runtime/core/error_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "runtime/core/debug_output.h"
#include "runtime/core/runtime_state.h"
#include "tests/support/debugger_capture.h"
#include "tests/support/scoped_end_handler.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::without_cr;

// Keeps the process-wide error fields as they were; debugger output lands in
// the capture instead of the system's debugger.
class ErrorState : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = runtime_state().error; }
  void TearDown() override { runtime_state().error = saved_; }

  test::DebuggerCapture debugger_;

 private:
  ErrorFields saved_;
};

using test::text_of;

// Windows console streams write LF as CR LF; compare the lines only.
TEST_F(ErrorState, RaiseErrorPrintsNoticeAndStoresCode) {
  // The notice shows the code in hex and the text shows it in decimal with at least four digits,
  // the sign not counted: 255 gives "ff" and "0255", -1 gives "ffffffff" and "-0001".
  struct Case {
    int code;
    const char* notice;
    const char* text;
  };
  const Case cases[] = {
      {9, "error: 9\n", "0009 out of bounds"},          {255, "error: ff\n", "0255 unknown error"},
      {-1, "error: ffffffff\n", "-0001 unknown error"}, {21, "error: 15\n", "0021 unknown error"},
      {3, "error: 3\n", "0003 no such file"},           {20, "error: 14\n", "0020 out of data"},
  };
  for (const Case& c : cases) {
    // The line differs from case to case (39 for code -1, 295 for code 255), so a line left over
    // from the case before can't pass.
    set_debug_position(0, 40 + c.code);
    ::testing::internal::CaptureStdout();
    int returned = raise_error(c.code);
    std::string printed = without_cr(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(returned, c.code);
    EXPECT_EQ(printed, c.notice) << c.code;
    EXPECT_EQ(runtime_state().error.error_code, c.code);
    EXPECT_EQ(runtime_state().error.error_line, 40 + c.code);
    RtString text;
    EXPECT_EQ(text_of(error_text(text)), c.text);
  }
}

TEST_F(ErrorState, RaiseZeroPrintsNothingAndKeepsCode) {
  set_debug_position(0, 5);
  ::testing::internal::CaptureStdout();
  raise_error(7);
  // Moving the position after the error separates the two fields: current_line is now 99, while
  // error_line must stay 5 unless a nonzero code is raised.
  set_debug_position(0, 99);
  EXPECT_EQ(raise_error(0), 0);
  std::string printed = without_cr(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(printed, "error: 7\n");
  EXPECT_EQ(runtime_state().error.error_code, 7);
  EXPECT_EQ(runtime_state().error.error_line, 5);  // still the line of the code-7 error
}

TEST_F(ErrorState, ClearedStateReadsSuccess) {
  ::testing::internal::CaptureStdout();
  raise_error(3);
  ::testing::internal::GetCapturedStdout();
  clear_error();
  // Starts with text in it to show that error_text replaces the content and doesn't append to it.
  RtString text("left over");
  EXPECT_EQ(text_of(error_text(text)), "0000 success");
}

TEST_F(ErrorState, CodeTextsFollowTheTable) {
  // Runs past both ends of the known codes and through the gaps between them; code 21, which a
  // failed assertion raises, has no text of its own either.
  for (int code = -3; code < 30; ++code) {
    std::string expected = "unknown error";
    if (code == 0) expected = "success";
    if (code == 3) expected = "no such file";
    if (code == 7) expected = "out of memory";
    if (code == 9) expected = "out of bounds";
    if (code == 20) expected = "out of data";
    EXPECT_EQ(error_code_text(code), expected) << code;
  }
  EXPECT_STREQ(error_code_text(INT_MIN), "unknown error");
  EXPECT_STREQ(error_code_text(INT_MAX), "unknown error");
}

TEST_F(ErrorState, ExtremeCodesFormatInFull) {
  ::testing::internal::CaptureStdout();
  // INT_MIN has no positive counterpart in an int, so formatting that simply negated the code
  // would overflow. Its ten digits also show that four is a minimum width and cuts nothing off.
  raise_error(INT_MIN);
  std::string printed = without_cr(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(printed, "error: 80000000\n");
  RtString text;
  EXPECT_EQ(text_of(error_text(text)), "-2147483648 unknown error");
}

TEST_F(ErrorState, DebugPositionIsRecorded) {
  set_debug_position(12, 345);
  EXPECT_EQ(runtime_state().error.debug_tag, 12);
  EXPECT_EQ(runtime_state().error.current_line, 345);
}

TEST(IntToHex, FormatsLikePercentX) {
  struct Case {
    int value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},
                        {9, "9"},
                        {255, "ff"},
                        {4096, "1000"},
                        {-1, "ffffffff"},
                        {INT_MIN, "80000000"},
                        {INT_MAX, "7fffffff"}};
  for (const Case& c : cases) {
    RtString out("previous");
    EXPECT_EQ(text_of(int_to_hex(out, c.value)), c.text) << c.value;
  }
}

TEST_F(ErrorState, AssertNonZeroHasNoEffect) {
  clear_error();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(assert_value(5), 5u);
  // Only zero fails: a value with all bits set, -1 when read as signed, comes back unchanged.
  EXPECT_EQ(assert_value(0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(without_cr(::testing::internal::GetCapturedStdout()), "");
  EXPECT_EQ(runtime_state().error.error_code, 0);
  EXPECT_EQ(debugger_.seen(), "");
}

TEST_F(ErrorState, AssertZeroDuringAnEndReturnsItsCode) {
  test::ScopedEndHandler end;  // comes back, as runtime_end does during an end
  clear_error();
  ::testing::internal::CaptureStdout();
  // The call returns only because the handler does. The result is the raised code, 21, which the
  // notice shows as hex 15.
  EXPECT_EQ(assert_value(0), 21u);
  EXPECT_EQ(without_cr(::testing::internal::GetCapturedStdout()), "error: 15\n");
  EXPECT_EQ(runtime_state().error.error_code, 21);
  EXPECT_EQ(end.count(), 1);
  EXPECT_EQ(debugger_.seen(), "TXAssertion: Value = 0\n");
}

TEST_F(ErrorState, RaiseFatalRaisesTheErrorBeforeTheEnd) {
  // Static so that the lambda can write it without a capture. The initializer runs just once per
  // process, hence the assignment that follows for repeated runs of the test.
  static int code_at_end = -1;
  code_at_end = -1;
  EndHandler previous = set_end_handler([] { code_at_end = error_code(); });
  ::testing::internal::CaptureStdout();
  raise_fatal(kErrorOutOfBounds);
  EXPECT_EQ(without_cr(::testing::internal::GetCapturedStdout()), "error: 9\n");
  EXPECT_EQ(code_at_end, 9);  // the code is stored when the handler runs
  set_end_handler(previous);
}

TEST_F(ErrorState, SetEndHandlerHandsBackThePreviousOne) {
  test::ScopedEndHandler outer;
  // Passing null hands back the guard's counting handler and puts the default end in place; the
  // next call swaps them again and hands back that default as a real, non-null handler. Without
  // that second call raise_fatal below would run the default end instead of the counting handler.
  EndHandler counting = set_end_handler(nullptr);  // null: the default end
  EndHandler default_end = set_end_handler(counting);
  EXPECT_NE(default_end, nullptr);
  EXPECT_NE(default_end, counting);
  ::testing::internal::CaptureStdout();
  raise_fatal(kErrorNoSuchFile);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(outer.count(), 1);  // the guard's handler is back in place
}

TEST_F(ErrorState, DebugOutputOnlyReachesAnAttachedDebugger) {
  debug_output("hello\n");
  // A null text counts as an empty one: the prefix "TX" still arrives, with nothing after it.
  debug_output(nullptr);
  EXPECT_EQ(debugger_.seen(), "TXhello\nTX");
  test::DebuggerCapture absent(false);
  debug_output("nobody listens\n");
  EXPECT_EQ(debugger_.seen(), "");
}

// --- as a process ------------------------------------------------------------

test::ProgramOptions isolated_options(const std::string& temp) {
  test::ProgramOptions options;
  // Covers the temp and home variables of both POSIX and Windows, so files the probe places by
  // them land in the directory the fixture removes.
  options.env = {{"TMPDIR", temp}, {"TEMP", temp},         {"TMP", temp},
                 {"HOME", temp},   {"LOCALAPPDATA", temp}, {"XDG_DATA_HOME", temp}};
  options.cwd = temp;
  return options;
}

class ErrorStateProcess : public ::testing::Test {
 protected:
  void SetUp() override { temp_ = test::make_temp_dir("error_state"); }
  void TearDown() override { test::remove_tree(temp_); }
  // Starts a new process on each call, so a test can run several modes without error state
  // carrying over between them.
  test::ProgramResult run(const char* mode, const std::string& input = "") {
    test::ProgramOptions options = isolated_options(temp_);
    options.input = input;
    return test::run_program("error_state_probe", {mode}, options);
  }
  std::string temp_;
};

TEST_F(ErrorStateProcess, FailedAssertionEndsTheProgram) {
  test::ProgramResult result = run("assert");
  EXPECT_EQ(result.exit_code, 0);
  // "exit" appears although the assertion cut the main routine short, so the end by a fatal error
  // still goes through the program's exit output.
  EXPECT_EQ(without_cr(result.out), "before\nerror: 15\nexit\n");
  EXPECT_EQ(result.err, "");  // no debugger: the assertion text reaches nobody
}

// A program ends with 0 whatever its main routine returns; only a tool that
// asks for its own end code gets it, also from an end by a fatal error.
TEST_F(ErrorStateProcess, ProgramEndsWithZeroUnlessItAsksForItsOwnCode) {
  test::ProgramResult returned = run("returns");
  EXPECT_EQ(returned.exit_code, 0);
  EXPECT_EQ(without_cr(returned.out), "exit\n");
  test::ProgramResult tool = run("tool_end");
  // The 3 is the tool's own end code; the error that ended it, 21, shows up only in the notice.
  EXPECT_EQ(tool.exit_code, 3);
  EXPECT_EQ(without_cr(tool.out), "error: 15\nexit\n");
}

TEST_F(ErrorStateProcess, ReadLineReturnsLinesWithoutLineFeed) {
  // Holds std::string, not const char*, because one case has a zero byte inside its input and its
  // output.
  struct Case {
    std::string input;
    std::string echoed;
  };
  // Longer than one read returns: the line comes back as pieces of 4094 and 906 bytes, 5000
  // together, so nothing is lost at the cut.
  const std::string long_line(5000, 'x');
  // The probe echoes each line as length, colon, text and bar. The length shows that the CR is
  // dropped too: "abc" with it would count 4. The zero-byte strings give their sizes, 4 and 7,
  // because construction from a plain literal would stop at the zero.
  const Case cases[] = {
      {"abc\n", "3:abc|\n"},
      {"abc\r\ndef\n", "3:abc|\n3:def|\n"},  // CR LF ends a line too
      {"last line without feed", "22:last line without feed|\n"},
      {std::string("a\0b\n", 4), std::string("3:a\0b|\n", 7)},  // zero bytes stay
      {"one\n\nnever read\n", "3:one|\n"},                      // an empty line reads as the end
      {long_line + "\n", "4094:" + std::string(4094, 'x') + "|\n906:" + std::string(906, 'x') + "|\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    test::ProgramResult result = run("lines", c.input);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(without_cr(result.out), c.echoed + "done\nexit\n") << c.input.substr(0, 40);
  }
}

}  // namespace
}  // namespace zbx
