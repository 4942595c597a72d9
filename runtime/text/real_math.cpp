#include "runtime/text/real_math.h"

#include <cmath>

#include "runtime/text/portable_math.h"

namespace zbx {

// --- degrees ------------------------------------------------------------------

double sin_deg(double x) noexcept { return portable_math::sin(x * radians_per_degree); }
double cos_deg(double x) noexcept { return portable_math::cos(x * radians_per_degree); }
double tan_deg(double x) noexcept { return portable_math::tan(x * radians_per_degree); }

double asin_deg(double x) noexcept {
  if (x >= 1) return 90;
  if (x <= -1) return -90;
  return portable_math::asin(x) * degrees_per_radian;  // NaN passes both tests and stays NaN
}

double acos_deg(double x) noexcept {
  if (x >= 1) return 0;
  if (x <= -1) return 180;
  return portable_math::acos(x) * degrees_per_radian;
}

double atan2_deg(double y, double x) noexcept { return portable_math::atan2(y, x) * degrees_per_radian; }

// --- remainders ---------------------------------------------------------------

std::int32_t int_mod(std::int32_t a, std::int32_t b) noexcept {
  if (b == 0) return 0;
  if (b == -1) return 0;  // also for the smallest integer, whose quotient would overflow
  return a % b;
}

double real_mod(double a, double b) noexcept {
  if (b == 0) return 0;
  return std::fmod(a, b);  // exact on every platform
}

// --- the C library's functions ------------------------------------------------

double real_pow(double a, double b) noexcept { return portable_math::pow(a, b); }
double real_log(double x) noexcept { return portable_math::log(x); }

// std::sqrt is the processor's square-root instruction; compilers call the
// library only when that gives NaN, so that errno is set as C requires.
double real_sqrt(double x) noexcept { return std::sqrt(x); }

double real_floor(double x) noexcept { return std::floor(x); }
double real_ceil(double x) noexcept { return std::ceil(x); }

}  // namespace zbx
