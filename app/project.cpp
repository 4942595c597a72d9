#include "app/project.h"

#include <string>

#include "app/app_values.h"
#include "app/build_script.h"
#include "runtime/zbx.h"

namespace zbx::app {

namespace {

// A distributed file's longest name: the page, data or code ("x.html",
// "x.data", "x.wasm") while it waits under its temporary name.
const char* const longest_file_suffix = ".html.old";

void report_missing_variable(const char* name, const char* meaning, const std::string& example) {
  RtString text(name);
  text.append_text(" is not set: ");
  text.append_text(meaning);
  text.append_text(". For example:\n  ");
  text.append_text(variable_setting(name, example).c_str());
  print_line(text);
}

bool variables_are_set(const RtString& path, const RtString& name) {
  std::string folder = example_project_folder();
  if (path.empty()) {
    report_missing_variable("PROJECT_PATH",
                            "set it to the project folder, the one that holds <PROJECT_NAME>.app", folder);
  }
  if (name.empty()) {
    // The example name is the last part of the example folder: "C:\games\Dragon" gives "Dragon".
    // Were there no separator, npos + 1 would wrap to 0 and the whole text would serve as the
    // name.
    report_missing_variable(
        "PROJECT_NAME", "set it to the project's name; its sources are in <PROJECT_PATH>/<PROJECT_NAME>.app",
        folder.substr(folder.find_last_of("/\\") + 1));
  }
  // Each variable was reported on its own above, so a user who set neither sees both messages in
  // one run.
  if (path.empty() || name.empty()) {
    print_text("Nothing compiled (pyrolan --help shows how a project is laid out).\n");
    return false;
  }
  return true;
}

// PROJECT_PATH with slashes, made absolute, without trailing slashes.
RtString absolute_folder(const RtString& path, const RtString& start_folder) {
  RtString slashed;
  replace_all(slashed, path, RtString("\\"), RtString("/"));
  RtString folder;
  // Only a relative path gets start_folder in front: "games\Dragon" started from "/home/me"
  // becomes "/home/me/games/Dragon".
  if (!is_absolute_path(slashed.c_str())) {
    folder_with_slashes(folder, start_folder);
    folder.append_char('/');
  }
  folder.append(slashed);
  return drop_trailing_slashes(folder);
}

bool paths_fit(const Project& project) {
  RtString longest = longest_project_path(project);
  RtString media = project.app_folder + "/Media";
  if (media.length() > longest.length()) longest = media;
  // Exactly 1023 characters still pass. The name "Dragon" adds 33 to the folder
  // ("/distribute/HTML5", "/", the name, ".html.old"), so its folder may have up to 990.
  if (longest.length() <= max_path_characters) return true;
  RtString text("The project's paths are too long: ");
  text.append(longest);
  text.append_text(" would have ");
  text = text + longest.length();
  text.append_text(" characters, and a path may have at most ");
  text = text + max_path_characters;
  text.append_text(". Nothing compiled.");
  print_line(text);
  return false;
}

bool app_folder_exists(const Project& project) {
  if (dir_exists(project.app_folder)) return true;
  // The build runs in that folder: the runtime's own notice for the failed
  // change comes first, then what it means here (as for a missing Media folder).
  RtString saved;
  current_dir(saved);
  if (change_dir(project.app_folder) != 0) change_dir(saved);  // it came after all: stay where we were
  RtString text("The project's folder ");
  text.append(project.app_folder);
  text.append_text(
      " does not exist: it holds the sources and the Media folder (<PROJECT_PATH>/<PROJECT_NAME>.app). "
      "Nothing compiled.");
  print_line(text);
  return false;
}

}  // namespace

RtString longest_project_path(const Project& project) {
  RtString path = project.target + "/";
  path.append(project.name);
  path.append_text(longest_file_suffix);
  return path;
}

bool find_project(Project& out, const RtString& start_folder) {
  RtString path = variable("PROJECT_PATH");
  out.name = variable("PROJECT_NAME");
  // This has to come before the paths are built: an empty name would turn the app folder into
  // "<folder>/.app".
  if (!variables_are_set(path, out.name)) return false;
  out.folder = absolute_folder(path, start_folder);
  out.app_folder = out.folder + "/";
  out.app_folder.append(out.name);
  out.app_folder.append_text(".app");
  out.target = out.folder + "/distribute/HTML5";
  // Length is tested first because the file calls treat an overlong path as missing; the other
  // order would blame a folder that may well exist.
  return paths_fit(out) && app_folder_exists(out);
}

}  // namespace zbx::app
