// Numbers as text and text as numbers.
//
// The rules every part of the runtime means when it shows a number as text:
//   integer, long integer   decimal, a minus sign for negative values, no plus sign
//   single, real            10 significant digits, the trailing point dropped
//                           (single values are widened exactly to real first)
//
// Real rendering, with e the decimal exponent of the unrounded value's leading digit:
//   -1 <= e <= 9 (or zero)  fixed notation, 9 - e digits after the point, rounded
//                           half away from zero on the exact decimal value of the
//                           double, trailing zeros and a bare trailing point removed:
//                           0.5 -> "0.5", 1/3 -> "0.3333333333", 1234567890 -> "1234567890";
//                           a carry may add a digit: 9999999999.5 -> "10000000000"
//   otherwise               one digit, the point, up to 9 more digits (trailing zeros
//                           removed, the point kept), 'e', sign, at least 3 exponent
//                           digits: 1e20 -> "1.e+020", 0.05 -> "5.e-002",
//                           12345678901 -> "1.23456789e+010"; a carry moves the
//                           exponent: 9.9999999995e-5 -> "1.e-004"
//   infinities, NaN         "inf", "-inf" and "nan" (the sign of a NaN is not shown)
//   negative zero           "0", like zero: it is not less than zero
// The output is the same on every platform: digits come from std::to_chars, never
// from the C library's printf. (Comparison and compare() are in compare.h.)
//
// Reading (no error is ever reported; a text that holds no number reads as 0).
// All three readers stop at the first zero byte and at the first byte that does
// not fit, and behave identically on every platform:
//   white space   bytes 9 to 13 and 32 are skipped first
//   sign          one optional '+' or '-'
//   text_to_int   decimal digits; beyond the 32-bit range the result saturates at
//                 2147483647 or -2147483648
//   text_to_int64 decimal digits in 64-bit arithmetic that wraps on overflow
//   text_to_real  decimal digits with an optional point and fraction (".5", "5."),
//                 then an optional exponent: 'e' or 'E', an optional sign and at
//                 least one digit ("1e" reads as 1). Correctly rounded to the
//                 nearest double. Beyond the range of a double the result is an
//                 infinity (or zero when too small). Hexadecimal numbers and the
//                 words inf, infinity and nan are not numbers here: they read as 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// --- rendering --------------------------------------------------------------
// Each replaces the contents of out with the number's text and returns out.
// The text is built in a block reserved for 15 bytes (integer) or 63 bytes (the
// other kinds), so by the capacity rule a fresh value gets capacity 32 or 80.

RtString& int_to_text(RtString& out, std::int32_t value);
RtString& int64_to_text(RtString& out, std::int64_t value);  // -9223372036854775808 in full
RtString& real_to_text(RtString& out, double value);         // the 10-digit rule
RtString& single_to_text(RtString& out, float value);        // real_to_text of the widened value

// The same four as one overload set, for code that is generic over the kind.
inline RtString& number_to_text(RtString& out, std::int32_t v) { return int_to_text(out, v); }
inline RtString& number_to_text(RtString& out, std::int64_t v) { return int64_to_text(out, v); }
inline RtString& number_to_text(RtString& out, float v) { return single_to_text(out, v); }
inline RtString& number_to_text(RtString& out, double v) { return real_to_text(out, v); }

// Appends the number's text to s (rendered by the rules above) and returns s.
//   RtString s("x="); append_number(s, 5);   // s is "x=5"
RtString& append_number(RtString& s, std::int32_t value);
RtString& append_number(RtString& s, std::int64_t value);
RtString& append_number(RtString& s, float value);
RtString& append_number(RtString& s, double value);

// Writes the real rendering into buffer (at least real_text_size bytes) as a C
// text and returns its length. The allocation-free core of real_to_text.
constexpr std::size_t real_text_size = 32;
int format_real(char* buffer, double value) noexcept;

// --- reading ----------------------------------------------------------------
// text may be null (reads as 0). The RtString forms read up to the first zero byte.

std::int32_t text_to_int(const char* text) noexcept;
std::int64_t text_to_int64(const char* text) noexcept;
double text_to_real(const char* text) noexcept;
inline std::int32_t text_to_int(const RtString& s) noexcept { return text_to_int(s.c_str()); }
inline std::int64_t text_to_int64(const RtString& s) noexcept { return text_to_int64(s.c_str()); }
inline double text_to_real(const RtString& s) noexcept { return text_to_real(s.c_str()); }

// --- radix text ---------------------------------------------------------------
// Writes value in the given radix (2 to 36; digits 0-9 then a-z) as a C text at the
// start of buffer and returns buffer. Radix 10 shows a negative value with a minus
// sign; every other radix shows the 64 bits as an unsigned number:
//   int64_to_radix_text(-1, buf, 16) -> "ffffffffffffffff"; radix 10 -> "-1"
// A radix outside 2 to 36 writes the empty text.
constexpr std::size_t radix_text_size = 66;  // 64 binary digits, a sign, the terminator

// buffer must hold radix_text_size bytes.
char* int64_to_radix_text(std::int64_t value, char* buffer, int radix) noexcept;
// As above for a buffer of size bytes; when the text does not fit, buffer gets the
// empty text (when size is 0 nothing is written).
char* int64_to_radix_text(std::int64_t value, char* buffer, std::size_t size, int radix) noexcept;

}  // namespace zbx
