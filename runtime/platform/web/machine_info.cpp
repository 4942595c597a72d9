// The browser: a page sees no volume and no battery; its language comes from
// the environment Emscripten fills from the browser's language.
#include "runtime/platform/machine_info.h"

#include <cstdlib>

namespace zbx::platform {

const char* platform_name() { return "HTML5"; }

std::uint32_t volume_serial() { return 0; }  // the identifier file stands in

int battery_percent() { return 255; }  // unknown: answered as "100"

SystemLanguage user_interface_language() {
  SystemLanguage language;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) {
      language.locale_name = value;
      break;
    }
  }
  return language;
}

}  // namespace zbx::platform
