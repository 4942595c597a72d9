#include "app/compile_script.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/app_values.h"
#include "app/build_script.h"
#include "runtime/zbx.h"

namespace zbx::app {

namespace {

const int script_channel = 1;

void drop_tool_path(StringArray& arguments) {
  if (arguments.size1 < 1) return;
  if (find(element(arguments, 0), tool_file_name(), 0) >= 0) remove_first(arguments);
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
  out.assign_text(compiler_call());
  for (std::int32_t k = 0; k < arguments.size1; ++k) {
    std::string argument = element(arguments, k).c_str();
    std::string name = "ZBX_ARG_" + std::to_string(k + 1);
    std::string value;
    std::string reference;
    if (argument_by_variable(argument, name, value, reference)) {
      set_variable(name.c_str(), RtString(value.c_str()));  // the script inherits it
      out.append_text(reference.c_str());
    } else {
      out.append_text(quote_script_argument(argument).c_str());
    }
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

RtString& media_argument(RtString& out, const Project& project) {
  out.assign_text("");
  change_dir(project.app_folder);  // reports error 3 itself when it fails
  RtString folder = project.app_folder + "/Media";
  if (dir_exists(folder)) {
    out.assign_text("--preload-file \"Media\"");
  } else {
    RtString notice("Can't find dir: ");
    notice.append(folder);
    notice.append_char('\n');
    print_text(notice.c_str());
    print_text("The project has no Media folder: the page gets no data package.\n");
  }
  return out;
}

void build_compile_request(CompileRequest& request, const Project& project,
                           const RtString& command_line_text) {
  request.project_name = project.name;
  request.requested_output_name.assign_text("");
  request.output_name.assign_text("");
  StringArray arguments;
  split_arguments(arguments, command_line_text);
  drop_tool_path(arguments);
  rewrite_output_name(arguments, request);
  join_for_script(request.command, arguments);
  RtString media;
  request.command.append(media_argument(media, project));
  release_array(arguments);
}

// FNV-1a (64 bits) over what names the project's .app folder.
std::string project_folder_key(const Project& project) {
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](const unsigned char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  std::uint64_t id[2];
  if (path_identity(project.app_folder.c_str(), id)) {
    for (std::uint64_t part : id) {
      unsigned char bytes[8];
      for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(part >> (8 * i));
      mix(bytes, sizeof bytes);
    }
  } else {
    mix(reinterpret_cast<const unsigned char*>(project.app_folder.c_str()),
        static_cast<std::size_t>(project.app_folder.length()));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

RtString& compile_script_path(RtString& out, const Project& project) {
  RtString temp;
  if (script_folder_from_temp_variable()) temp = variable("TEMP");
  if (temp.empty()) {  // the runtime's own temporary folder, private on posix
    RtString key("TEMP");
    platform_info(temp, key);
  }
  RtString folder;
  folder_with_slashes(folder, temp);
  folder.append_text("/zembrix/");
  folder.append_text(project_folder_key(project).c_str());
  to_native(out, folder);
  out.append_char(native_separator());
  out.append_text(compile_script_name());
  return out;
}

bool write_compile_script(const RtString& script_path, const RtString& sdk_folder, const RtString& command) {
  std::string lines[5];
  compile_script_prologue(sdk_folder.c_str(), lines);
  lines[4] = command.c_str();
  // Only in a folder of our own: where another user can write, they could
  // swap the script between its writing and its start. An existing folder is
  // no error unless others can use it.
  std::string path = script_path.c_str();
  const std::string folder_text = path.substr(0, path.find_last_of(native_separator()));
  RtString folder(folder_text.c_str());
  RtString zembrix(folder_text.substr(0, folder_text.find_last_of(native_separator()))
                       .c_str());  // the project's folder's parent
  if (!create_private_dir(zembrix) || !create_private_dir(folder)) {
    raise_error(kErrorNoSuchFile);
    return false;
  }
  // Never through a link or into a pipe; error 3 is printed, the caller says what it means.
  if (!open_channel_own(script_channel, script_path)) return false;
  RtFile& script = *channel_file(script_channel);  // written directly: a failed line is no fatal end
  for (const std::string& line : lines) {
    const std::string text = line + compile_script_line_end();
    if (!script.write(text.data(), static_cast<std::int32_t>(text.size()))) {
      // A full disk: the same notices as a script that cannot be created,
      // and no half script left behind.
      close_channel(script_channel);
      remove_path(script_path);
      raise_error(kErrorNoSuchFile);
      return false;
    }
  }
  close_channel(script_channel);
  return true;
}

CompileRun run_compile_script(const RtString& script_path) {
  RtString command(script_run_command(script_path.c_str()).c_str());
  double exit_code = 0;
  double started = run_process(command, 1, 0, exit_code);
  CompileRun run;
  run.started = started != 0;
  run.status_known = started > 0;
  if (exit_code >= 0 && exit_code < 4294967296.0) run.exit_code = static_cast<std::uint32_t>(exit_code);
  return run;
}

}  // namespace zbx::app
