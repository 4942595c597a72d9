// What the HTML5 build tool needs to know about the system's command
// interpreter: the compile script's name and language, how an argument is
// quoted for it, how it is run, and where an SDK lives by default.
#pragma once

#include <string>

namespace zbx::platform {

// The compile script's file name: "compile_html5.bat" on win32, "compile_html5.sh" on posix.
const char* compile_script_name();

// The end of every script line: "\r\n" on win32, "\n" on posix.
const char* compile_script_line_end();

// The four lines that set the SDK up, without line ends, for sdk_folder (native form).
//   win32: @echo off | set EMSDK=<sdk> | set PATH=%EMSDK%;%PATH% | call emsdk_env.bat >NUL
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

// The command line that runs the script at script_path (native form).
//   win32: the path (in double quotes when it holds a blank). posix: /bin/sh and the quoted path.
std::string script_run_command(const std::string& script_path);

// The tool's own file name as it shows in its first argument: "pyrolan.exe" or "pyrolan".
const char* tool_file_name();

// The SDK folder when EMSDK is empty or unset (native form).
//   win32: C:\Program Files\Emscripten. posix: the folder of the first em++ on PATH,
//   else $HOME/emsdk.
std::string default_sdk_folder();

// Whether the script folder is taken from the TEMP variable (win32) rather than
// from the runtime's temporary folder (posix, where TEMP means nothing to the system).
bool script_folder_from_temp_variable();

}  // namespace zbx::platform
