// Keys typed at the console, read one code at a time without echo.
//
// Codes are those of the Windows console: Enter 13, Backspace 8, Ctrl+C 3;
// cursor and editing keys are 224 followed by a second code (up 72, down 80,
// left 75, right 77, home 71, end 79, page up 73, page down 81, insert 82,
// delete 83); F1 to F10 are 0 followed by 59 to 68, F11 and F12 224 followed
// by 133 and 134.
#pragma once

namespace zbx::platform {

struct KeyCalls {
  // True when a code can be read without waiting.
  //   win32: _kbhit. posix: a translated code queued, or standard input readable.
  bool (*waiting)();
  // The next code, waiting for one when none is there; -1 at the end of input.
  //   win32: _getch. posix: a byte of standard input, escape sequences translated.
  int (*read)();
};

// The table in use; constant-initialised with the system's calls.
KeyCalls& key_calls() noexcept;

// The system's calls, to restore or forward to.
const KeyCalls& system_key_calls() noexcept;

}  // namespace zbx::platform
