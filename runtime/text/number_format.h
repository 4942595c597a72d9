// format_number: a number right-aligned in a field, by the C printf rules.
//
// The field is "%<w>d" for an integer or a long integer and "%<w>.<d>f" for a
// real, with w and d the width and decimals truncated toward zero:
//   format_number(out, 4, 0, 7)         -> "   7"
//   format_number(out, -4, 0, 7)        -> "7   "    (a negative width left-aligns)
//   format_number(out, 3, 0, 12345)     -> "12345"   (a longer number is never cut)
//   format_number(out, 8, 2, 3.14159)   -> "    3.14"
//
// The text is the same on every platform; no C library printf is involved:
//   rounding      the exact value of the double rounded to d decimals, a value
//                 exactly halfway rounded to the even one, as printf does (2.5 -> "2",
//                 0.125 with 2 decimals -> "0.12", -280502.5 -> "-280502"); all
//                 digits are exact ("%.20f" of 0.1 shows 0.10000000000000000555)
//   sign          a minus sign for negative values, also when they round to zero
//                 (-0.001 with 2 decimals -> "-0.00") and for negative zero
//   inf, NaN      "inf", "-inf" and "nan" (the sign of a NaN is not shown), padded
//                 like any other number
//   limits        width and decimals beyond +-1024 count as +-1024; negative
//                 decimals count as 0; a NaN width or decimals counts as 0
// The result has room for any of these, so nothing is ever cut or overrun.
// Thread-safe: the work areas are local.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/text/rt_string.h"

namespace zbx {

// Largest field width and number of decimals taken as given.
constexpr int format_field_limit = 1024;

// Each replaces the contents of out with the formatted number and returns out.
// decimals is used by the real form only.
RtString& format_number(RtString& out, double width, double decimals, double value);
RtString& format_number(RtString& out, double width, double decimals, std::int32_t value);
RtString& format_number(RtString& out, double width, double decimals, std::int64_t value);
RtString& format_number(RtString& out, double width, double decimals, std::uint64_t value);

// Every other integer type (long long on Linux, long on Windows, the unsigned
// ones, char, bool) takes the first form above that holds all its values, so
// no call is ambiguous on any platform and each prints its value exactly:
//   format_number(out, 0, 0, 5LL)           -> "5"
//   format_number(out, 0, 0, 4000000000u)   -> "4000000000"
template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
RtString& format_number(RtString& out, double width, double decimals, Integer value) {
  if constexpr (std::is_signed_v<Integer> ? sizeof(Integer) <= 4 : sizeof(Integer) < 4) {
    return format_number(out, width, decimals, static_cast<std::int32_t>(value));
  } else if constexpr (std::is_signed_v<Integer> || sizeof(Integer) < 8) {
    return format_number(out, width, decimals, static_cast<std::int64_t>(value));
  } else {
    return format_number(out, width, decimals, static_cast<std::uint64_t>(value));
  }
}

}  // namespace zbx
