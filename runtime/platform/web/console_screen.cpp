// The browser: the console is the page's output area (the element "output",
// as in the Zembrix page and Emscripten's own). Clearing empties it; there is
// no size to ask and no colours to set.
#include "runtime/platform/console_screen.h"

#include <emscripten.h>

// JavaScript: the formatter would take its operators for C++ ones.
// clang-format off
EM_JS(int, zbx_clear_output, (), {
  var output = typeof document === 'object' ? document.getElementById('output') : null;
  if (!output) return -1;  // no output area: what system answers when no command can run
  if (output.tagName && output.tagName.toLowerCase() === 'textarea') output.value = "";
  else output.textContent = "";
  return 0;
});
// clang-format on

namespace zbx::platform {

namespace {

int clear() { return zbx_clear_output(); }
bool size(int*, int*) { return false; }
int set_attribute(unsigned) { return 0; }

constexpr ScreenCalls kSystemCalls = {clear, size, set_attribute};
ScreenCalls calls = kSystemCalls;

}  // namespace

ScreenCalls& screen_calls() noexcept { return calls; }

const ScreenCalls& system_screen_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
