// The second half of the build, part one: the driver's command from the
// tool's own command line, the compile script that sets the SDK up and runs
// it, and running that script.
#pragma once

#include <cstdint>
#include <string>

#include "app/project.h"
#include "runtime/arrays/rt_array.h"
#include "runtime/text/rt_string.h"

namespace zbx::app {

// Only this many characters after the first are ever split.
constexpr std::int32_t max_split_characters = 8000;

// The longest command line pyrolan passes on whole; a longer one is refused.
constexpr std::int32_t max_command_line_characters = max_split_characters + 1;

// Split line into out (a one-dimensional string array, emptied first): blanks
// and tabs outside double quotes end a word, also an empty one; the quotes are
// dropped; a non-empty last word is kept. Only the first 8001 characters count.
// Returns the number of arguments.
//   "a  \"b c\""  ->  {"a", "", "b c"}
std::int32_t split_arguments(StringArray& out, const RtString& line);

// The compile request: the driver's command and the names around it.
struct CompileRequest {
  RtString project_name;           // PROJECT_NAME (empty when unset)
  RtString requested_output_name;  // the argument after the last "-o", as given
  RtString output_name;            // the same with "output.html" turned into the project's page
  RtString command;                // the script's last line
};

// The media option for the driver, after making the project's ".app" folder
// the current directory: "--preload-file \"Media\"" when its Media folder
// exists; otherwise "Can't find dir: <path>" and what that means are printed
// and out is empty.
RtString& media_argument(RtString& out, const Project& project);

// Fill request from the tool's command line: split it, drop the tool's own
// path when the first argument names the tool, rewrite the "-o" name, quote
// each argument for the script's interpreter, append the media argument.
void build_compile_request(CompileRequest& request, const Project& project,
                           const RtString& command_line_text);

// The script's path (native form): the temporary folder's "zembrix" folder,
// the project's own folder in it and the script's name, so two builds of
// two projects never write the same script:
//   <temp>/zembrix/<16 hexadecimal digits>/compile_html5.sh
// The digits come from the identity of the project's .app folder (the same
// for every spelling of it), or, when the system gives none, from its path.
RtString& compile_script_path(RtString& out, const Project& project);

// Those 16 digits for project.
std::string project_folder_key(const Project& project);

// Write the five-line script through file channel 1, creating its folder when
// missing. False, after error 3, when the folder cannot be had or others can
// use it (so nobody can swap the script), or when the script cannot be
// created (a link or a special file is never written), or when a line cannot
// be written (a full disk: the part written is deleted).
bool write_compile_script(const RtString& script_path, const RtString& sdk_folder, const RtString& command);

// How the script's run went.
struct CompileRun {
  bool started = false;         // the script was started
  bool status_known = false;    // and its exit code could be had
  std::uint32_t exit_code = 0;  // read as an unsigned 32-bit number
};

// Run the script and wait for it.
CompileRun run_compile_script(const RtString& script_path);

}  // namespace zbx::app
