#include "app/distribution.h"

#include "app/app_values.h"

#include "runtime/zbx.h"

namespace zbx::app {

const char* const dummy_page_text =
    "<html><body>This is a dummy file. You want that in distribute/HTML5</body></html>";

namespace {

const int page_channel = 1;

void write_dummy_page(const RtString& requested_output_name) {
  if (!open_channel(page_channel, requested_output_name, 0)) return;  // error 3 is printed; go on
  channel_write_text(page_channel, RtString(dummy_page_text));
  close_channel(page_channel);
}

// The dummy page goes under the requested name only when that is not the
// driver's own page: a name without "output.html" was not rewritten, and a
// project named "output" is rewritten to the same file (ignoring case, as
// Windows names do).
bool dummy_page_is_wanted(const CompileRequest& request) {
  if (find(request.requested_output_name, "output.html", 0) < 0) return false;
  RtString requested;
  RtString produced;
  lower_copy(requested, request.requested_output_name);
  lower_copy(produced, request.output_name);
  return requested != produced;
}

}  // namespace

void distribute_html5(const CompileRequest& request) {
  RtString folder;
  folder_with_slashes(folder, variable("PROJECT_PATH"));
  RtString target = folder + "/distribute/HTML5";
  RtString notice("distribute HTML5 to: ");
  notice.append(target);
  notice.append_char('\n');
  print_text(notice.c_str());
  RtString output_name;
  replace_all(output_name, request.output_name, RtString("\\"), RtString("/"));

  create_dir(folder + "/distribute");
  create_dir(target);
  if (dummy_page_is_wanted(request)) write_dummy_page(request.requested_output_name);

  RtString destination = target + "/";
  destination.append(request.project_name);
  RtString page = destination + ".html";
  copy_file(output_name, page);
  // The page moves: it goes only once its copy is there (a failed copy reports
  // error 3, or deletes a half-written destination).
  if (error_code() == 0 && file_exists(page)) remove_path(output_name);

  RtString base(output_name);
  if (base.length() >= 4) base.truncate(base.length() - 4);  // "Game.html" keeps "Game."
  copy_file(base + "data", destination + ".data");
  copy_file(base + "js", destination + ".js");
  // A current driver puts the compiled code beside the script; the page cannot start without it.
  RtString wasm = base + "wasm";
  if (file_exists(wasm)) copy_file(wasm, destination + ".wasm");
}

void collect_files_recursive(const RtString& folder, StringArray& list) {
  RtString saved;
  current_dir(saved);
  if (change_dir(folder) == 0) return;
  StringArray entries;
  double counts = list_directory(RtString("*.*"), entries);
  std::int32_t directories = static_cast<std::int32_t>(counts / 65536);
  for (std::int32_t i = 0; i < entries.size1; ++i) {
    const RtString& name = element(entries, i);
    RtString path = folder + "/";
    path.append(name);
    if (i >= directories) {
      append_string(list, path);
    } else if (name != "." && name != "..") {
      collect_files_recursive(path, list);
    }
  }
  release_array(entries);
  change_dir(saved);
}

}  // namespace zbx::app
