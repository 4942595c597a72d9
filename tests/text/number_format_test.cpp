#include "runtime/text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::text_of;

std::string real_field(double width, double decimals, double value) {
  RtString out;
  return text_of(format_number(out, width, decimals, value));
}

// The type of value picks the 32-bit integer form of format_number; the 0 for decimals has no
// effect there.
std::string int_field(double width, std::int32_t value) {
  RtString out;
  return text_of(format_number(out, width, 0, value));
}

// The 64-bit parameter makes a plain literal such as -5 reach the 64-bit form, which it would not
// do if passed to format_number directly.
std::string long_field(double width, std::int64_t value) {
  RtString out;
  return text_of(format_number(out, width, 0, value));
}

// --- integers -------------------------------------------------------------------

TEST(NumberFormat, IntegersRightAlignedNeverCut) {
  const struct {
    double width;
    std::int32_t value;
    const char* text;
  } cases[] = {
      {4, 7, "   7"},
      {-4, 7, "7   "},
      {3, 12345, "12345"},
      {4.9, 7, "   7"},
      {-4.9, 7, "7   "},
      {0, 7, "7"},
      {0.5, -7, "-7"},
      {5, -42, "  -42"},
      {-5, -42, "-42  "},
      {1, 0, "0"},
      {12, INT32_MIN, " -2147483648"},
  };
  // The width loses its fraction toward zero, so 4.9 gives 4 columns, -4.9 gives 4 with the blanks
  // behind, and 0.5 gives none. The sign takes a column: -42 in 5 columns has two blanks in front.
  for (const auto& c : cases) {
    EXPECT_EQ(int_field(c.width, c.value), c.text) << "width " << c.width << " value " << c.value;
  }
}

