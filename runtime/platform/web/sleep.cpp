// The browser: a sleep hands the page back to the browser for its time.
#include "runtime/platform/clock.h"
#include "runtime/platform/web/browser_wait.h"

namespace zbx::platform {

void sleep_ms(std::uint32_t ms) { browser_wait(ms); }

}  // namespace zbx::platform
