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

// The window showing this process's console, found through a title no other
// window has: the console takes unique_title, after a wait of 40 ms for its
// window to show it the window with that title is looked up, and the old
// title comes back. Null when there is none; posix (and the browser) has no
// console window and answers at once, without the wait.
WindowHandle find_console_window(const char* unique_title);

// Console input and output code pages; posix answers 0 and leaves them untouched.
unsigned console_input_code_page();
unsigned console_output_code_page();
void set_console_input_code_page(unsigned page);
void set_console_output_code_page(unsigned page);

// Show the standard arrow cursor; nothing on posix.
void set_arrow_cursor();

}  // namespace zbx::platform
