// Windows language identifiers and the two-letter codes platform_info("LOCALE")
// answers for them.
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// The lower-case two-letter code for a Windows language identifier, from the
// runtime's language table; "el" becomes "gr" and "en" becomes "us", and an
// identifier the table does not list gives "us". Returns out.
//   1033 -> "uk" (listed with Ukrainian), 2057 -> "us", 1032 -> "gr", 1031 -> "de"
RtString& language_code(RtString& out, std::uint32_t language_id);

// The Windows language identifier of a POSIX locale name (language, optional
// _COUNTRY, codeset and modifier ignored): a known language and country give
// their own identifier, a known language alone its main one. Empty, "C" and
// "POSIX" give 1033; anything unknown gives 0 (which language_code answers "us").
//   "de_DE.UTF-8" -> 1031, "en_GB" -> 2057, "pt_BR" -> 1046, "pt" -> 2070
std::uint32_t language_id_for_locale(const char* locale_name);

}  // namespace zbx
