// Degree-based angle functions, remainders that tolerate a zero divisor, and
// the power, logarithm, root and rounding functions.
//
// None raises a runtime error; out-of-range inputs give infinities or NaN as
// the C library's functions would, except where a clamp below says otherwise.
// The results are the same bits on every platform: the transcendental
// functions come from portable_math.h, not from the C library (whose last
// bits differ between platforms). No state is kept: thread-safe.
#pragma once

#include <cstdint>

namespace zbx {

// --- degrees ------------------------------------------------------------------
constexpr double radians_per_degree = 0.017453292519943295;  // pi / 180
constexpr double degrees_per_radian = 57.29577951308232;     // 180 / pi

// sine, cosine and tangent of x degrees: of x * radians_per_degree (the
// product rounded to a double), so sin_deg(180) is 1.2246467991473532e-16, not 0.
double sin_deg(double x) noexcept;
double cos_deg(double x) noexcept;
double tan_deg(double x) noexcept;

// Arc sine and arc cosine in degrees. Clamped: asin_deg gives 90 for x >= 1 and
// -90 for x <= -1, acos_deg 0 and 180; NaN gives NaN.
//   asin_deg(2) -> 90     acos_deg(-5) -> 180     asin_deg(0.5) -> 30.000000000000004
double asin_deg(double x) noexcept;
double acos_deg(double x) noexcept;

// atan2(y, x) in degrees, -180 to 180: atan2_deg(1, 0) -> 90.
double atan2_deg(double y, double x) noexcept;

// --- remainders ---------------------------------------------------------------

// a - (a / b) * b with the division truncated toward zero: the sign of a
// (-7, 3 -> -1; 7, -3 -> 1). 0 when b is 0, and for the smallest integer with
// b = -1 (whose quotient does not fit).
std::int32_t int_mod(std::int32_t a, std::int32_t b) noexcept;

// fmod(a, b), the sign of a; 0 when b is 0. A NaN operand gives NaN.
double real_mod(double a, double b) noexcept;

// --- the C library's functions, the same on every platform ---------------------
double real_pow(double a, double b) noexcept;  // a raised to b, with C's special cases
double real_log(double x) noexcept;            // natural logarithm: log(0) = -inf, negative: NaN
double real_sqrt(double x) noexcept;           // square root: negative or NaN gives NaN
double real_floor(double x) noexcept;          // rounded down to an integral real
double real_ceil(double x) noexcept;           // rounded up to an integral real

}  // namespace zbx
