// The trace log "ErrorLog.txt": what start-up and shutdown write, replacing
// an old log, and append_error_log itself (through a probe process, so the
// temporary folder can be pointed at a test folder).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/program/entry_sandbox.h"

namespace fs = std::filesystem;

namespace zbx::test {
namespace {

// The log's lines, each with its line feed.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A whole run's log: the start-up lines in order, then the shutdown line.
// Between "init gettimer" and "Init Finalized" the binding of the program's
// library entries may write its block ("Delay load DLLs" and one line per
// library or function not found); nothing else may appear anywhere.
void expect_run_log(const std::string& log, const std::string& program_folder) {
  const std::vector<std::string> before = {
      "Start new log...\n", "timer\n",         "rbow\n", "Cptn\n",
      "Network\n",          "getexe\n",        "cd\n",   "exepath=curdir= " + program_folder + "\n",
      "shoeboxing...\n",    "init gettimer\n",
  };
  const std::vector<std::string> after = {"Init Finalized\n", "zbx is shut down\n"};
  std::vector<std::string> lines = split_lines(log);
  ASSERT_GE(lines.size(), before.size() + after.size()) << log;
  std::size_t at = 0;
  for (const std::string& line : before) {
    ASSERT_EQ(lines[at], line) << "line " << at << " of\n" << log;
    ++at;
  }
  if (lines[at] == "Delay load DLLs\n") {
    for (++at; at < lines.size() && (starts_with(lines[at], "DECLARE module not found: ") ||
                                     starts_with(lines[at], "DECLARE entry not found: "));
         ++at) {
    }
  }
  ASSERT_EQ(lines.size() - at, after.size()) << log;
  for (const std::string& line : after) {
    EXPECT_EQ(lines[at], line) << "line " << at << " of\n" << log;
    ++at;
  }
}

TEST(TraceLog, RecordsStartUpAndShutdownInOrder) {
  EntrySandbox sandbox("trace-order");
  ProgramResult result = sandbox.run();
  ASSERT_EQ(result.exit_code, 0) << result.err;
  expect_run_log(read_file(sandbox.trace_log()), sandbox.program_folder);
}

TEST(TraceLog, ReplacesALeftoverLog) {
  EntrySandbox sandbox("trace-leftover");
  write_file(sandbox.trace_log(), "Start new log...\nan earlier run\nzbx is shut down\n");
  ProgramResult result = sandbox.run();
  ASSERT_EQ(result.exit_code, 0) << result.err;
  expect_run_log(read_file(sandbox.trace_log()), sandbox.program_folder);
}

TEST(TraceLog, ReplacesALeftoverEmptyDirectory) {
  EntrySandbox sandbox("trace-empty-dir");
  fs::create_directory(sandbox.trace_log());
  ProgramResult result = sandbox.run();
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ASSERT_TRUE(fs::is_regular_file(sandbox.trace_log()));
  expect_run_log(read_file(sandbox.trace_log()), sandbox.program_folder);
}

// A directory with content cannot go: its content stays, the lines are
// dropped, and the program still ends normally.
TEST(TraceLog, LeavesANonEmptyDirectoryAndStillEnds) {
  EntrySandbox sandbox("trace-full-dir");
  fs::create_directory(sandbox.trace_log());
  write_file(sandbox.trace_log() + "/keep.txt", "kept");
  ProgramResult result = sandbox.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::string tail = "exit" + text_line_end();
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
  EXPECT_TRUE(fs::is_directory(sandbox.trace_log()));
  EXPECT_EQ(read_file(sandbox.trace_log() + "/keep.txt"), "kept");
}

// A log the system refuses to open (a full or read-only temporary folder)
// costs the run nothing: start-up goes on, every line is tried five times
// and dropped, and the program ends normally.
TEST(TraceLog, StartUpGoesOnWhenTheLogCannotBeOpened) {
  EntrySandbox sandbox("trace-refused");
  ProgramResult result = run_program("trace_log_probe", {"start-unlogged"}, sandbox.options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  int refused = -1;
  ASSERT_EQ(std::sscanf(result.out.c_str(), "started, %d refused opens", &refused), 1) << result.out;
  EXPECT_GE(refused, 5 * 10);  // the ten start-up lines at least, five attempts each
  EXPECT_EQ(refused % 5, 0);
  const std::string tail = "exit" + text_line_end();
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
  EXPECT_FALSE(path_exists(sandbox.trace_log()));
}

TEST(TraceLog, LivesInTheTemporaryFolder) {
  EntrySandbox sandbox("trace-path");
  ProgramResult result = run_program("trace_log_probe", {"path"}, sandbox.options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, sandbox.trace_log() + text_line_end());
}

struct AppendCase {
  const char* what;
  const char* existing;  // the log before; null: no log
  std::vector<std::string> commands;
  std::string expected;
};

TEST(AppendErrorLog, AppendsCreatesAndWritesNullAsNULL) {
  const AppendCase cases[] = {
      {"creates a missing log", nullptr, {"append", "first\n"}, "first\n"},
      {"keeps what is there", "old\n", {"append", "new\n", "append", "newer"}, "old\nnew\nnewer"},
      {"a null text is NULL", "a\n", {"null", "append", "\n"}, "a\nNULL\n"},
      {"an empty text adds nothing", "a\n", {"append", ""}, "a\n"},
      {"an empty text still creates the log", nullptr, {"append", ""}, ""},
  };
  for (const AppendCase& c : cases) {
    EntrySandbox sandbox("append-log");
    if (c.existing != nullptr) write_file(sandbox.trace_log(), c.existing);
    ProgramResult result = run_program("trace_log_probe", c.commands, sandbox.options);
    ASSERT_EQ(result.exit_code, 0) << c.what << ": " << result.err;
    EXPECT_TRUE(path_exists(sandbox.trace_log())) << c.what;
    EXPECT_EQ(read_file(sandbox.trace_log()), c.expected) << c.what;
  }
}

// While someone holds the log exclusively every attempt fails: the text is
// dropped without a report, and the next append after the holder lets go works.
TEST(AppendErrorLog, DropsTheTextWhileTheLogIsHeld) {
  EntrySandbox sandbox("append-held");
  write_file(sandbox.trace_log(), "old\n");
  ProgramResult result =
      run_program("trace_log_probe", {"held", "lost\n", "append", "after\n"}, sandbox.options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(sandbox.trace_log()), "old\nafter\n");
}

}  // namespace
}  // namespace zbx::test
