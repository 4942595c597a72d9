// The transcendental functions behind the runtime's math, computed here
// instead of by the C library so that every platform gives the same bits:
// mingw's C runtime and glibc disagree in the last bit of sin, asin, pow and
// the others for a good share of their inputs.
//
// Only IEEE addition, subtraction, multiplication, division and square root
// are used (each exactly rounded on every platform), so the results depend on
// nothing but the input. Accuracy, in units of the last place: below 1 for
// sin, cos, log and pow (pow is exact where the true result is a double: 2^10
// is 1024), about 1.1 for atan2, asin and acos, below 2 for tan; arguments of
// any size are reduced exactly (sin(1e300) is as good as sin(1)).
// Special values follow C: NaN in, NaN out; sin(inf) is NaN; log(0) is -inf,
// log of a negative number NaN; atan2 and pow answer their signed zeros,
// infinities and integer exponents as C's atan2 and pow do.
#pragma once

namespace zbx::portable_math {

// Sine, cosine and tangent of x in radians.
double sin(double x) noexcept;
double cos(double x) noexcept;
double tan(double x) noexcept;
double asin(double x) noexcept;             // NaN outside -1 to 1
double acos(double x) noexcept;             // NaN outside -1 to 1
double atan2(double y, double x) noexcept;  // -pi to pi
double log(double x) noexcept;              // natural logarithm
// x to the power y.
double pow(double x, double y) noexcept;

}  // namespace zbx::portable_math
