// The browser: the page's console output is no terminal. There is no command
// interpreter to clear it, no size to ask and no colours to set.
#include "runtime/platform/console_screen.h"

namespace zbx::platform {

namespace {

int clear() { return -1; }  // what the C library's system answers when no command can run
bool size(int*, int*) { return false; }
int set_attribute(unsigned) { return 0; }

constexpr ScreenCalls kSystemCalls = {clear, size, set_attribute};
ScreenCalls calls = kSystemCalls;

}  // namespace

ScreenCalls& screen_calls() noexcept { return calls; }

const ScreenCalls& system_screen_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
