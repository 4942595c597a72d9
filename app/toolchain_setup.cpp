/*
 * Sets the environment variables and the configuration file that the Emscripten tools read, and
 * returns the folders it settled on in a Toolchain. prepare_toolchain drives the helpers: the tool
 * folder comes first because both the parent folder and the template's path derive from it, and
 * the configuration path must be complete before the first-start copy uses it. The helpers pass no
 * failure back, so a missing SDK folder only puts a banner in the output and the remaining steps
 * still run.
 */
#include "app/toolchain_setup.h"

#include <string>

#include "app/app_values.h"
#include "app/build_script.h"
#include "runtime/zbx.h"

namespace zbx::app {

const char* const sdk_download_address = "https://emscripten.org/docs/getting_started/downloads.html";

namespace {

const char* const banner_rule = "-----------------------------------------\n";

void install_configuration_on_first_start(const Toolchain& toolchain) {
  // An existing file is left alone, so edits to it survive and a newer template has no effect
  // until the file is deleted.
  if (file_exists(toolchain.config_file)) return;
  print_text("First start of Emscripten compiler!\n");
  print_text("This will really take a long time. Go get some coffee.\n");
  RtString source(toolchain.tool_folder);
  source.append_text("/emscripten.conf");
  copy_file(source, toolchain.config_file);  // a failure reports itself
}

void choose_sdk_folder(Toolchain& toolchain) {
  toolchain.sdk_folder = variable("EMSDK");
  if (!toolchain.sdk_folder.empty()) return;
  toolchain.sdk_folder.assign_text(default_sdk_folder().c_str());
  // The default must reach the environment as well: on win32 the script's prologue writes %EMSDK%
  // in place of a folder with non-ASCII characters.
  set_variable("EMSDK", toolchain.sdk_folder);
}

void show_missing_sdk_banner(const RtString& sdk_folder) {
  print_text(banner_rule);
  RtString reference(sdk_variable_reference());
  reference.append_text(" is set, or SDK is not installed or can't be found at:\n");
  print_text(reference.c_str());
  RtString line(sdk_folder);
  line.append_char('\n');
  print_text(line.c_str());
  RtString address("Get and install the (prebuilt) SDK from: ");
  address.append_text(sdk_download_address);
  address.append_text(sdk_install_hint());
  print_text(address.c_str());  // win32: no line end, the closing rule follows on this line
  print_text("-----------------------------------------\n\n");
}

// Debian's emscripten runs tools that need Debian's Node.js modules (acorn);
// without NODE_PATH they stop with a stack trace.
void point_node_at_system_modules() {
  RtString folder(system_node_modules_folder());
  // An empty folder name, as on win32, means there is nothing to point at; a NODE_PATH already set
  // is kept.
  if (folder.empty() || !variable("NODE_PATH").empty()) return;
  if (dir_exists(folder + "/acorn")) set_variable("NODE_PATH", folder);
}

}  // namespace

bool needs_32_bit_warning(bool process_is_64_bit, const RtString& wow64_architecture) {
  return !process_is_64_bit && wow64_architecture.empty();
}

void print_32_bit_warning() {
  print_error_text("This Emscripten uses a 64 bit Clang version\n");
  print_error_text("You seem to have a 32 bit Windows :(\n");
}

RtString& tool_folder_parent(RtString& out, const RtString& tool_folder) {
  std::int32_t slash = find_last(tool_folder, "/", -1);
  if (slash > 0) {
    out.assign_bytes(tool_folder.data(), slash);
  } else {
    // For "/pyrolan" the slash is at 0 and cutting there would leave an empty text, so the result
    // is "/pyrolan/..".
    out.assign(tool_folder);
    out.append_text("/..");
  }
  return out;
}

void prepare_toolchain(Toolchain& out) {
  // Read from the current directory, so the process must already be in the executable's folder
  // when this runs.
  drop_trailing_slashes(current_dir(out.tool_folder));
  RtString parent;
  tool_folder_parent(parent, out.tool_folder);
  if (needs_32_bit_warning(sizeof(void*) == 8, variable("PROCESSOR_ARCHITEW6432"))) print_32_bit_warning();
  RtString native_parent;
  set_variable("ZBX_JS_ROOT", to_native(native_parent, parent));

  RtString key("APPDATA");
  platform_info(out.config_file, key);
  out.config_file.append_text("/zbx_emscripten.conf");
  install_configuration_on_first_start(out);

  choose_sdk_folder(out);
  if (!dir_exists(out.sdk_folder)) show_missing_sdk_banner(out.sdk_folder);
  set_variable("EM_CONFIG", out.config_file);
  point_node_at_system_modules();
}

}  // namespace zbx::app
