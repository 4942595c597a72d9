// Running a whole program on the runtime (entry_probe) where it can touch
// nothing real: its temporary and user folders and its own copy of the
// program all lie in one test folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zbx::test {

struct EntrySandbox {
  std::string root;            // everything below here; removed by the destructor
  std::string temp;            // the temporary folder the process sees ('/' separators)
  std::string program_folder;  // where this sandbox's copy of the program lies
  ProgramOptions options;

  explicit EntrySandbox(const std::string& label)
      : root(make_temp_dir(label)), temp(root + "/temp"), options(sandbox_options(root)) {
    // A folder of its own, so the start-up's change into it is seen in the log.
    program_folder = root + "/bin";
    std::filesystem::create_directories(program_folder);
    std::filesystem::copy_file(bin_dir() + "/" + exe(), program_folder + "/" + exe());
  }
  ~EntrySandbox() { remove_tree(root); }
  EntrySandbox(const EntrySandbox&) = delete;
  EntrySandbox& operator=(const EntrySandbox&) = delete;

  static std::string exe() { return on_windows() ? "entry_probe.exe" : "entry_probe"; }
  std::string program() const { return program_folder + "/" + exe(); }
  std::string trace_log() const { return temp + "/ErrorLog.txt"; }

  ProgramResult run(const std::vector<std::string>& args = {}) const {
    return run_program(program(), args, options);
  }
};

}  // namespace zbx::test
