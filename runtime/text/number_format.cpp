#include "runtime/text/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zbx {

namespace {

// Sign, 309 integer digits, the point, 1024 decimals and one more for a tie.
constexpr int fixed_text_size = 1 + 309 + 1 + format_field_limit + 2;

// Truncated toward zero and kept within the limits.
int field_number(double v) {
  if (std::isnan(v)) return 0;
  if (v >= format_field_limit) return format_field_limit;
  if (v <= -format_field_limit) return -format_field_limit;
  return static_cast<int>(v);
}

// out = text, padded with spaces to |width| on the left (or, for a negative
// width, on the right).
RtString& fill_field(RtString& out, const char* text, int n, int width) {
  int field = width < 0 ? -width : width;
  int pad = field > n ? field - n : 0;
  out.reserve(static_cast<std::uint32_t>(n + pad), false);
  char* p = out.data();
  if (width >= 0) {
    std::memset(p, ' ', static_cast<std::size_t>(pad));
    std::memcpy(p + pad, text, static_cast<std::size_t>(n));
  } else {
    std::memcpy(p, text, static_cast<std::size_t>(n));
    std::memset(p + n, ' ', static_cast<std::size_t>(pad));
  }
  out.set_length(n + pad);
  return out;
}

// Whether the finite, non-zero magnitude lies exactly halfway between two
// values of `decimals` decimals. m * 2^k with m odd and k < 0 has exactly -k
// decimals, the last one a 5; so it is a tie exactly when -k == decimals + 1.
bool is_halfway(double magnitude, int decimals) {
  int exponent;
  double m = std::frexp(magnitude, &exponent);  // magnitude = m * 2^exponent, 0.5 <= m < 1
  std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));  // exact: 53 bits
  int k = exponent - 53;
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++k;
  }
  return -k == decimals + 1;
}

// Adds one unit in the last place of the digits in [text, text + n), skipping
// the point; a carry out of the first digit puts a 1 in front. Returns the new length.
int increment_digits(char* text, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (text[i] == '.') continue;
    if (text[i] != '9') {
      ++text[i];
      return n;
    }
    text[i] = '0';
  }
  std::memmove(text + 1, text, static_cast<std::size_t>(n));
  text[0] = '1';
  return n + 1;
}

// |value| (finite) with `decimals` decimals, exact digits, halfway away from
// zero. std::to_chars rounds exactly, but a tie to even; ties are redone here.
int write_fixed_magnitude(char* text, double magnitude, int decimals) {
  char* end = text + fixed_text_size - 1;
  if (magnitude == 0 || !is_halfway(magnitude, decimals)) {
    return static_cast<int>(std::to_chars(text, end, magnitude, std::chars_format::fixed, decimals).ptr -
                            text);
  }
  // One decimal more is exact and ends in the 5; drop it (and a bare point), round up.
  int n = static_cast<int>(std::to_chars(text, end, magnitude, std::chars_format::fixed, decimals + 1).ptr -
                           text);
  n -= decimals == 0 ? 2 : 1;
  return increment_digits(text, n);
}

// "%.<decimals>f" of value into text (fixed_text_size bytes); returns the length.
int write_fixed(char* text, double value, int decimals) {
  if (std::isnan(value)) {
    std::memcpy(text, "nan", 3);
    return 3;
  }
  int sign = std::signbit(value) ? 1 : 0;  // printf shows the sign of -0 and of -0.001 as -0.00
  if (sign) text[0] = '-';
  double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    std::memcpy(text + sign, "inf", 3);
    return sign + 3;
  }
  return sign + write_fixed_magnitude(text + sign, magnitude, decimals);
}

template <typename Integer>
RtString& format_integer(RtString& out, double width, Integer value) {
  char text[24];
  int n = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
  return fill_field(out, text, n, field_number(width));
}

}  // namespace

RtString& format_number(RtString& out, double width, double decimals, double value) {
  int places = field_number(decimals);
  if (places < 0) places = 0;
  char text[fixed_text_size];
  int n = write_fixed(text, value, places);
  return fill_field(out, text, n, field_number(width));
}

RtString& format_number(RtString& out, double width, double, std::int32_t value) {
  return format_integer(out, width, value);
}

RtString& format_number(RtString& out, double width, double, std::int64_t value) {
  return format_integer(out, width, value);
}

RtString& format_number(RtString& out, double width, double, std::uint64_t value) {
  return format_integer(out, width, value);
}

}  // namespace zbx
