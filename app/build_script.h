// What pyrolan needs to know about the system it runs on: the compile
// script's name and language, how an argument is quoted for the script's
// interpreter, how the script is run, where an SDK lives by default, and the
// spelling of paths and variables in the texts it shows. One backend per
// system (app/win32/, app/posix/), chosen when pyrolan is built.
#pragma once

#include <string>

namespace zbx::app {

// --- the compile script ----------------------------------------------------------

// The compile script's file name: "compile_html5.bat" on win32, "compile_html5.sh" on posix.
const char* compile_script_name();

// The end of every script line: "\r\n" on win32, "\n" on posix.
const char* compile_script_line_end();

// The four lines that set the SDK up, without line ends, for sdk_folder (native form).
//   win32: @echo off | set EMSDK=<sdk> | set PATH=%EMSDK%;%PATH% | call emsdk_env.bat >NUL
//          (set EMSDK=%EMSDK%, the value pyrolan's environment hands over, when
//          sdk_folder holds a byte beyond ASCII)
//   posix: #!/bin/sh | EMSDK='<sdk>'; export EMSDK | PATH=... | [ -f ... ] && . ... >/dev/null
void compile_script_prologue(const std::string& sdk_folder, std::string lines[4]);

// What comes before the driver's arguments on the last line: "call em++.bat " or "em++ ".
const char* compiler_call();

// One driver argument as the interpreter must see it to pass it on unchanged.
//   win32: in double quotes when it holds a blank or one of & | < > ^ ( ); every % written
//          %%%% (the batch file halves it, and "call em++.bat" expands the line again);
//          backslashes that end a quoted argument doubled, so the closing quote stays one.
//   posix: in single quotes when it holds anything but A-Z a-z 0-9 - _ . / = : , + @ %;
//          a single quote inside becomes '\''.
std::string quote_script_argument(const std::string& argument);

// Whether argument reaches the driver through the variable name instead of
// the script's text, and how. win32: when it holds a byte beyond ASCII, since
// pyrolan's arguments come in the system's ANSI code page and the command
// interpreter reads the script in the console's (ö would turn into another
// letter); value becomes what the variable holds (backslashes that end it
// doubled, as in a quoted argument) and reference its place in the script,
// "%name%" in double quotes. posix: never (the shell takes the bytes as they are).
bool argument_by_variable(const std::string& argument, const std::string& name, std::string& value,
                          std::string& reference);

// The command line that runs the script at script_path (native form).
//   win32: the path (in double quotes when it holds a blank). posix: exec /bin/sh and the quoted path.
std::string script_run_command(const std::string& script_path);

// Whether the script folder is taken from the TEMP variable (win32) rather than
// from the runtime's temporary folder (posix, where TEMP means nothing to the system).
bool script_folder_from_temp_variable();

// --- the tool and the SDK ----------------------------------------------------------

// The tool's own file name as it shows in its first argument: "pyrolan.exe" or "pyrolan".
const char* tool_file_name();

// The SDK folder when EMSDK is empty or unset (native form).
//   win32: C:\Program Files\Emscripten. posix: the folder of the first executable
//   em++ on PATH, else $HOME/emsdk.
std::string default_sdk_folder();

// Where the system's packages keep Node.js modules that the SDK's JavaScript
// tools need but Node.js does not search by itself, for NODE_PATH when it is
// unset: posix "/usr/share/nodejs" (Debian's emscripten), win32 "" (the SDK
// brings its own).
const char* system_node_modules_folder();

// --- paths and texts ---------------------------------------------------------------

// The native path separator: '\\' on win32, '/' on posix.
char native_separator();

// Whether path names its place without the current directory.
//   win32: "C:..." (a drive), "\\..." or "/..." (the drive's root, a share).
//   posix: "/...".
bool is_absolute_path(const std::string& path);

// How the banner names the EMSDK variable: "%EMSDK%" on win32, "$EMSDK" on posix.
const char* sdk_variable_reference();

// Said after the SDK's download address: nothing on win32 (the banner's rule
// follows on the same line); on posix a line feed and the line naming the
// distribution's emscripten package, the usual answer there.
const char* sdk_install_hint();

// The command that sets the variable name to value in the user's shell.
//   win32: set PROJECT_PATH=C:\games\Dragon     posix: export PROJECT_PATH=/home/me/games/Dragon
std::string variable_setting(const std::string& name, const std::string& value);

// An example project folder for the usage text: C:\games\Dragon or /home/you/games/Dragon.
const char* example_project_folder();

}  // namespace zbx::app
