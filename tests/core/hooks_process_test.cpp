// Hooks and library binding in real runs: a program with its own routine
// table (the loop hook, a request for another routine, the quit hook calling
// runtime_end), and the entries a program registers bound at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zbx::test {
namespace {

// Run hooks_probe with its temporary folder (and so its trace log) in a test folder.
struct ProbeRun {
  std::string root;
  ProgramResult result;
  std::string log;

  ProbeRun(const std::string& label, const std::vector<std::string>& args) : root(make_temp_dir(label)) {
    result = run_program("hooks_probe", args, sandbox_options(root));
    log = read_file(root + "/temp/ErrorLog.txt");
  }
  ~ProbeRun() { remove_tree(root); }
  ProbeRun(const ProbeRun&) = delete;
  ProbeRun& operator=(const ProbeRun&) = delete;
};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

TEST(HooksProcess, TheLoopRunsThenTheRequestedRoutineThenTheQuitHookOnce) {
  ProbeRun run("hooks-loop", {"loop"});
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(without_cr(run.result.out),
            "main\n"
            "pause hook\n"  // the second pause changes nothing
            "resume hook\n"
            "pending SECOND\n"  // after the unknown name nothing ran
            "loop 1\nloop 2\nloop 3\n"
            "loop 3 after request\n"  // the request waits for the current call to return
            "second 1\nsecond 2\n"    // then the new routine is the loop
            "quit\n"
            "quit: runtime_end returned\n"  // runtime_end inside the quit hook comes back at once
            "exit\n");
  EXPECT_EQ(count_of(run.log, "zbx is shut down\n"), 1u) << run.log;
}

TEST(HooksProcess, WithoutALoopHookTheEntryGoesStraightToTheEnd) {
  ProbeRun run("hooks-no-loop", {"plain"});
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(without_cr(run.result.out), "main\nexit\n");
}

// A system library and a function of it, the same library in other letters,
// and a library no system has.
struct Libraries {
  std::string library, function, other_case, other_function;
};

Libraries libraries() {
  if (on_windows()) return {"msvcrt.dll", "cos", "MSVCRT.DLL", "sin"};
  return {"libm.so.6", "cos", "LIBM.so.6", "sin"};
}

TEST(HooksProcess, RegisteredEntriesAreBoundDuringStartUp) {
  Libraries system = libraries();
  ProbeRun run("hooks-declare",
               {"declare", system.library, system.function, system.other_case, system.other_function,
                "No_Such_Lib.dll", "First", "no_such_lib.DLL", "Second"});
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(without_cr(run.result.out), "main\nbound\nbound\nnull\nnull\nexit\n");
  // The binding block sits between the last start-up step and "Init Finalized",
  // one line for each entry that names the missing library.
  EXPECT_NE(run.log.find("init gettimer\n"
                         "Delay load DLLs\n"
                         "DECLARE module not found: no_such_lib.dll\n"
                         "DECLARE module not found: no_such_lib.dll\n"
                         "Init Finalized\n"),
            std::string::npos)
      << run.log;
}

TEST(HooksProcess, NoRegisteredEntriesNoBindingBlock) {
  ProbeRun run("hooks-no-declare", {"plain"});
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_NE(run.log.find("init gettimer\nInit Finalized\n"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Delay load DLLs"), std::string::npos) << run.log;
}

}  // namespace
}  // namespace zbx::test
