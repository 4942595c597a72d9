#include "app/distribution.h"

#include <cstdint>

#include "app/app_values.h"
#include "runtime/zbx.h"

namespace zbx::app {

const char* const dummy_page_text =
    "<html><body>This is a dummy file. You want that in distribute/HTML5</body></html>";

namespace {

const int page_channel = 1;

// A distributed file waits under destination + fresh_suffix until every copy
// is complete; the file it replaces waits under destination + previous_suffix
// until its successor is in place. (project.h counts these in its longest path.)
const char* const fresh_suffix = ".new";
const char* const previous_suffix = ".old";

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

void remove_if_present(const RtString& path) {
  if (file_exists(path)) remove_path(path);
}

void say_not_distributed(const char* why, const RtString& path) {
  RtString text("Nothing distributed: ");
  text.append_text(why);
  text.append(path);
  print_line(text);
}

// One file of the release: where it comes from and where it goes.
struct Placement {
  RtString source;
  RtString destination;
  bool produced;  // this compile wrote the source
};

bool copy_is_complete(const Placement& file) {
  RtString fresh = file.destination + fresh_suffix;
  copy_file(file.source, fresh);  // a copy that fails reports itself
  return file_exists(fresh) && file_length(fresh) == file_length(file.source);
}

// Rename the complete copy over the destination; when that fails the
// previous file is put back.
bool swap_into_place(const Placement& file) {
  RtString fresh = file.destination + fresh_suffix;
  RtString previous = file.destination + previous_suffix;
  remove_if_present(previous);
  bool had_previous = file_exists(file.destination);
  if (had_previous) rename_file(file.destination, previous);
  if (file_exists(file.destination)) return false;  // the previous one could not step aside
  rename_file(fresh, file.destination);
  if (file_exists(file.destination) && !file_exists(fresh)) {
    remove_if_present(previous);
    return true;
  }
  if (had_previous) rename_file(previous, file.destination);
  return false;
}

// The driver wrote this file where it is distributed (-o named the release's
// own page): it is in place already, and copying it onto itself would lose it.
bool in_place(const Placement& file) { return same_file(file.source, file.destination); }

bool place_release(Placement (&files)[4]) {
  bool placed[4];
  for (int i = 0; i < 4; ++i) placed[i] = files[i].produced && in_place(files[i]);
  for (int i = 0; i < 4; ++i) {
    const Placement& file = files[i];
    if (file.produced && !placed[i] && !copy_is_complete(file)) {
      for (const Placement& other : files) remove_if_present(other.destination + fresh_suffix);
      RtString text("The release was not changed: ");
      text.append(file.source);
      text.append_text(" could not be copied to ");
      text.append(file.destination);
      print_line(text);
      return false;
    }
  }
  for (int i = 0; i < 4; ++i) {
    const Placement& file = files[i];
    if (placed[i]) continue;
    if (file.produced && !swap_into_place(file)) {
      say_not_distributed("the release could not be put in place at ", file.destination);
      return false;
    }
    if (!file.produced) remove_if_present(file.destination);  // a previous build's, not this one's
  }
  return true;
}

}  // namespace

bool names_a_page(const CompileRequest& request) {
  RtString lower;
  lower_copy(lower, request.output_name);
  std::int32_t n = lower.length();
  return n > 5 && find(lower, ".html", n - 5) == n - 5;
}

BuildOutputs build_outputs(const CompileRequest& request) {
  BuildOutputs outputs;
  replace_all(outputs.page, request.output_name, RtString("\\"), RtString("/"));
  RtString base(outputs.page);
  if (base.length() >= 4) base.truncate(base.length() - 4);  // "Game.html" keeps "Game."
  outputs.script = base + "js";
  outputs.data = base + "data";
  outputs.code = base + "wasm";
  return outputs;
}

bool remove_previous_outputs(const CompileRequest& request) {
  if (!names_a_page(request)) return true;
  BuildOutputs outputs = build_outputs(request);
  for (const RtString* path : {&outputs.page, &outputs.script, &outputs.data, &outputs.code}) {
    remove_if_present(*path);
    if (file_exists(*path)) {
      RtString text("Nothing compiled: the previous build's ");
      text.append(*path);
      text.append_text(" cannot be removed, and it would be taken for this build's");
      print_line(text);
      return false;
    }
  }
  return true;
}

bool distribute_html5(const CompileRequest& request, const Project& project) {
  if (!names_a_page(request)) {
    say_not_distributed("-o names no .html page (give the driver -o output.html): ", request.output_name);
    return false;
  }
  BuildOutputs outputs = build_outputs(request);
  for (const RtString* path : {&outputs.page, &outputs.script}) {
    if (!file_exists(*path)) {
      say_not_distributed("the driver ended without error but did not write ", *path);
      return false;
    }
  }
  RtString notice("distribute HTML5 to: ");
  notice.append(project.target);
  print_line(notice);

  create_dir(project.folder + "/distribute");
  create_dir(project.target);
  if (dummy_page_is_wanted(request)) write_dummy_page(request.requested_output_name);

  RtString destination = project.target + "/";
  destination.append(project.name);
  Placement files[4] = {
      {outputs.page, destination + ".html", true},
      {outputs.script, destination + ".js", true},
      {outputs.data, destination + ".data", file_exists(outputs.data)},
      {outputs.code, destination + ".wasm", file_exists(outputs.code)},
  };
  const bool page_in_place = in_place(files[0]);
  if (!place_release(files)) return false;
  if (!page_in_place) remove_path(outputs.page);  // the page moves; the others stay with the driver
  return true;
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
