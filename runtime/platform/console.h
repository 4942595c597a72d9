// The console: its title, its window, its code pages and the mouse cursor.
#pragma once

#include <string>

#include "runtime/platform/native_handle.h"

namespace zbx::platform {

// The console title (up to 1024 characters); empty when there is none.
std::string console_title();

// Set the console title; posix has no title to set.
void set_console_title(const char* title);

// The top-level window with exactly this title, of any class; null when none.
WindowHandle find_window_by_title(const char* title);

// Console input and output code pages; posix answers 0 and leaves them untouched.
unsigned console_input_code_page();
unsigned console_output_code_page();
void set_console_input_code_page(unsigned page);
void set_console_output_code_page(unsigned page);

// Show the standard arrow cursor; nothing on posix.
void set_arrow_cursor();

}  // namespace zbx::platform
