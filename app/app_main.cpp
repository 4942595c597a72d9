#include <cstdint>

#include "app/app_settings.h"
#include "app/compile_script.h"
#include "app/distribution.h"
#include "app/toolchain_setup.h"
#include "runtime/zbx.h"

namespace zbx::app {

namespace {

// The exit code as the system delivers it: an unsigned 32-bit number.
std::uint32_t exit_code_value(double exit_code) {
  if (!(exit_code >= 0) || exit_code >= 4294967296.0) return 0;
  return static_cast<std::uint32_t>(exit_code);
}

// A failed compile leaves the previous build's outputs in place; they must
// not be distributed as if they were new.
void report_failed_compile(std::uint32_t code) {
  RtString notice = RtString("Compilation failed with exit code ") + static_cast<std::int64_t>(code);
  notice.append_text(", nothing distributed\n");
  print_text(notice.c_str());
}

}  // namespace

int app_main() {
  Toolchain toolchain;
  prepare_toolchain(toolchain);

  RtString line;
  get_command_line(line);
  CompileRequest request;
  build_compile_request(request, line);
  RtString script_path;
  compile_script_path(script_path);
  write_compile_script(script_path, toolchain.sdk_folder, request.command);

  std::uint32_t code = exit_code_value(run_compile_script(script_path));
  if (code != 0) {
    report_failed_compile(code);
  } else {
    distribute_html5(request);
  }
  return static_cast<int>(static_cast<std::int32_t>(code));  // the entry ignores it
}

}  // namespace zbx::app
