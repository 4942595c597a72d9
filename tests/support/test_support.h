// Helpers shared by the tests: temporary folders, files, and running a built
// program as a separate process.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zbx::test {

// The folder holding the test executables and the built programs ('/' separated).
std::string bin_dir();

// A fresh, empty folder under the system's temporary folder, unique to this
// call; removed with its contents by remove_tree (or left for inspection).
std::string make_temp_dir(const std::string& label);
void remove_tree(const std::string& path);

std::string read_file(const std::string& path);   // whole file; empty when missing
void write_file(const std::string& path, const std::string& bytes);
bool path_exists(const std::string& path);

struct ProgramResult {
  int exit_code = -1;   // the process's exit code; -1 when it could not run
  std::string out;      // everything written to standard output
  std::string err;      // everything written to standard error
};

struct ProgramOptions {
  std::vector<std::pair<std::string, std::string>> env;  // set (empty value: unset) in the child
  std::string cwd;                                       // working folder; empty: inherit
  std::string input;                                     // standard input bytes
};

// Run program (a path, or a name in bin_dir()) with args; waits for it.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const ProgramOptions& options = {});

}  // namespace zbx::test
