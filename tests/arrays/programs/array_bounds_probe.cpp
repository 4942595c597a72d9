// Drives the array failures from a real process for the process tests.
//   array_bounds_probe number 12     element 12 of 10 numbers
//   array_bounds_probe number -11    element -11 of 10 numbers
//   array_bounds_probe grid          element (0, 4) of a 3 x 4 number array
//   array_bounds_probe strings       remove_first of an empty string array
//   array_bounds_probe append2d      append_string to a 2 x 2 string array
// Every mode prints "before" first; "after" must never appear.
#include <cstdlib>
#include <cstring>

#include "runtime/arrays/array_operations.h"
#include "runtime/arrays/rt_array.h"
#include "runtime/core/console_io.h"
#include "runtime/core/error_state.h"
#include "runtime/program/program_entry.h"

namespace {

const char* g_mode = "";
const char* g_value = "0";

void settings() { zbx::program_name().assign_text("array_bounds_probe"); }

int probe_main() {
  zbx::print_text("before\n");
  if (std::strcmp(g_mode, "number") == 0) {
    zbx::NumberArray a;
    zbx::dimension(a, 10);
    zbx::element(a, std::atoi(g_value)) = 1;
  } else if (std::strcmp(g_mode, "grid") == 0) {
    zbx::NumberArray a;
    zbx::dimension(a, 3, 4);
    zbx::element(a, 0, 4) = 1;
  } else if (std::strcmp(g_mode, "strings") == 0) {
    zbx::StringArray s;
    zbx::remove_first(s);
  } else if (std::strcmp(g_mode, "append2d") == 0) {
    zbx::StringArray s;
    zbx::redimension_keep(s, 2, 2);
    zbx::append_string(s, zbx::RtString("x"));
  } else {
    zbx::print_text("unknown mode\n");
    return 0;
  }
  zbx::print_text("after\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_mode = argv[1];
  if (argc > 2) g_value = argv[2];
  return zbx::program_entry(argc, argv, {settings, probe_main, nullptr});
}
