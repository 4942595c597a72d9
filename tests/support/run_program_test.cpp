// The process runner that the process-level tests stand on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/platform/system_paths.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using zbx::test::ProgramOptions;
using zbx::test::ProgramResult;
using zbx::test::run_program;

namespace {

// The child's standard output is in text mode.
std::string lines(const std::vector<std::string>& texts) {
  // Every text gets a line end, the last one included, so {"a", "b"} becomes "a\nb\n", or the same
  // with CR LF on Windows.
  std::string joined;
  for (const std::string& text : texts) joined += text + zbx::test::text_line_end();
  return joined;
}

TEST(RunProgram, ReportsTheExitCode) {
  // 255 is the largest code a POSIX exit status can carry; larger values would lose their high
  // bits.
  for (int code : {0, 1, 7, 255}) {
    ProgramResult result = run_program("support_child", {"exit", std::to_string(code)});
    EXPECT_EQ(result.exit_code, code);
  }
}

TEST(RunProgram, ArgumentsArriveUnchanged) {
  // These cases aim at Windows, where the arguments travel as one command line. A final backslash
  // in a quoted argument is doubled so it cannot escape the closing quote, and the two backslashes
  // before the inner quote become five. Without blanks or quotes, as in a\b\c, the text passes as
  // it is.
  const std::vector<std::string> args = {
      "plain",
      "with blank",
      "",
      "tab\tonly",
      "quote\"inside",
      "\"quoted blank\"",
      "trailing\\",
      "blank and trailing\\",
      "two\\\\\"escapes",
      "a\\b\\c",
      "-o",
      "page name.html",
  };
  // The args command takes everything after it, so no later entry is run as a command.
  std::vector<std::string> argv = {"args"};
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramResult result = run_program("support_child", argv);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> framed;
  // The brackets make an empty argument and outer blanks visible in the output.
  for (const std::string& arg : args) framed.push_back("[" + arg + "]");
  EXPECT_EQ(result.out, lines(framed));
}

TEST(RunProgram, SetsAndUnsetsEnvironmentVariables) {
  ProgramOptions options;
  // An empty value removes the variable, so PATH must come back as unset, not as an empty line.
  options.env = {{"ZBX_RUN_PROGRAM_VALUE", "hello world"}, {"PATH", ""}};
  ProgramResult result = run_program(
      "support_child", {"env", "ZBX_RUN_PROGRAM_VALUE", "env", "PATH", "env", "ZBX_NEVER_SET"}, options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, lines({"hello world", "<unset>", "<unset>"}));
}

TEST(RunProgram, InheritsTheEnvironmentOtherwise) {
  // Needs PATH to be set in the test's own environment.
  ProgramResult result = run_program("support_child", {"env", "PATH"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out, lines({"<unset>"}));
}

TEST(RunProgram, StartsInTheGivenFolder) {
  std::string dir = zbx::test::make_temp_dir("run-cwd");
  ProgramOptions options;
  options.cwd = dir;
  ProgramResult result = run_program("support_child", {"cwd"}, options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::string printed = result.out.substr(0, result.out.find_first_of("\r\n"));
  // Compares the folders themselves, not their spelling, so a symbolic link in the temporary path
  // does no harm.
  EXPECT_TRUE(fs::equivalent(fs::path(printed), fs::path(dir))) << printed << " vs " << dir;
  zbx::test::remove_tree(dir);
}

TEST(RunProgram, FeedsStandardInput) {
  ProgramOptions options;
  options.input = "line one\nline two\n";
  ProgramResult result = run_program("support_child", {"cat"}, options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, lines({"line one", "line two"}));
}

TEST(RunProgram, EmptyInputIsEndOfFile) {
  // The child gets to exit 3 only after cat sees end-of-file, so an input pipe left open would
  // hang here.
  ProgramResult result = run_program("support_child", {"cat", "exit", "3"});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.out, "");
}

// More than any pipe buffer on both streams at once: a runner that read one
// stream to its end before the other would hang here.
TEST(RunProgram, DrainsLargeOutputOnBothStreams) {
  // 3 MiB per stream, which the child writes as 768 alternating pieces of 4096 bytes.
  const long size = 3 << 20;
  ProgramResult result = run_program("support_child", {"flood", std::to_string(size)});
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string(size, 'o'));
  EXPECT_EQ(result.err, std::string(size, 'e'));
}

// The child echoes while it reads: input and output must flow at the same time.
TEST(RunProgram, StreamsLargeInputWhileReadingOutput) {
  std::string input;
  // Letters only: with no line ends, text mode leaves the bytes unchanged.
  for (int i = 0; i < (2 << 20); ++i) input += static_cast<char>('a' + i % 26);
  ProgramOptions options;
  options.input = input;
  ProgramResult result = run_program("support_child", {"cat"}, options);
  ASSERT_EQ(result.exit_code, 0);
  // A plain comparison, so a failure prints the size instead of two 2 MiB texts.
  EXPECT_TRUE(result.out == input) << "got " << result.out.size() << " bytes";
}

// A process the child leaves behind keeps its output pipes open; the runner
// returns when the child itself has ended, with everything the child wrote.
TEST(RunProgram, ReturnsWhenTheChildEndsThoughItsOutputLivesOn) {
  const bool windows = zbx::platform::native_separator() == '\\';
  const std::string child = zbx::test::native_path(zbx::test::bin_dir() + "/support_child");
  const auto start = std::chrono::steady_clock::now();
  // The shell puts the sleeper in the background, prints its line and ends at once.
  ProgramResult result =
      windows ? run_program("C:/windows/system32/cmd.exe",
                            {"/s", "/c", "start /b " + child + ".exe sleep 20000 & echo started"})
              : run_program("/bin/sh", {"-c", "'" + child + "' sleep 20000 & echo started"});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, 7), "started") << result.out;
  // Below the sleeper's 20 seconds, so waiting for the pipes to close would fail this.
  EXPECT_LT(elapsed, std::chrono::seconds(15));
}

TEST(RunProgram, AcceptsAPathToTheProgram) {
  ProgramResult result = run_program(zbx::test::bin_dir() + "/support_child", {"exit", "4"});
  EXPECT_EQ(result.exit_code, 4);
}

TEST(RunProgram, MissingProgramCannotRun) {
  ProgramResult result = run_program("no_such_program_here", {});
  EXPECT_EQ(result.exit_code, -1);
  ProgramOptions options;
  options.cwd = zbx::test::bin_dir() + "/no/such/folder";
  // The program itself exists and would end with 0, so -1 can only come from the folder.
  result = run_program("support_child", {"exit", "0"}, options);
  EXPECT_EQ(result.exit_code, -1);
}

}  // namespace
