#include "runtime/program/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/environment.h"
#include "runtime/core/runtime_state.h"
#include "runtime/core/timer.h"
#include "runtime/program/platform_info.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::without_cr;

namespace fs = std::filesystem;

using test::on_windows;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The probe program as a command-line word.
std::string probe_command() { return quoted(test::native_path(test::bin_dir() + "/system_probe")); }

// Wait up to ten seconds for path to appear.
bool appears(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    if (test::path_exists(path)) return true;
    sleep_ms(50);
  }
  return false;
}

// A program started without waiting may still be running in or writing to
// the folder, which Windows does not let go of until it ends.
void remove_when_free(const std::string& root) {
  for (int i = 0; i < 100 && test::path_exists(root); ++i) {
    test::remove_tree(root);
    if (test::path_exists(root)) sleep_ms(50);
  }
}

class RunProcess : public ::testing::Test {
 protected:
  void SetUp() override { root_ = test::make_temp_dir("process"); }
  void TearDown() override { remove_when_free(root_); }

  // A script that ends with exit code 3: a batch script on Windows, a shell script elsewhere.
  std::string exit3_script() {
    if (on_windows()) {
      std::string path = root_ + "/exit3.bat";
      test::write_file(path, "@echo off\r\nexit /b 3\r\n");
      return test::native_path(path);
    }
    std::string path = root_ + "/exit3.sh";
    test::write_file(path, "#!/bin/sh\nexit 3\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  std::string root_;
};

TEST_F(RunProcess, MissingProgramIsNotStartedAndLeavesExitCodeZero) {
  const std::string missing_path = test::native_path(root_ + "/no_such_dir/no_such_program");
  const std::string commands[] = {"zbx_no_such_program_4711", "zbx_no_such_program_4711 --flag x",
                                  quoted(missing_path), ""};
  for (const std::string& text : commands) {
    RtString command(text.c_str());
    double exit_code = 99;
    EXPECT_EQ(run_process(command, 1, 0, exit_code), 0.0) << text;
    EXPECT_EQ(exit_code, 0.0) << text;
  }
}

TEST_F(RunProcess, ScriptAsTheWholeCommandLineDeliversItsExitCode) {
  const std::string script = exit3_script();
  for (int show_mode : {0, 1, -1}) {
    RtString command(script.c_str());
    double exit_code = 99;
    EXPECT_EQ(run_process(command, 1, show_mode, exit_code), 1.0) << show_mode;
    EXPECT_EQ(exit_code, 3.0) << show_mode;
    EXPECT_EQ(std::string(command.c_str()), script);  // room made, text and length kept
    EXPECT_EQ(command.length(), static_cast<std::int32_t>(script.size()));
    EXPECT_GE(command.capacity(), 1024u);
  }
}

TEST_F(RunProcess, ProgramArgumentsArriveAndTheEnvironmentIsInherited) {
  const std::string out = root_ + "/value.txt";
  RtString command(
      (probe_command() + " envfile ZBX_PROCESS_TEST_VALUE " + quoted(test::native_path(out))).c_str());
  RtString name("ZBX_PROCESS_TEST_VALUE"), value("inherited value");
  ASSERT_EQ(set_environment(name, value), 0);
  double exit_code = 99;
  EXPECT_EQ(run_process(command, 1, 0, exit_code), 1.0);
  EXPECT_EQ(exit_code, 0.0);
  EXPECT_EQ(test::read_file(out), "inherited value");
  RtString unset_name("ZBX_PROCESS_TEST_VALUE");
  set_environment(unset_name, RtString());
}

TEST_F(RunProcess, WithoutWaitReturnsAtOnceAndLeavesExitCodeZero) {
  const std::string flag = root_ + "/flag", done = root_ + "/done";
  RtString command(
      (probe_command() + " hold " + quoted(test::native_path(flag)) + " " + quoted(test::native_path(done)))
          .c_str());
  double exit_code = 99;
  EXPECT_EQ(run_process(command, 0, 0, exit_code), 1.0);
  EXPECT_EQ(exit_code, 0.0);
  EXPECT_FALSE(test::path_exists(done));  // the program is still waiting for the flag
  test::write_file(flag, "go");
  EXPECT_TRUE(appears(done));
}

TEST_F(RunProcess, ExitCodeAboveTheSignedRangeArrivesPositive) {
  // Windows: a process ending with an access violation's code. POSIX: a
  // process ended by signal 9, reported as 128 + 9.
  std::string text = on_windows() ? probe_command() + " exit 3221225477" : "kill -9 $$";
  double expected = on_windows() ? 3221225477.0 : 137.0;
  RtString command(text.c_str());
  double exit_code = 0;
  EXPECT_EQ(run_process(command, 1, 0, exit_code), 1.0);
  EXPECT_EQ(exit_code, expected);
}

// --- handing over: open_document and run_and_end, in a probe process ---------

class HandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::make_temp_dir("handover");
    options_ = test::sandbox_options(root_);
    options_.cwd = root_;
  }
  void TearDown() override { remove_when_free(root_); }

