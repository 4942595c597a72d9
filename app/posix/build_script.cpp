#include "app/build_script.h"

#include <cstring>
#include <filesystem>

#include "app/app_values.h"

namespace zbx::app {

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
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += '\'';
  return out;
}

// A regular file (or a link to one) that someone may run, as the shell's search wants it.
bool is_executable_file(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code failed;
  fs::file_status status = fs::status(path, failed);
  if (failed || !fs::is_regular_file(status)) return false;
  fs::perms run = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (status.permissions() & run) != fs::perms::none;
}

}  // namespace

const char* compile_script_name() { return "compile_html5.sh"; }

const char* compile_script_line_end() { return "\n"; }

void compile_script_prologue(const std::string& sdk_folder, std::string lines[4]) {
  lines[0] = "#!/bin/sh";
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

bool argument_by_variable(const std::string&, const std::string&, std::string&, std::string&) {
  return false;
}

// exec: the shell that runs the command becomes the script's shell instead
// of starting one more process and waiting for it.
std::string script_run_command(const std::string& script_path) {
  return "exec /bin/sh " + single_quoted(script_path);
}

const char* tool_file_name() { return "pyrolan"; }

const char* system_node_modules_folder() { return "/usr/share/nodejs"; }

std::string default_sdk_folder() {
  std::string rest = variable("PATH").c_str();
  while (!rest.empty()) {
    std::size_t cut = rest.find(':');
    std::string folder = rest.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    if (folder.empty()) folder = ".";  // an empty entry means the current directory
    if (is_executable_file(folder + "/em++")) return folder;
  }
  return std::string(variable("HOME").c_str()) + "/emsdk";
}

bool script_folder_from_temp_variable() { return false; }

char native_separator() { return '/'; }

bool is_absolute_path(const std::string& path) { return !path.empty() && path[0] == '/'; }

const char* sdk_variable_reference() { return "$EMSDK"; }

const char* sdk_install_hint() {
  return "\nor install your distribution's emscripten package (Debian, Ubuntu: sudo apt-get install "
         "emscripten)\n";
}

std::string variable_setting(const std::string& name, const std::string& value) {
  return "export " + name + "=" + quote_script_argument(value);
}

const char* example_project_folder() { return "/home/you/games/Dragon"; }

}  // namespace zbx::app
