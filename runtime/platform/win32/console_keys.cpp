#include "runtime/platform/console_keys.h"

#include <conio.h>

namespace zbx::platform {

namespace {

bool waiting() { return _kbhit() != 0; }

// _getch reads the console itself, without echo; Ctrl+C comes as 3.
int read_code() { return _getch(); }

}  // namespace

KeyCalls system_key_calls() noexcept { return KeyCalls{waiting, read_code}; }

KeyCalls& key_calls() noexcept {
  static KeyCalls calls = system_key_calls();
  return calls;
}

}  // namespace zbx::platform
