/*
 * Supplies the shell side of a compile script: its name, line ending, opening lines, argument
 * quoting and the command that runs it. The prologue, the arguments and the run command share one
 * single-quoting helper. Separately, a search through PATH looks for the folder holding em++ and
 * falls back to one under HOME.
 */
#include "runtime/platform/build_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zbx::platform {

namespace {

// Bytes the shell takes literally outside quotes.
bool is_plain_shell_byte(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("-_./=:,+@%", c) != nullptr;
}

// text in single quotes; a quote inside closes, escapes and reopens.
std::string single_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}

// A directory can pass the X_OK test too, hence the regular-file check; stat follows links, so a
// linked em++ counts.
bool is_executable_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

const char* compile_script_name() { return "compile_html5.sh"; }

const char* compile_script_line_end() { return "\n"; }

void compile_script_prologue(const std::string& sdk_folder, std::string lines[4]) {
  lines[0] = "#!/bin/sh";
  // Quoted once here; the lines below expand $EMSDK inside double quotes, so a folder name with
  // blanks or a $ stays one literal word.
  lines[1] = "EMSDK=" + single_quoted(sdk_folder) + "; export EMSDK";
  lines[2] = "PATH=\"$EMSDK:$PATH\"; export PATH";
  lines[3] = "[ -f \"$EMSDK/emsdk_env.sh\" ] && . \"$EMSDK/emsdk_env.sh\" >/dev/null";
}

const char* compiler_call() { return "em++ "; }

std::string quote_script_argument(const std::string& argument) {
  for (char c : argument) {
    if (!is_plain_shell_byte(c)) return single_quoted(argument);
  }
  return argument;  // also the empty argument: it shows as an extra blank
}

std::string script_run_command(const std::string& script_path) {
  return "/bin/sh " + single_quoted(script_path);
}

const char* tool_file_name() { return "pyrolan"; }

std::string default_sdk_folder() {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    std::size_t cut = rest.find(':');
    std::string folder = rest.substr(0, cut);
    // With "/a::/b" the passes see "/a", "" and "/b"; without a further colon the rest becomes
    // empty and ends the loop.
    rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    if (folder.empty()) folder = ".";  // an empty entry means the current directory
    if (is_executable_file(folder + "/em++")) return folder;
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/emsdk";
}

bool script_folder_from_temp_variable() { return false; }

}  // namespace zbx::platform
