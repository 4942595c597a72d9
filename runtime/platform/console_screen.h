// The console's screen: clearing it, its size and its text colours.
#pragma once

namespace zbx::platform {

struct ScreenCalls {
  // Clear the console through the command interpreter; the command's result.
  //   win32: system("cls"). posix: system("clear").
  int (*clear)();
  // The console's maximum window width in columns and the rows of its visible
  // window; false when standard output is no console.
  //   win32: GetConsoleScreenBufferInfo (dwMaximumWindowSize.X, srWindow's rows).
  //   posix: TIOCGWINSZ of standard output.
  bool (*size)(int* columns, int* rows);
  // Set the text attribute: bits 0-3 the foreground, 4-7 the background, each
  // of 1 blue, 2 green, 4 red, 8 bright. Non-zero on success; 0 when standard
  // output is no console, and nothing is written then.
  //   win32: SetConsoleTextAttribute.
  //   posix: the ANSI sequence of the two colours; the terminal's own colours
  //          come back when the process ends.
  int (*set_attribute)(unsigned attribute);
};

// The table in use; constant-initialised with the system's calls.
ScreenCalls& screen_calls() noexcept;

// The system's calls, to restore or forward to.
const ScreenCalls& system_screen_calls() noexcept;

}  // namespace zbx::platform
