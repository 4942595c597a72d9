#include "runtime/platform/console_keys.h"

#include <conio.h>

namespace zbx::platform {

namespace {

bool waiting() { return _kbhit() != 0; }

// _getch reads the console itself, without echo; Ctrl+C comes as 3.
int read_code() { return _getch(); }

constexpr KeyCalls kSystemCalls = {waiting, read_code};
KeyCalls calls = kSystemCalls;

}  // namespace

KeyCalls& key_calls() noexcept { return calls; }

const KeyCalls& system_key_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
