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

// |value| (finite) with `decimals` decimals: exact digits, and a value exactly
// halfway to the even one, as printf rounds it; std::to_chars does both.
int write_fixed_magnitude(char* text, double magnitude, int decimals) {
  char* end = text + fixed_text_size - 1;
  return static_cast<int>(std::to_chars(text, end, magnitude, std::chars_format::fixed, decimals).ptr - text);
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