  // A document whose opening leaves a mark: on Windows a batch script (the
  // shell runs it), on POSIX any file, opened by a stand-in xdg-open on PATH
  // that records its arguments.
  std::string document(const std::string& mark) {
    if (on_windows()) {
      std::string path = root_ + "/opened.bat";
      test::write_file(path, "@echo opened> " + quoted(test::native_path(mark)) + "\r\n");
      return test::native_path(path);
    }
    std::string bin = root_ + "/bin";
    fs::create_directories(bin);
    test::write_file(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + mark + "'\n");
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    options_.env.emplace_back("PATH", bin + ":/usr/bin:/bin");
    std::string path = root_ + "/a document; with blanks.txt";
    test::write_file(path, "text");
    return path;
  }

  std::string root_;
  test::ProgramOptions options_;
};

TEST_F(HandOver, OpenDocumentEndsTheProgramByDefault) {
  const std::string mark = root_ + "/opened.txt";
  test::ProgramResult result = test::run_program("system_probe", {"open", document(mark)}, options_);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(without_cr(result.out), "exit\n");  // "after open" never comes
  ASSERT_TRUE(appears(mark));
  if (!on_windows()) {
    EXPECT_EQ(test::read_file(mark),
              "1|" + root_ + "/a document; with blanks.txt|");  // one argument, no shell
  }
  std::string log = test::read_file(root_ + "/temp/ErrorLog.txt");
  EXPECT_NE(log.find("zbx is shut down\n"), std::string::npos);
}

TEST_F(HandOver, OpenDocumentWithTheFlagClearedReturnsItsResult) {
  const std::string missing = test::native_path(root_ + "/missing.txt");
  if (!on_windows()) options_.env.emplace_back("PATH", root_);  // no xdg-open to find
  test::ProgramResult result = test::run_program("system_probe", {"open_stay", missing}, options_);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(without_cr(result.out), "flag=1\naccepted=0 flag=0\nexit\n");
}

TEST_F(HandOver, RunAndEndStartsTheCommandAndEndsWithoutExitLine) {
  const std::string mark = root_ + "/touched.txt";
  std::string command = probe_command() + " touch " + quoted(test::native_path(mark));
  test::ProgramResult result = test::run_program("system_probe", {"run_and_end", command}, options_);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(without_cr(result.out), "");  // neither "exit" nor anything after the call
  EXPECT_TRUE(appears(mark));
  std::string log = test::read_file(root_ + "/temp/ErrorLog.txt");
  const std::string last = "zbx is shut down\n";
  ASSERT_GE(log.size(), last.size());
  EXPECT_EQ(log.substr(log.size() - last.size()), last);
  EXPECT_EQ(log.find("-End On Line"), std::string::npos);
}

}  // namespace
}  // namespace zbx
