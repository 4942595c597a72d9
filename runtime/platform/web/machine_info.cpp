// The browser: a page sees no volume and no battery. Its language comes from
// the environment Emscripten fills from the browser's (posix/user_language.cpp).
#include "runtime/platform/machine_info.h"

namespace zbx::platform {

const char* platform_name() { return "HTML5"; }

std::uint32_t volume_serial() { return 0; }  // the identifier file stands in

int battery_percent() { return 255; }  // unknown: answered as "100"

}  // namespace zbx::platform
