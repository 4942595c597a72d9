/*
 * Checks the real-number functions, from trigonometry in degrees to remainders, powers,
 * logarithms, roots and rounding, against tables of expected doubles and against edge cases.
 * Inexact results are mostly measured with ulps_between, which allows one or two units of
 * distance, while results that must match exactly use EXPECT_EQ. NaN never equals itself and -0.0
 * equals 0.0, so those outcomes are tested with std::isnan and std::signbit instead. The tests
 * share only two constants and can run in any order.
 */
#include "runtime/text/real_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/text/portable_math.h"
#include "tests/text/ulps_between.h"

namespace zbx {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan_value = std::numeric_limits<double>::quiet_NaN();

using test::ulps_between;

// --- degrees -----------------------------------------------------------------------

// References: the exactly rounded sine, cosine and tangent of the double
// x * pi/180, computed with 300-bit arithmetic.
TEST(RealMath, DegreeFunctionsWithinOneUnitOfTheExactValue) {
  // The argument is rounded before the function sees it, so the right angles do not give tidy
  // values. 90 becomes the double just below pi/2, short by about 6.12e-17; that gap is the
  // expected cosine, and its reciprocal, about 1.6e16, is the expected tangent.
  const struct {
    double x, sin, cos, tan;
  } cases[] = {
      {0.5, 0.008726535498373935, 0.9999619230641713, 0.00872686779075879},
      {1.0, 0.01745240643728351, 0.9998476951563913, 0.017455064928217585},
      {30.0, 0.49999999999999994, 0.8660254037844387, 0.5773502691896257},
      {45.0, 0.7071067811865475, 0.7071067811865476, 0.9999999999999999},
      {60.0, 0.8660254037844386, 0.5000000000000001, 1.7320508075688767},
      {89.999, 0.9999999998476913, 1.7453292519072936e-05, 57295.779507212894},
      {90.0, 1.0, 6.123233995736766e-17, 1.633123935319537e+16},
      {135.0, 0.7071067811865476, -0.7071067811865475, -1.0000000000000002},
      {180.0, 1.2246467991473532e-16, -1.0, -1.2246467991473532e-16},
      {270.0, -1.0, -1.8369701987210297e-16, 5443746451065123.0},
      {-33.3, -0.5490228179981317, 0.8358073613682703, -0.6568772224012792},
      {359.9, -0.0017453283658984452, 0.9999984769132877, -0.0017453310241889366},
      {1000.25, -0.9840406976462912, 0.17794354547383975, -5.530072445313613},
      {123456789.0, -0.1564344648352744, -0.9876883406275997, 0.15838444011181946},
      {1e+22, -0.029746237434271357, -0.9995574827685019, 0.029759406484439876},
      {-7e+300, 0.39921348101996007, -0.9168580024038215, -0.43541473158689875},
  };
  for (const auto& c : cases) {
    EXPECT_LE(ulps_between(sin_deg(c.x), c.sin), 1) << "sin_deg " << c.x;
    EXPECT_LE(ulps_between(cos_deg(c.x), c.cos), 1) << "cos_deg " << c.x;
    // The tangent may be two units off, where sine and cosine may be one.
    EXPECT_LE(ulps_between(tan_deg(c.x), c.tan), 2) << "tan_deg " << c.x;
  }
}

// The same bits on every platform: these are what both builds must print.
TEST(RealMath, DegreeResultsAreTheSameBitsEverywhere) {
  // No tolerance here: a change in the last bit fails the test, even one that moves a result
  // closer to the tidy value. 0.49999999999999994 is the double next below 0.5.
  EXPECT_EQ(sin_deg(30), 0.49999999999999994);
  EXPECT_EQ(cos_deg(60), 0.5000000000000001);
  EXPECT_EQ(tan_deg(45), 0.9999999999999999);
  EXPECT_EQ(sin_deg(90), 1.0);
  EXPECT_EQ(sin_deg(180), 1.2246467991473532e-16);  // of the rounded product, not of pi
  EXPECT_EQ(asin_deg(0.5), 30.000000000000004);
  EXPECT_EQ(acos_deg(0.5), 60.00000000000001);
  EXPECT_EQ(atan2_deg(1, 0), 90.0);
  EXPECT_EQ(atan2_deg(1, 1), 45.0);
  EXPECT_EQ(atan2_deg(0, -1), 180.0);
}

// An argument beyond the range counts as the nearest end, so 2 gives the 90 degrees of 1 and -5
// gives the 180 of -1. NaN has no nearest end and stays NaN.
TEST(RealMath, ArcSineAndCosineClampOutsideTheUnitRange) {
  EXPECT_EQ(asin_deg(2), 90);
  EXPECT_EQ(asin_deg(1), 90);
  EXPECT_EQ(asin_deg(-1), -90);
  EXPECT_EQ(asin_deg(-inf), -90);
  EXPECT_EQ(acos_deg(-5), 180);
  EXPECT_EQ(acos_deg(1), 0);
  EXPECT_EQ(acos_deg(inf), 0);
  EXPECT_NEAR(asin_deg(0.5), 30, 1e-13);
  EXPECT_NEAR(acos_deg(0), 90, 1e-13);
  EXPECT_TRUE(std::isnan(asin_deg(nan_value)));
  EXPECT_TRUE(std::isnan(acos_deg(nan_value)));
}

TEST(RealMath, ArcTangentCoversAllFourQuadrants) {
  EXPECT_EQ(atan2_deg(1, 0), 90);
  EXPECT_EQ(atan2_deg(-1, 0), -90);
  EXPECT_NEAR(atan2_deg(1, -1), 135, 1e-12);
  EXPECT_NEAR(atan2_deg(-1, -1), -135, 1e-12);
  EXPECT_EQ(atan2_deg(0, 1), 0);
  // EXPECT_EQ could not tell -0.0 from 0.0. The sign matters: with x = -1, y = 0.0 gives 180 but y
  // = -0.0 gives -180.
  EXPECT_TRUE(std::signbit(atan2_deg(-0.0, 1)));
  EXPECT_NEAR(atan2_deg(-0.0, -1), -180, 1e-12);
  // Two infinities count as equal in size, so the angle is that of (1, -1).
  EXPECT_NEAR(atan2_deg(inf, -inf), 135, 1e-12);
  EXPECT_TRUE(std::isnan(atan2_deg(nan_value, 1)));
}

TEST(RealMath, AnglesOfInfinityAreNan) {
  EXPECT_TRUE(std::isnan(sin_deg(inf)));
  EXPECT_TRUE(std::isnan(cos_deg(-inf)));
  EXPECT_TRUE(std::isnan(tan_deg(nan_value)));
  EXPECT_TRUE(std::signbit(sin_deg(-0.0)));
}

// --- remainders ---------------------------------------------------------------------

TEST(RealMath, IntegerRemainderTakesTheSignOfTheDividend) {
  // Two rows are undefined for the plain % operator: a zero divisor, expected to give 0, and
  // INT32_MIN with -1, whose quotient 2147483648 does not fit in 32 bits. For INT32_MIN and 3, 3 *
  // 715827882 is 2147483646, which leaves -2.
  const struct {
    std::int32_t a, b, result;
  } cases[] = {
      {7, 3, 1},
      {-7, 3, -1},
      {7, -3, 1},
      {-7, -3, -1},
      {5, 0, 0},
      {0, 5, 0},
      {6, 3, 0},
      {INT32_MIN, -1, 0},
      {INT32_MIN, 1, 0},
      {INT32_MIN, 3, -2},
      {INT32_MAX, INT32_MIN, INT32_MAX},
      {5, -1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(int_mod(c.a, c.b), c.result) << c.a << " mod " << c.b;
}

// Only the zero divisor departs from std::fmod, which would return NaN there. A NaN divisor or an
// infinite dividend still gives NaN.
TEST(RealMath, RealRemainderOfZeroDivisorIsZero) {
  EXPECT_EQ(real_mod(5, 0), 0);
  EXPECT_EQ(real_mod(-5.5, 0), 0);
  EXPECT_EQ(real_mod(5.5, 2), 1.5);
  EXPECT_EQ(real_mod(-5.5, 2), -1.5);
  EXPECT_EQ(real_mod(5.5, -2), 1.5);
  EXPECT_EQ(real_mod(1e300, 3), std::fmod(1e300, 3));
  EXPECT_TRUE(std::isnan(real_mod(5, nan_value)));
  EXPECT_TRUE(std::isnan(real_mod(inf, 2)));
}

// --- the wrapped functions ---------------------------------------------------------------

TEST(RealMath, PowerIsExactWhereTheResultIsADouble) {
  // The last two rows sit at the ends of the range: 2^-1074 is the smallest positive double and
  // 2^1023 the largest power of two.
  EXPECT_EQ(real_pow(2, 10), 1024);
  EXPECT_EQ(real_pow(10, 2), 100);
  EXPECT_EQ(real_pow(3, 5), 243);
  EXPECT_EQ(real_pow(-2, 3), -8);
  EXPECT_EQ(real_pow(10, -2), 0.01);
  EXPECT_EQ(real_pow(4, 0.5), 2);
  EXPECT_EQ(real_pow(2, -1074), 5e-324);
  EXPECT_EQ(real_pow(2, 1023), 8.98846567431158e307);
}

TEST(RealMath, PowerWithinOneUnitOfTheExactValue) {
  // Some rows magnify small errors. 1.0000001 to the power 1e9 is about e^100, so a relative error
  // in the logarithm grows a hundredfold in the result. The double 1e-05 is not exactly 10^-5,
  // which is why its 20th power is expected as 1.0000000000000017e-100.
  const struct {
    double a, b, result;
  } cases[] = {
      {2.0, 0.5, 1.4142135623730951},         {10.0, 0.3, 1.9952623149688795},
      {1.5, 100.0, 4.065611775352152e+17},    {0.5, -20.25, 1246974.0398210932},
      {3.0, -7.0, 0.0004572473708276177},     {7.25, 3.5, 1026.0842537594017},
      {1e-05, 20.0, 1.0000000000000017e-100}, {1.0000001, 1000000000.0, 2.6881038582144647e+43},
      {123.456, -2.5, 5.904994479458168e-06},
  };
  for (const auto& c : cases) EXPECT_LE(ulps_between(real_pow(c.a, c.b), c.result), 1) << c.a << " ^ " << c.b;
}

TEST(RealMath, PowerSpecialCasesFollowC) {
  // Exponent 0 and base 1 give 1 even when the other operand is NaN.
  EXPECT_EQ(real_pow(nan_value, 0), 1);
  EXPECT_EQ(real_pow(1, nan_value), 1);
  // 1.0 / 3 is not an integer, so a negative base has no real result; this is not a cube root.
  EXPECT_TRUE(std::isnan(real_pow(-8, 1.0 / 3)));
  EXPECT_EQ(real_pow(0, -1), inf);
  // An odd integer exponent keeps the sign of the base, an even one drops it; the same rule makes
  // the overflow of (-10)^401 negative.
  EXPECT_EQ(real_pow(-0.0, -3), -inf);
  EXPECT_EQ(real_pow(-0.0, -2), inf);
  EXPECT_TRUE(std::signbit(real_pow(-0.0, 3)));
  EXPECT_EQ(real_pow(-1, inf), 1);
  EXPECT_EQ(real_pow(0.5, inf), 0);
  EXPECT_EQ(real_pow(2, -inf), 0);
  EXPECT_EQ(real_pow(-inf, 3), -inf);
  EXPECT_EQ(real_pow(-inf, -2), 0);
  EXPECT_EQ(real_pow(10, 400), inf);
  EXPECT_EQ(real_pow(-10, 401), -inf);
  EXPECT_EQ(real_pow(10, -400), 0);
}

TEST(RealMath, LogarithmWithinOneUnitOfTheExactValue) {
  // Near 1 the result depends on the stored double: 1.0000000001 is not exact in binary, hence the
  // digits after 1.0000000. 5e-324 is 2^-1074, so its logarithm is -1074 * ln 2, about -744.44.
  const struct {
    double x, result;
  } cases[] = {
      {2.0, 0.6931471805599453},          {10.0, 2.302585092994046},    {0.5, -0.6931471805599453},
      {1e-300, -690.7755278982137},       {1e+300, 690.7755278982137},  {1.0000000001, 1.000000082690371e-10},
      {0.999999, -1.000000500029089e-06}, {5e-324, -744.4400719213812}, {123456.789, 11.723646487185881},
  };
  for (const auto& c : cases) EXPECT_LE(ulps_between(real_log(c.x), c.result), 1) << "log " << c.x;
  EXPECT_EQ(real_log(1), 0);
  EXPECT_EQ(real_log(0), -inf);
  EXPECT_EQ(real_log(inf), inf);
  EXPECT_TRUE(std::isnan(real_log(-1)));
}

TEST(RealMath, ArcSineAndCosineInRadiansWithinOneUnit) {
  // These call portable_math directly, in radians. For 1e-10 the arc sine is the argument itself,
  // because the next term, x^3 / 6, is far below its last bit.
  const struct {
    double x, asin, acos;
  } cases[] = {
      {0.5, 0.5235987755982989, 1.0471975511965979},
      {-0.5, -0.5235987755982989, 2.0943951023931957},
      {0.1, 0.1001674211615598, 1.4706289056333368},
      {1e-10, 1e-10, 1.5707963266948965},
      {0.9999999, 1.5703491131957876, 0.00044721359910904126},
      {-0.75, -0.848062078981481, 2.4188584057763776},
      {0.3, 0.3046926540153975, 1.2661036727794992},
  };
  for (const auto& c : cases) {
    EXPECT_LE(ulps_between(portable_math::asin(c.x), c.asin), 1) << "asin " << c.x;
    EXPECT_LE(ulps_between(portable_math::acos(c.x), c.acos), 2) << "acos " << c.x;
  }
}

TEST(RealMath, SquareRootOfNegativeOrNanIsNan) {
  EXPECT_EQ(real_sqrt(16), 4);
  EXPECT_EQ(real_sqrt(2), 1.4142135623730951);
  EXPECT_TRUE(std::isnan(real_sqrt(-1)));
  EXPECT_TRUE(std::isnan(real_sqrt(nan_value)));
  EXPECT_EQ(real_sqrt(inf), inf);
  // Negative zero is not treated as a negative number: its root is -0.0, not NaN.
  EXPECT_TRUE(std::signbit(real_sqrt(-0.0)));
}

TEST(RealMath, FloorAndCeilGiveIntegralReals) {
  EXPECT_EQ(real_floor(2.5), 2);
  EXPECT_EQ(real_floor(-2.5), -3);
  EXPECT_EQ(real_ceil(2.1), 3);
  EXPECT_EQ(real_ceil(-2.9), -2);
  // The result stays a double, so a value too large for any integer type passes through unchanged.
  EXPECT_EQ(real_floor(1e300), 1e300);
  // Rounding -0.5 up gives -0.0, which keeps the sign.
  EXPECT_TRUE(std::signbit(real_ceil(-0.5)));
}

}  // namespace
}  // namespace zbx
