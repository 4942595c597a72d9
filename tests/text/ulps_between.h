// How far apart two doubles are, for the tolerances of the math tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zbx::test {

// Distance in units of the last place (adjacent doubles are 1 apart).
inline double ulps_between(double a, double b) {
  auto ordered = [](double d) {
    std::int64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
  };
  return std::fabs(static_cast<double>(ordered(a)) - static_cast<double>(ordered(b)));
}

}  // namespace zbx::test
