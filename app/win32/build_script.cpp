#include "app/build_script.h"

#include <cstring>

namespace zbx::app {

namespace {

bool is_ascii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

const char* compile_script_name() { return "compile_html5.bat"; }

const char* compile_script_line_end() { return "\r\n"; }

void compile_script_prologue(const std::string& sdk_folder, std::string lines[4]) {
  lines[0] = "@echo off";
  lines[1] = "set EMSDK=" + (is_ascii(sdk_folder) ? sdk_folder : std::string("%EMSDK%"));
  lines[2] = "set PATH=%EMSDK%;%PATH%";
  lines[3] = "call emsdk_env.bat >NUL";
}

const char* compiler_call() { return "call em++.bat "; }

std::string quote_script_argument(const std::string& argument) {
  bool quote = argument.find_first_of(" &|<>^()") != std::string::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : argument) {
    out += c;
    // A batch file reads %% as one %, and "call" expands the line once more.
    if (c == '%') out += "%%%";
  }
  if (quote) {
    // The driver's C runtime reads 2n backslashes before a quote as n, and an
    // odd one as an escaped quote: double the backslashes that end the text.
    std::size_t kept = argument.find_last_not_of('\\');
    std::size_t trailing = kept == std::string::npos ? argument.size() : argument.size() - kept - 1;
    out.append(trailing, '\\');
    out += '"';
  }
  return out;
}

bool argument_by_variable(const std::string& argument, const std::string& name, std::string& value,
                          std::string& reference) {
  if (is_ascii(argument)) return false;
  std::size_t kept = argument.find_last_not_of('\\');
  std::size_t trailing = kept == std::string::npos ? argument.size() : argument.size() - kept - 1;
  value = argument + std::string(trailing, '\\');
  reference = "\"%" + name + "%\"";
  return true;
}

std::string script_run_command(const std::string& script_path) {
  if (script_path.find(' ') == std::string::npos) return script_path;
  return "\"" + script_path + "\"";
}

const char* tool_file_name() { return "pyrolan.exe"; }

const char* system_node_modules_folder() { return ""; }

std::string default_sdk_folder() { return "C:\\Program Files\\Emscripten"; }

bool script_folder_from_temp_variable() { return true; }

char native_separator() { return '\\'; }

bool is_absolute_path(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return true;  // a drive, also "C:name" (that drive's folder)
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

const char* sdk_variable_reference() { return "%EMSDK%"; }

const char* sdk_install_hint() { return ""; }

std::string variable_setting(const std::string& name, const std::string& value) {
  return "set " + name + "=" + value;  // set takes the rest of the line as it stands
}

const char* example_project_folder() { return "C:\\games\\Dragon"; }

}  // namespace zbx::app
