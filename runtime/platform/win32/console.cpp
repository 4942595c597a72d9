/*
 * Wraps the console's title, code pages and cursor. The console's window is found through its
 * title, which is swapped for a unique one during the search and then put back.
 */
#include "runtime/platform/console.h"

#include <windows.h>

namespace zbx::platform {

std::string console_title() {
  char buffer[1024];
  DWORD n = GetConsoleTitleA(buffer, sizeof buffer);
  // A count that does not fit the 1024 bytes gives an empty title, as a failure's 0 does.
  return std::string(buffer, n < sizeof buffer ? n : 0);
}

void set_console_title(const char* title) { SetConsoleTitleA(title); }

WindowHandle find_window_by_title(const char* title) { return FindWindowA(nullptr, title); }

WindowHandle find_console_window(const char* unique_title) {
  const std::string saved = console_title();
  set_console_title(unique_title);
  Sleep(40);  // the console window takes a moment to show a new title
  WindowHandle window = find_window_by_title(unique_title);
  set_console_title(saved.c_str());
  return window;
}

unsigned console_input_code_page() { return GetConsoleCP(); }
unsigned console_output_code_page() { return GetConsoleOutputCP(); }
void set_console_input_code_page(unsigned page) { SetConsoleCP(page); }
void set_console_output_code_page(unsigned page) { SetConsoleOutputCP(page); }

void set_arrow_cursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

}  // namespace zbx::platform
