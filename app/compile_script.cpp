#include "app/compile_script.h"

#include "app/app_values.h"

#include <string>

#include "runtime/core/path_separators.h"
#include "runtime/platform/build_script.h"
#include "runtime/platform/system_paths.h"
#include "runtime/zbx.h"

namespace zbx::app {

namespace {

const int script_channel = 1;

void drop_tool_path(StringArray& arguments) {
  if (arguments.size1 < 1) return;
  if (find(element(arguments, 0), platform::tool_file_name(), 0) >= 0) remove_first(arguments);
}

// The last "-o" decides.
void rewrite_output_name(StringArray& arguments, CompileRequest& request) {
  RtString page(request.project_name);
  page.append_text(".html");
  for (std::int32_t k = 1; k < arguments.size1; ++k) {
    if (element(arguments, k - 1) != "-o") continue;
    RtString& name = element(arguments, k);
    request.requested_output_name = name;
    replace_all(request.output_name, name, RtString("output.html"), page);
    name = request.output_name;
  }
}

void join_for_script(RtString& out, StringArray& arguments) {
  out.assign_text(platform::compiler_call());
  for (std::int32_t k = 0; k < arguments.size1; ++k) {
    std::string quoted = platform::quote_script_argument(element(arguments, k).c_str());
    out.append_text(quoted.c_str());
    out.append_char(' ');
  }
}

}  // namespace

std::int32_t split_arguments(StringArray& out, const RtString& line) {
  release_array(out);
  std::int32_t end = line.length() < max_split_characters + 1 ? line.length() : max_split_characters + 1;
  RtString word;
  bool in_quotes = false;
  for (std::int32_t i = 0; i < end; ++i) {
    char c = line[i];
    if (c == '"') {
      in_quotes = !in_quotes;
    } else if ((c == ' ' || c == '\t') && !in_quotes) {
      append_string(out, word);  // an empty word too: two blanks give an empty argument
      word.assign_text("");
    } else {
      word.append_char(c);
    }
  }
  if (!word.empty()) append_string(out, word);
  return out.size1;
}

RtString& media_argument(RtString& out) {
  out.assign_text("");
  RtString project_path = variable("PROJECT_PATH");
  if (project_path.empty()) return out;
  RtString folder;
  folder_with_slashes(folder, project_path);
  folder.append_char('/');
  folder.append(variable("PROJECT_NAME"));
  folder.append_text(".app");
  change_dir(folder);  // reports error 3 itself when it fails
  folder.append_text("/Media");
  if (dir_exists(folder)) {
    out.assign_text("--preload-file \"Media\"");
  } else {
    RtString notice("Can't find dir: ");
    notice.append(folder);
    notice.append_char('\n');
    print_text(notice.c_str());
  }
  return out;
}

void build_compile_request(CompileRequest& request, const RtString& command_line_text) {
  request.project_name = variable("PROJECT_NAME");
  request.requested_output_name.assign_text("");
  request.output_name.assign_text("");
  StringArray arguments;
  split_arguments(arguments, command_line_text);
  drop_tool_path(arguments);
  rewrite_output_name(arguments, request);
  join_for_script(request.command, arguments);
  RtString media;
  request.command.append(media_argument(media));
  release_array(arguments);
}

RtString& compile_script_path(RtString& out) {
  RtString temp;
  if (platform::script_folder_from_temp_variable()) temp = variable("TEMP");
  if (temp.empty()) {  // the runtime's own temporary folder, private on posix
    RtString key("TEMP");
    platform_info(temp, key);
  }
  RtString folder;
  folder_with_slashes(folder, temp);
  folder.append_text("/zembrix");
  RtString native(to_native_separators(folder.c_str()).c_str());
  create_dir(native);  // an existing folder is no error
  out.assign(native);
  out.append_char(platform::native_separator());
  out.append_text(platform::compile_script_name());
  return out;
}

void write_compile_script(const RtString& script_path, const RtString& sdk_folder, const RtString& command) {
  std::string lines[5];
  platform::compile_script_prologue(sdk_folder.c_str(), lines);
  lines[4] = command.c_str();
  open_channel(script_channel, script_path, 0);
  for (const std::string& line : lines) {
    // A script that could not be created fails here, fatally, at the first line.
    channel_write_text(script_channel, RtString((line + platform::compile_script_line_end()).c_str()));
  }
  close_channel(script_channel);
}

double run_compile_script(const RtString& script_path) {
  RtString command(platform::script_run_command(script_path.c_str()).c_str());
  double exit_code = 0;
  run_process(command, 1, 0, exit_code);
  return exit_code;
}

}  // namespace zbx::app
