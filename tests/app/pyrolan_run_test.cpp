// pyrolan's own marks in a run of the runtime: the library entry it declares,
// bound at start-up, and its compile script against what was planted in its
// place (POSIX: pipes and links in folders are POSIX nodes).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/compile_script.h"
#include "tests/app/pyrolan_sandbox.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx::test {
namespace {

const std::vector<std::string> build_args = {"-O2", "-o", "output.html", "main.cpp"};

TEST(PyrolanRun, BindsItsDeclaredEntry) {
  Sandbox box;
  ProgramResult result = box.run(build_args);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::string log = read_file(box.trace_log());
  const std::string start = "init gettimer\nDelay load DLLs\n";
  std::size_t block = log.find(start);
  ASSERT_NE(block, std::string::npos) << log;
  block += start.size();
  std::size_t end = log.find("Init Finalized\n", block);
  ASSERT_NE(end, std::string::npos) << log;
  std::string outcome = log.substr(block, end - block);
  if (on_windows()) {
    // User32 is always there; only a system older than the function lacks it.
    EXPECT_TRUE(outcome.empty() || outcome == "DECLARE entry not found: EnableMouseInPointer\n") << outcome;
  } else {
    EXPECT_EQ(outcome, "DECLARE module not found: user32.dll\n");  // a Windows library is never found here
  }
}

// --- the compile script, through a whole pyrolan run ------------------------------

// The script's folder as pyrolan makes it (this user's alone), with the name
// already taken by what was placed there.
std::string script_in_private_folder(const Sandbox& box) {
  app::Project project;
  project.app_folder = box.app.c_str();
  std::string folder = box.temp + "/zembrix";
  for (const std::string& level : {folder, folder + "/" + app::project_folder_key(project)}) {
    fs::create_directory(level);
    fs::permissions(level, fs::perms::owner_all, fs::perm_options::replace);
  }
  return box.script();
}

// A run that cannot hang the test: timeout ends it with 124 after 20 s.
ProgramResult run_bounded(Sandbox& box) {
  std::vector<std::string> args = {"20", box.tool_folder + "/pyrolan"};
  args.insert(args.end(), build_args.begin(), build_args.end());
  return box.run(args, "/usr/bin/timeout");
}

// What pyrolan says when its compile script cannot be written.
const char* const not_started = "error: 3\nCompilation could not be started: the compile script ";

TEST(PyrolanRun, PipeInPlaceOfTheCompileScriptFailsTheBuildWithoutHanging) {
  if (on_windows()) GTEST_SKIP() << "named pipes in folders are POSIX nodes";
  Sandbox box;
  std::string script = script_in_private_folder(box);
  ProgramResult made = run_program("/usr/bin/mkfifo", {script});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  ProgramResult result = run_bounded(box);
  EXPECT_EQ(result.exit_code, 1) << "124 means it hung: " << result.err;
  EXPECT_NE(result.out.find(not_started), std::string::npos) << result.out;
  EXPECT_TRUE(fs::is_fifo(script));
}

TEST(PyrolanRun, LinkInPlaceOfTheCompileScriptIsNeverFollowed) {
  if (on_windows()) GTEST_SKIP() << "links in place of the script are tested on POSIX";
  Sandbox box;
  std::string script = script_in_private_folder(box);
  std::string theirs = box.root + "/theirs.sh";
  write_file(theirs, "echo theirs\n");
  fs::create_symlink(theirs, script);
  ProgramResult result = run_bounded(box);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.find("error"), std::string::npos) << result.out;
  EXPECT_EQ(read_file(theirs), "echo theirs\n");  // the link went, its target stayed
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(script)));
  EXPECT_EQ(read_file(script).compare(0, 10, "#!/bin/sh\n"), 0);

  std::string elsewhere = box.root + "/elsewhere.sh";  // a link to nothing: nothing is made there
  fs::remove(script);
  fs::create_symlink(elsewhere, script);
  result = run_bounded(box);
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_NE(result.out.find(not_started), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(elsewhere));
}

// pyrolan declares User32.dll: started with a library folder holding a file
// of that name (a library whose constructor marks its load), it never loads it.
TEST(PyrolanRun, LoadsNoUser32FromALibraryFolder) {
  if (on_windows()) GTEST_SKIP() << "the Windows search is shown in-process (core's library search)";
  Sandbox box;
  const std::string folder = box.root + "/libraries";
  const std::string mark = box.root + "/mark.txt";
  fs::create_directories(folder);
  fs::copy_file(bin_dir() + "/libraries/zbxplanted.dll", folder + "/User32.dll");
  box.set("LD_LIBRARY_PATH", folder);
  box.set("ZBX_PLANTED_MARK", mark);
  ProgramResult result = box.run({"--version"});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_FALSE(path_exists(mark)) << read_file(mark);
}

}  // namespace
}  // namespace zbx::test
