// Any bytes as a number text: the three readers must stay inside the text
// (they stop at its zero byte), agree with a plain reference of their rules,
// and read back what the renderers write.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/text/number_text.h"
#include "runtime/text/rt_string.h"

namespace {

bool is_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The integer rules spelled out: blanks, one sign, digits.
void reference_integers(const char* p, std::int64_t* wrapped, std::int32_t* saturated) {
  while (is_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::uint64_t value = 0;
  bool beyond = false;  // beyond the 32-bit range
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10u + static_cast<unsigned>(*p - '0');
    if (!beyond && value > 2147483648u) beyond = true;
  }
  *wrapped = static_cast<std::int64_t>(negative ? 0u - value : value);
  if (beyond || (!negative && value > 2147483647u)) {
    *saturated = negative ? INT32_MIN : INT32_MAX;
  } else {
    *saturated = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                                    : static_cast<std::int64_t>(value));
  }
}

// Only decimal forms: here the C library's correctly rounded reader agrees.
bool plain_decimal(const char* p) {
  for (; *p != 0; ++p) {
    if (std::strchr("0123456789.eE+- \t\n\v\f\r", *p) == nullptr) return false;
  }
  return true;
}

bool same_real(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);  // terminated at size
  const char* p = text.c_str();

  std::int64_t wrapped = 0;
  std::int32_t saturated = 0;
  reference_integers(p, &wrapped, &saturated);
  if (zbx::text_to_int64(p) != wrapped || zbx::text_to_int(p) != saturated) std::abort();

  const double real = zbx::text_to_real(p);
  if (plain_decimal(p)) {
    // The C reader takes the longest decimal prefix, as these rules do; a
    // lone exponent letter is no exponent for either.
    errno = 0;
    const double expected = std::strtod(p, nullptr);
    if (!same_real(real, expected) && !(real == 0 && expected == 0)) std::abort();
  }

  // The renderers' texts read back: integers exactly, reals to 10 digits.
  zbx::RtString shown;
  zbx::int64_to_text(shown, wrapped);
  if (zbx::text_to_int64(shown) != wrapped) std::abort();
  zbx::int_to_text(shown, saturated);
  if (zbx::text_to_int(shown) != saturated) std::abort();
  zbx::real_to_text(shown, real);
  const double again = zbx::text_to_real(shown);
  if (std::isfinite(real)) {
    if (!std::isfinite(again) && std::fabs(real) < 1.7e308) std::abort();
    if (std::isfinite(again) && std::fabs(again - real) > std::fabs(real) * 1e-9) std::abort();
  }
  return 0;
}
