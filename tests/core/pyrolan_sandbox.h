// Running the built pyrolan where it can touch nothing real: temporary and
// user folders, the project and a stand-in SDK all lie in one test folder.
// The stand-in em++ ends with the given code; with 0 it writes an empty page
// and script under the name after "-o", so the build succeeds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zbx::test {

struct PyrolanSandbox {
  std::string root;         // everything below here; removed by the destructor
  std::string temp;         // the temporary folder the process sees ('/' separators)
  std::string tool_folder;  // this sandbox's own copy of pyrolan and its template
  ProgramOptions options;

  // sdk_exit_code: what the stand-in compiler driver ends with.
  explicit PyrolanSandbox(const std::string& label, int sdk_exit_code = 0)
      : root(make_temp_dir(label)), temp(root + "/temp"), options(sandbox_options(root)) {
    // A private copy: every first start opens the template beside the tool
    // for reading, shared with nobody, so two runs of one shared copy (another
    // test module, another program) could make each other's copy fail.
    tool_folder = root + "/bin";
    std::filesystem::create_directories(tool_folder);
    const std::string exe = on_windows() ? "pyrolan.exe" : "pyrolan";
    std::filesystem::copy_file(bin_dir() + "/" + exe, tool_folder + "/" + exe);
    std::filesystem::copy_file(bin_dir() + "/emscripten.conf", tool_folder + "/emscripten.conf");
    std::string sdk = root + "/sdk";
    std::string project = root + "/project";
    std::filesystem::create_directories(sdk);
    std::filesystem::create_directories(project + "/Game.app/Media");
    std::string code = std::to_string(sdk_exit_code);
    write_file(sdk + "/emsdk_env.bat", "@rem\r\n");
    write_file(sdk + "/em++.bat",
               "@echo off\r\n"
               "if not \"" +
                   code + "\"==\"0\" exit /b " + code +
                   "\r\n"
                   ":next\r\n"
                   "if \"%~1\"==\"\" exit /b 0\r\n"
                   "if \"%~1\"==\"-o\" (type nul > \"%~2\" & type nul > \"%~n2.js\")\r\n"
                   "shift\r\n"
                   "goto next\r\n");
    write_file(sdk + "/emsdk_env.sh", ":\n");
    write_file(sdk + "/em++",
               "#!/bin/sh\n"
               "[ " +
                   code + " = 0 ] || exit " + code +
                   "\n"
                   "while [ $# -gt 1 ]; do\n"
                   "  if [ \"$1\" = -o ]; then : >\"$2\"; : >\"${2%html}js\"; fi\n"
                   "  shift\n"
                   "done\n");
    std::filesystem::permissions(sdk + "/em++", std::filesystem::perms::owner_all);
    options.env.emplace_back("EMSDK", native_path(sdk));
    options.env.emplace_back("PROJECT_PATH", native_path(project));
    options.env.emplace_back("PROJECT_NAME", "Game");
    options.env.emplace_back("PROCESSOR_ARCHITEW6432", "AMD64");
  }
  ~PyrolanSandbox() { remove_tree(root); }
  PyrolanSandbox(const PyrolanSandbox&) = delete;
  PyrolanSandbox& operator=(const PyrolanSandbox&) = delete;

  std::string trace_log() const { return temp + "/ErrorLog.txt"; }

  ProgramResult run(const std::vector<std::string>& args = {"-O2", "-o", "output.html", "main.cpp"}) const {
    return run_program(tool_folder + (on_windows() ? "/pyrolan.exe" : "/pyrolan"), args, options);
  }
};

}  // namespace zbx::test
