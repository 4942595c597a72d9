// The real rendering against its form kept in real_text_reference.h, which
// takes every value's digits from correctly rounded (or exact) digits: the
// same text for random doubles of every exponent, subnormals, the values
// around each power of ten, and values at and beside each 11-digit halfway
// text, where the two ways of finding the digits could part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "runtime/text/number_text.h"
#include "tests/text/real_text_reference.h"

namespace zbx {
namespace {

double from_bits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The value and its neighbours within `reach` steps, both signs; returns the
// first difference, or an empty text.
std::string compare_around(double value, int reach) {
  for (int sign = 0; sign < 2; ++sign) {
    double v = sign ? -value : value;
    for (int i = 0; i < reach; ++i) v = std::nextafter(v, -std::numeric_limits<double>::infinity());
    for (int i = -reach; i <= reach; ++i, v = std::nextafter(v, std::numeric_limits<double>::infinity())) {
      char now[real_text_size];
      char before[real_text_size];
      format_real(now, v);
      reference::format_real(before, v);
      if (std::strcmp(now, before) != 0) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.17g", v);
        return std::string(shown) + ": " + now + " instead of " + before;
      }
    }
  }
  return {};
}

TEST(RealTextDifferential, RandomBitPatterns) {
  std::mt19937_64 random(7);
  int compared = 0;
  for (int i = 0; i < 400000; ++i) {
    double v = from_bits(random());
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(compare_around(v, 0), "");
    ++compared;
  }
  EXPECT_GT(compared, 390000);
}

TEST(RealTextDifferential, SubnormalsAndTheSmallestNormals) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(compare_around(from_bits(random() & ((std::uint64_t{1} << 52) - 1)), 0), "");
  }
  ASSERT_EQ(compare_around(std::numeric_limits<double>::min(), 8), "");
  ASSERT_EQ(compare_around(std::numeric_limits<double>::denorm_min(), 8), "");
  ASSERT_EQ(compare_around(std::numeric_limits<double>::max(), 8), "");
}

// Every power of ten a double can come near, and the 10-digit carries below
// them (9.9999999995 x 10^k), each with its neighbours.
TEST(RealTextDifferential, AroundPowersOfTen) {
  for (int k = -323; k <= 308; ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "1e%d", k);
    ASSERT_EQ(compare_around(std::strtod(text, nullptr), 6), "") << text;
    std::snprintf(text, sizeof text, "9.9999999995e%d", k - 1);
    ASSERT_EQ(compare_around(std::strtod(text, nullptr), 6), "") << text;
    std::snprintf(text, sizeof text, "9.99999999949999e%d", k - 1);
    ASSERT_EQ(compare_around(std::strtod(text, nullptr), 2), "") << text;
  }
}

// 11-digit texts ending in 5 (halfway at the 10th digit) and 17-digit texts
// just beside them, over the whole exponent range.
TEST(RealTextDifferential, AtAndBesideHalfwayTexts) {
  std::mt19937_64 random(13);
  std::uniform_int_distribution<std::uint64_t> ten_digits(1000000000, 9999999999);
  std::uniform_int_distribution<int> exponent(-330, 308);
  for (int i = 0; i < 30000; ++i) {
    char text[64];
    unsigned long long d = ten_digits(random);
    int e = exponent(random);
    std::snprintf(text, sizeof text, "%llu5e%d", d, e);
    ASSERT_EQ(compare_around(std::strtod(text, nullptr), 2), "") << text;
    std::snprintf(text, sizeof text, "%llu499999%de%d", d, static_cast<int>(random() % 10), e - 6);
    ASSERT_EQ(compare_around(std::strtod(text, nullptr), 1), "") << text;
    std::snprintf(text, sizeof text, "%llu500000%de%d", d, static_cast<int>(random() % 10), e - 6);
    ASSERT_EQ(compare_around(std::strtod(text, nullptr), 1), "") << text;
  }
  // Exact ties that a double holds: n + 0.5 and n x 10 + 5 with 11 digits.
  for (std::uint64_t n = 1000000000; n < 1000000000 + 20000; ++n) {
    ASSERT_EQ(compare_around(static_cast<double>(n) + 0.5, 1), "");
    ASSERT_EQ(compare_around(static_cast<double>(n * 10 + 5), 1), "");
  }
}

// Short decimal texts of every kind a program writes: few digits, any place.
TEST(RealTextDifferential, ShortDecimals) {
  std::mt19937_64 random(17);
  for (int i = 0; i < 100000; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(random() % 100000000000ULL),
                  static_cast<int>(random() % 40) - 30);
    ASSERT_EQ(compare_around(std::strtod(text, nullptr), 1), "") << text;
  }
}

}  // namespace
}  // namespace zbx
