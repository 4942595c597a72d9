// Drives the error state from a real process for the process tests.
//   error_state_probe assert    a failed assertion inside the running program
//   error_state_probe lines     echo each read_line result as "<length>:<text>|"
//                               until the empty text; then "done"
//   error_state_probe returns   the main routine returns 7
//   error_state_probe tool_end  asks for end code 3, then fails an assertion
#include <cstdio>
#include <cstring>

#include "runtime/core/console_io.h"
#include "runtime/core/error_state.h"
#include "runtime/program/program_entry.h"
#include "runtime/program/runtime_lifecycle.h"

namespace {

const char* g_mode = "";

void settings() { zbx::program_name().assign_text("error_state_probe"); }

int probe_main() {
  if (std::strcmp(g_mode, "assert") == 0) {
    zbx::print_text("before\n");
    zbx::assert_value(0);
    zbx::print_text("after the assertion\n");  // must never appear
    return 0;
  }
  if (std::strcmp(g_mode, "lines") == 0) {
    zbx::RtString line;
    for (;;) {
      zbx::read_line(line);
      if (line.empty()) break;
      std::printf("%d:", static_cast<int>(line.length()));
      std::fwrite(line.data(), 1, static_cast<std::size_t>(line.length()), stdout);
      std::printf("|\n");
    }
    zbx::print_text("done\n");
    return 0;
  }
  if (std::strcmp(g_mode, "returns") == 0) return 7;
  if (std::strcmp(g_mode, "tool_end") == 0) {
    zbx::set_end_exit_code(3);
    zbx::assert_value(0);
    return 0;
  }
  zbx::print_text("unknown mode\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_mode = argv[1];
  return zbx::program_entry(argc, argv, {settings, probe_main, nullptr});
}
