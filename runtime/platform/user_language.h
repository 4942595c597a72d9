// The user-interface language.
#pragma once

#include <cstdint>
#include <string>

namespace zbx::platform {

// The user-interface language: a Windows language identifier, or (id 0) the
// locale name the identifier has to be derived from.
struct SystemLanguage {
  std::uint32_t id = 0;     // win32: GetUserDefaultUILanguage
  std::string locale_name;  // posix: the first non-empty of LC_ALL, LC_MESSAGES, LANG
};
SystemLanguage user_interface_language();

}  // namespace zbx::platform