TEST(NumberFormat, LongIntegersRightAligned) {
  EXPECT_EQ(long_field(10, 1234567890123LL), "1234567890123");
  // The number has 13 digits, so 15 columns leave two blanks, while the 10 columns above are
  // simply exceeded.
  EXPECT_EQ(long_field(15, 1234567890123LL), "  1234567890123");
  EXPECT_EQ(long_field(-15, -5), "-5             ");
  EXPECT_EQ(long_field(20, INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(long_field(21, INT64_MAX), "  9223372036854775807");
}

// The decimals argument belongs to the real form only.
TEST(NumberFormat, IntegerFormsIgnoreDecimals) {
  RtString a, b;
  EXPECT_EQ(text_of(format_number(a, 6, 3, std::int32_t{12})), "    12");
  EXPECT_EQ(text_of(format_number(b, 6, -9, std::int64_t{12})), "    12");
}

// --- reals ----------------------------------------------------------------------

TEST(NumberFormat, RealsRoundedToTheirDecimals) {
  const struct {
    double width, decimals, value;
    const char* text;
  } cases[] = {
      {8, 2, 3.14159, "    3.14"},
      {8.9, 2.9, 3.14159, "    3.14"},
      {-8, 2, 3.14159, "3.14    "},
      {0, 0, 3.7, "4"},
      {0, 3, 1, "1.000"},
      {6, 1, -2.25, "  -2.2"},                 // exactly halfway: to the even one
      {0, 2, 1.005, "1.00"},                   // the double is 1.00499999999999989...
      {0, 2, 9.995, "9.99"},                   // 9.99499999999999957...
      {0, 1, 0.05, "0.1"},                     // 0.05000000000000000277...
      {0, 3, 2.0005, "2.001"},                 // 2.00050000000000007...
      {0, 20, 0.1, "0.10000000000000000555"},  // every digit is the double's own
      {0, 0, 1e20, "100000000000000000000"},
      {0, 5, 5e-324, "0.00000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(real_field(c.width, c.decimals, c.value), c.text)
        << "width " << c.width << " decimals " << c.decimals << " value " << c.value;
  }
}

// A value exactly halfway between two results goes to the even one, as
// printf rounds it; a value a hair off halfway goes to the nearer one.
TEST(NumberFormat, HalfwayValuesRoundToEven) {
  const struct {
    double decimals, value;
    const char* text;
  } cases[] = {
      {0, 0.5, "0"},
      {0, 1.5, "2"},
      {0, 2.5, "2"},
      {0, -2.5, "-2"},
      {0, 9.5, "10"},
      {0, 99.5, "100"},
      {0, -0.5, "-0"},
      {0, -280502.5, "-280502"},
      {0, 280503.5, "280504"},
      {0, 4503599627370495.5, "4503599627370496"},  // 2^52 - 0.5
      {2, 0.125, "0.12"},
      {2, 0.375, "0.38"},
      {1, 0.25, "0.2"},
      {1, -0.25, "-0.2"},
      {1, 0.75, "0.8"},
      {3, 0.0625, "0.062"},
      {29, 9.31322574615478515625e-10, "0.00000000093132257461547851562"},  // 2^-30
      {0, 2.5000000000000004, "3"},                                         // the next double above 2.5
      {0, 3.4999999999999996, "3"},                                         // the next double below 3.5
  };
  for (const auto& c : cases) {
    EXPECT_EQ(real_field(0, c.decimals, c.value), c.text)
        << "decimals " << c.decimals << " value " << c.value;
  }
}

// Every multiple of 2^-k near zero and near 2^20 is exactly halfway at k - 1
// decimals: the digit kept is even, the rest as printf writes it.
TEST(NumberFormat, HalfwayValuesMatchPrintf) {
  for (int k = 1; k <= 12; ++k) {
    for (int n = -40; n <= 40; n += 1) {
      for (double base : {0.0, 1048576.0}) {
        double value = base + std::ldexp(2 * n + 1, -k);  // odd multiple: exactly k binary places
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.*f", k - 1, value);
        EXPECT_EQ(real_field(0, k - 1, value), expected) << "value " << value << " decimals " << k - 1;
      }
    }
  }
}

TEST(NumberFormat, NegativeValuesKeepTheirSignWhenTheyRoundToZero) {
  EXPECT_EQ(real_field(0, 2, -0.001), "-0.00");
  // The sign has to come from the sign bit, since -0.0 < 0 is false. The real_to_text rendering
  // differs here: it gives "0" for negative zero.
  EXPECT_EQ(real_field(6, 2, -0.0), " -0.00");
  EXPECT_EQ(real_field(0, 0, -0.4), "-0");
  EXPECT_EQ(real_field(0, 2, 0.0), "0.00");
}

TEST(NumberFormat, InfinitiesAndNanArePaddedWords) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(real_field(5, 1, inf), "  inf");
  EXPECT_EQ(real_field(-5, 1, -inf), "-inf ");
  EXPECT_EQ(real_field(4, 2, std::numeric_limits<double>::quiet_NaN()), " nan");
  // The sign of a NaN is dropped, whereas an infinity keeps its own.
  EXPECT_EQ(real_field(0, 2, -std::numeric_limits<double>::quiet_NaN()), "nan");
}

// --- limits -------------------------------------------------------------------------

// Room for 143 characters is not a limit here: wide fields and long numbers
// come out whole.
TEST(NumberFormat, LongResultsComeOutWhole) {
  EXPECT_EQ(int_field(200, 7), std::string(199, ' ') + "7");
  std::string huge = real_field(0, 2, 1e308);
  // 1e308 has 309 digits before the point; the point and two decimals make 312.
  EXPECT_EQ(huge.size(), 312u);
  // The digits are those of the double nearest to 1e308, so they do not go on as zeros after the
  // first 17.
  EXPECT_EQ(huge.substr(0, 22), "1000000000000000010979");
  EXPECT_EQ(huge.substr(309), ".00");
  EXPECT_EQ(real_field(0, 1000, 1).size(), 1002u);
}

TEST(NumberFormat, WidthAndDecimalsBeyondTheLimitAreCut) {
  // Widths such as 1e300 or infinity fit no integer type, so they must be limited while still
  // doubles; converting them first would be undefined behaviour.
  EXPECT_EQ(int_field(1e9, 7).size(), static_cast<std::size_t>(format_field_limit));
  std::string left = int_field(-1e300, 7);
  ASSERT_EQ(left.size(), static_cast<std::size_t>(format_field_limit));
  EXPECT_EQ(left.substr(0, 2), "7 ");
  // The limit applies to the decimals alone, and the leading "0." comes on top of it.
  EXPECT_EQ(real_field(0, 1e9, 0.5).size(), 2u + format_field_limit);
  EXPECT_EQ(real_field(std::numeric_limits<double>::infinity(), 0, 1).size(),
            static_cast<std::size_t>(format_field_limit));
}

TEST(NumberFormat, NegativeOrNanArgumentsCountAsZero) {
  EXPECT_EQ(real_field(0, -3, 2.7), "3");
  // NaN fails every ordered comparison, so a check such as x < 0 does not catch it. Only negative
  // decimals count as zero; a negative width still means left alignment.
  EXPECT_EQ(real_field(std::nan(""), std::nan(""), 2.7), "3");
  EXPECT_EQ(int_field(std::nan(""), 42), "42");
}

// Every call gives a value of its own, and a reused one is overwritten whole.
TEST(NumberFormat, ResultReplacesTheOldContents) {
  RtString out("a much longer text than the number");
  format_number(out, 3, 0, std::int32_t{5});
  EXPECT_EQ(text_of(out), "  5");
  // The copy is taken before out is written again, so it must keep "  5" while out becomes "2.0".
  RtString copy(out);
  format_number(out, 0, 1, 2.0);
  EXPECT_EQ(text_of(copy), "  5");
  EXPECT_EQ(text_of(out), "2.0");
}

}  // namespace
}  // namespace zbx
