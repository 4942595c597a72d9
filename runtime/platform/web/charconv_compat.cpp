// Built only where the C++ library lacks them (runtime/CMakeLists.txt checks).
#if defined(ZBX_CHARCONV_COMPAT)

#include "runtime/platform/web/charconv_compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* pattern = "%.*g";
  if (format == chars_format::scientific) pattern = "%.*e";
  if (format == chars_format::fixed) pattern = "%.*f";
  if (format == chars_format::hex) pattern = "%.*a";
  int room = static_cast<int>(last - first);
  // This call only measures: snprintf returns the length without the terminator, so 1.5 as %.*e
  // with precision 2 (1.50e+00) gives 8.
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, pattern, precision, value)), '\0');
  std::snprintf(&text[0], text.size() + 1, pattern, precision, value);
  // An exact fit succeeds, since no terminator is copied out; on failure the caller's buffer is
  // untouched.
  if (static_cast<int>(text.size()) > room) return {last, errc::value_too_large};
  for (char c : text) *first++ = c;
  return {first, errc()};
}

to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  // The fewest digits that read back: printf rounds correctly, so at each
  // count it gives the nearest text, and the first that reads back is the one.
  // (Its last digit is never a 0: one digit fewer would read back too.)
  if (!std::isnan(value)) {
    for (int precision = 0; precision < 17; ++precision) {
      char text[40];
      std::snprintf(text, sizeof text, format == chars_format::general ? "%.*g" : "%.*e",
                    format == chars_format::general ? precision + 1 : precision, value);
      if (std::strtod(text, nullptr) == value) {
        std::size_t n = std::strlen(text);
        if (static_cast<std::size_t>(last - first) < n) return {last, errc::value_too_large};
        std::memcpy(first, text, n);
        return {first + n, errc()};
      }
    }
  }
  return to_chars(first, last, value, format, format == chars_format::general ? 17 : 16);
}

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
  // strtod needs a terminated string, and the range need not end in one.
  std::string text(first, last);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear an older one.
  errno = 0;
  double parsed = std::strtod(text.c_str(), &end);
  std::size_t used = static_cast<std::size_t>(end - text.c_str());
  if (used == 0) return {first, errc::invalid_argument};
  // strtod flags denormal results too; only what does not fit is out of range.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0))
    return {first + used, errc::result_out_of_range};
  // 1e400 (infinity) and 1e-400 (zero) have returned by now; the denormal 1e-310 is stored.
  value = parsed;
  return {first + used, errc()};
}

}  // namespace std

#endif  // ZBX_CHARCONV_COMPAT
