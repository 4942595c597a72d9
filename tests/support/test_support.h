// Helpers shared by the tests: temporary folders, files, and running a built
// program as a separate process.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/text/rt_string.h"

namespace zbx::test {

// The folder holding the test executables and the built programs ('/' separated).
std::string bin_dir();

// A fresh, empty folder under the system's temporary folder, unique to this
// call; removed with its contents by remove_tree (or left for inspection).
std::string make_temp_dir(const std::string& label);
void remove_tree(const std::string& path);

std::string read_file(const std::string& path);  // whole file; empty when missing
void write_file(const std::string& path, const std::string& bytes);
bool path_exists(const std::string& path);

struct ProgramResult {
  int exit_code = -1;  // the process's exit code; -1 when it could not run
  std::string out;     // everything written to standard output
  std::string err;     // everything written to standard error
};

struct ProgramOptions {
  std::vector<std::pair<std::string, std::string>> env;  // set (empty value: unset) in the child
  std::string cwd;                                       // working folder; empty: inherit
  std::string input;                                     // standard input bytes
};

// Run program with args and wait for it. A name without a separator means
// bin_dir()/name (plus ".exe" on Windows). Arguments reach the child's argv
// unchanged; exit_code is -1 when the program could not start (or, on POSIX,
// its folder given as cwd does not exist), 128 + N when signal N ended it.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const ProgramOptions& options = {});

// What "\n" becomes on a C program's standard output in text mode: CR LF on
// Windows, LF elsewhere.
std::string text_line_end();

// A '/' path in the platform's native form ('\\' on Windows).
std::string native_path(const std::string& path);

// Options that keep a child away from the real user's folders: the temporary
// folder (TMPDIR, TEMP, TMP) is root/temp, and HOME, USERPROFILE's stand-ins
// (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DOCUMENTS_DIR, APPDATA,
// LOCALAPPDATA) lie below root/home. Creates those folders.
ProgramOptions sandbox_options(const std::string& root);

// The bytes of a runtime text, zero bytes included.
std::string text_of(const RtString& text);

// A text of the largest length there is, 2^31 - 1 bytes: fill repeated, cut
// where tail begins, then tail. Takes 2 GiB; for the tests at the size limit.
RtString longest_text(const std::string& fill, const std::string& tail);

// True where a longest text costs far more than its 2 GiB: under the thread
// sanitizer its shadow memory makes it about 10 GB, more than a shared test
// machine gives one process. Tests of the longest text skip there.
bool longest_text_too_costly();

// Whether the tests run as a Windows program (under Wine here).
bool on_windows();

// text with every carriage return removed: Windows writes text-mode output
// with CR LF, so tests compare program output without them.
std::string without_cr(std::string text);

}  // namespace zbx::test
