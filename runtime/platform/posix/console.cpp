#include "runtime/platform/console.h"

// A POSIX terminal has no window of its own, no code pages and no cursor to set.
namespace zbx::platform {

std::string console_title() { return std::string(); }
void set_console_title(const char*) {}
WindowHandle find_window_by_title(const char*) { return nullptr; }
WindowHandle find_console_window(const char*) { return nullptr; }
unsigned console_input_code_page() { return 0; }
unsigned console_output_code_page() { return 0; }
void set_console_input_code_page(unsigned) {}
void set_console_output_code_page(unsigned) {}
void set_arrow_cursor() {}

}  // namespace zbx::platform
