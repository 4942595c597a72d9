/*
 * Reports the user's Windows interface language as a numeric id, without setting a locale name.
 */
#include "runtime/platform/user_language.h"

#include <windows.h>

namespace zbx::platform {

SystemLanguage user_interface_language() {
  SystemLanguage language;
  language.id = GetUserDefaultUILanguage();
  return language;
}

}  // namespace zbx::platform
