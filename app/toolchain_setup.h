// The first half of the build: prepare the environment in which the
// Emscripten SDK's tools run. Every setting is handed over through the
// process environment, which the compile script inherits. Nothing here stops
// the run; problems are reported as text and the build goes on.
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx::app {

// Where the SDK's download page is; shown when no SDK is found.
extern const char* const sdk_download_address;

// The values the compile script needs from this half.
struct Toolchain {
  RtString tool_folder;  // the executable's folder, '/' separated, no trailing slash
  RtString config_file;  // platform_info("APPDATA") + "/zbx_emscripten.conf"
  RtString sdk_folder;   // EMSDK, or the platform's default when EMSDK was empty
};

// The folder above tool_folder ('/' separated): the text before the last
// slash when that slash is past position 0, else tool_folder + "/..".
//   "C:/pyrolan" -> "C:"     "/opt/zbx/bin" -> "/opt/zbx"     "tools" -> "tools/.."
RtString& tool_folder_parent(RtString& out, const RtString& tool_folder);

// Whether to warn that the SDK's 64-bit compiler will not run. Windows sets
// PROCESSOR_ARCHITEW6432 only for a 32-bit process on 64-bit Windows; a 64-bit
// process never sees it and is itself the proof of a 64-bit system.
bool needs_32_bit_warning(bool process_is_64_bit, const RtString& wow64_architecture);

// The two warning lines, on standard error.
void print_32_bit_warning();

// Run the steps in order: tool folder, the two 32-bit warnings when
// needs_32_bit_warning says so, ZBX_JS_ROOT (the parent in
// native form), the first-start texts and the template copy when the
// configuration file is missing, EMSDK defaulted, the banner when the SDK
// folder is not a directory, EM_CONFIG, and NODE_PATH when it is unset and
// the system keeps the SDK's Node.js modules (system_node_modules_folder).
// Fills out.
void prepare_toolchain(Toolchain& out);

}  // namespace zbx::app
