/*
 * Reads the locale variables in POSIX precedence order; id stays 0, and locale_name stays empty
 * when none is set.
 */
#include "runtime/platform/user_language.h"

#include <cstdlib>

namespace zbx::platform {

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
