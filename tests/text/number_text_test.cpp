/*
 * Checks the conversions between numbers and text in both directions. Rendering turns integers
 * into plain decimal and reals into ten significant digits, fixed or exponential by the size of
 * the value, and either replaces a string's contents or appends to them. Reading takes the leading
 * number of a text, ignores what follows and gives 0 when there is none. Tables of worked values
 * cover the edges, and random reals are compared with reference_real_text, a second way to the
 * same digits. The radix conversion writes into a caller's buffer and is tested for its bounds.
 */
#include "runtime/text/number_text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zbx {
namespace {

using test::text_of;

std::string real_text(double value) {
  RtString s;
  real_to_text(s, value);
  return text_of(s);
}

// --- integer rendering ----------------------------------------------------------

TEST(NumberText, IntegersInDecimal) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-5, "-5"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
  // INT32_MIN has no positive counterpart in 32 bits, so a renderer that negates the value first
  // would overflow on this row.
  for (auto c : cases) {
    RtString s;
    EXPECT_EQ(text_of(int_to_text(s, c.value)), c.text);
  }
}

TEST(NumberText, LongIntegersInDecimal) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {-1, "-1"},
               {4294967296LL, "4294967296"},
               {INT64_MAX, "9223372036854775807"},
               {INT64_MIN, "-9223372036854775808"}};
  for (auto c : cases) {
    RtString s;
    EXPECT_EQ(text_of(int64_to_text(s, c.value)), c.text);
  }
}

// 15 bytes reserved for an integer, 63 for the other kinds: capacities 32 and 80.
TEST(NumberText, RenderingReservesItsBlockByTheCapacityRule) {
  RtString i, l, r, f;
  // The reserve depends on the kind of number and not on its length: the single digit 5 takes 32
  // bytes here and 80 as a 64-bit integer.
  int_to_text(i, 5);
  int64_to_text(l, 5);
  real_to_text(r, 2.5);
  single_to_text(f, 2.5f);
  EXPECT_EQ(i.capacity(), 32u);
  EXPECT_EQ(l.capacity(), 80u);
  EXPECT_EQ(r.capacity(), 80u);
  EXPECT_EQ(f.capacity(), 80u);
}

TEST(NumberText, RenderingReplacesThePreviousText) {
  RtString s("a much longer text than any number");
  int_to_text(s, -12);
  EXPECT_EQ(text_of(s), "-12");
  real_to_text(s, 0.25);
  EXPECT_EQ(text_of(s), "0.25");
  // The new text is shorter than the first one, so its terminator has to be written anew at the
  // new end.
  EXPECT_EQ(s.data()[s.length()], 0);
}

// --- real rendering ---------------------------------------------------------------

TEST(NumberText, RealsWorkedValues) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {100, "100"},
      {-2.5, "-2.5"},
      {0.5, "0.5"},
      {1.0 / 3, "0.3333333333"},
      {2.0 / 3, "0.6666666667"},
      {3.14159265358979, "3.141592654"},
      {1234567890, "1234567890"},
      {12345678901.0, "1.23456789e+010"},
      {1e20, "1.e+020"},
      {0.05, "5.e-002"},
      {0.000125, "1.25e-004"},
  };
  // Ten significant digits are kept and trailing zeros dropped: 12345678901 rounds to the digits
  // 1234567890 and comes out as 1.23456789e+010. In exponential form the point stays even with
  // nothing behind it, as in 1.e+020, and the exponent has three digits.
  for (auto c : cases) EXPECT_EQ(real_text(c.value), c.text) << c.text;
}

TEST(NumberText, RealsAtTheNotationBoundaries) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {9999999999.0, "9999999999"},  // e = 9: still fixed
      {1e10, "1.e+010"},             // e = 10: exponential
      {-1e10, "-1.e+010"},
      {0.1, "0.1"},       // e = -1: still fixed
      {0.09, "9.e-002"},  // e = -2: exponential
      {1e9, "1000000000"},
      {123456.789, "123456.789"},
      {0.1 + 0.2, "0.3"},
      {1e-5, "1.e-005"},
      {1e100, "1.e+100"},
      {1e308, "1.e+308"},
      {-1e-300, "-1.e-300"},
      {std::numeric_limits<double>::max(), "1.797693135e+308"},
      {std::numeric_limits<double>::denorm_min(), "4.940656458e-324"},
  };
  // With e as the decimal exponent of the leading digit, values with e from -1 to 9 are written in
  // fixed form and others in exponential form. The sum 0.1 + 0.2 is a little above 0.3, but the
  // difference lies beyond the tenth digit.
  for (auto c : cases) EXPECT_EQ(real_text(c.value), c.text) << c.text;
}

// Rounding looks at the exact decimal value of the double, and an exact half goes
// away from zero (a round-half-even printf gives 1.23456789e+10 for 12345678905).
TEST(NumberText, RealsRoundHalfAwayFromZeroOnTheExactValue) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {12345678905.0, "1.234567891e+010"},  // exact tie
      {123456789.25, "123456789.3"},        // exact tie
      {1234567890.5, "1234567891"},         // exact tie
      {-1234567890.5, "-1234567891"},       // away from zero, not up
      {1.0000000005, "1.000000001"},        // exactly 1.0000000005000000413...
      {1.0000000015, "1.000000001"},        // exactly 1.0000000014999999020...
      {0.30000000005, "0.3"},               // exactly 0.3000000000499999930...
      {0.99999999995, "0.9999999999"},      // exactly 0.9999999999499999958...
      {0.12345678905, "0.1234567891"},      // exactly 0.1234567890500000014...
      {2.0000000025, "2.000000003"},        // exactly 2.0000000025000002068...
      {1.5e-10, "1.5e-010"},                // exactly 1.4999999999999999900e-10
  };
  // Rounding must happen once. The double for 1.0000000015 lies just below the half and gives
  // 1.000000001; rounded to eleven digits first it would become 1.0000000015, and a second
  // rounding would wrongly reach 1.000000002.
  for (auto c : cases) EXPECT_EQ(real_text(c.value), c.text) << c.text;
}

// The notation is chosen on the unrounded value; a carry may then add a digit.
TEST(NumberText, RealsCarryPastTheLeadingDigit) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {9999999999.5, "10000000000"},  // e = 9, fixed, rounds up to 11 digits
      {9.9999999995e-5, "1.e-004"},   // exactly 9.99999999950000003e-5
      {1e23, "1.e+023"},              // exactly 99999999999999991611392
  };
  // In fixed form the carry just makes the number longer. In exponential form the digits
  // 9999999999 become 1 and the exponent goes up by one, from -5 to -4 in the second row.
  for (auto c : cases) EXPECT_EQ(real_text(c.value), c.text) << c.text;
}

TEST(NumberText, SinglesAreWidenedExactly) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.1f, "0.1000000015"},
               {1.5f, "1.5"},
               {-0.0f, "0"},
               {16777216.0f, "16777216"},
               {1e20f, "1.00000002e+020"}};
  // A single shows its own error within ten digits: 0.1f is 0.10000000149..., which rounds to
  // 0.1000000015, where the double 0.1 gives "0.1".
  for (auto c : cases) {
    RtString s;
    EXPECT_EQ(text_of(single_to_text(s, c.value)), c.text) << c.text;
  }
}

TEST(NumberText, NegativeZeroInfinitiesAndNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  // Zero and NaN lose their sign and only the infinity keeps it, so the sign bit alone must not
  // decide on the minus.
  EXPECT_EQ(real_text(-0.0), "0");
  EXPECT_EQ(real_text(inf), "inf");
  EXPECT_EQ(real_text(-inf), "-inf");
  EXPECT_EQ(real_text(std::nan("")), "nan");
  EXPECT_EQ(real_text(-std::nan("")), "nan");
}

// Reference: the full exact expansion (to_chars with enough digits is exact),
// rounded by hand. The renderer normally decides from far fewer digits.
std::string reference_real_text(double value) {
  // 800 decimals are enough for any double, whose exact expansion has at most 767 significant
  // digits. With the leading digit, the point and an exponent such as e-324 the text stays below
  // 1000 bytes, which leaves room for the terminator set below.
  char text[1000];
  char* end =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 800).ptr;
  *end = 0;
  std::string digits;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  // p stops on the 'e', and atoi reads the signed exponent behind it.
  int e = std::atoi(p + 1);
  // The first ten digits form an integer and the eleventh alone decides the rounding: the
  // expansion is exact and without sign, so a 5 there means a half or more, which goes up.
  // 9999999999 may become 10000000000, which has eleven digits.
  std::uint64_t n = std::stoull(digits.substr(0, 10));
  if (digits[10] >= '5') ++n;
  std::string out = value < 0 ? "-" : "";
  std::string d = std::to_string(n);
  // The choice uses e from before the rounding, so a carry cannot move a value from one notation
  // to the other.
  if (e >= -1 && e <= 9) {
    // Of the ten digits, 9 - e stand behind the point. For 2.5, e is 0 and n is 2500000000, split
    // into "2" and "500000000". For e = -1 all ten are behind it, so whole is empty and a "0" is
    // written, unless a carry has added an eleventh digit.
    int fraction = 9 - e;
    std::string whole = d.substr(0, d.size() - fraction);
    std::string frac = d.substr(d.size() - fraction);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    out += whole.empty() ? "0" : whole;
    if (!frac.empty()) out += "." + frac;
    return out;
  }
  // Eleven digits mean that the carry gave 10000000000: one zero goes and the exponent rises by
  // one.
  if (d.size() == 11) {
    d.pop_back();
    ++e;
  }
  std::string frac = d.substr(1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%03d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  return out + d[0] + "." + frac + exponent;
}

TEST(NumberText, RealsAgreeWithTheFullExactExpansion) {
  // The seed is fixed, so each run tests the same sequence of bit patterns and a failure can be
  // repeated.
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double value;
    // Copying random bits reaches the whole range of exponents, subnormal values included, which a
    // uniform distribution over values would hardly do.
    std::memcpy(&value, &bits, sizeof value);
    // The reference cannot take these: the text of an infinity or NaN has no 'e' to end its digit
    // loop, and zero gives n a single digit where the split needs ten.
    if (!std::isfinite(value) || value == 0) continue;
    int exponent;
    // Random bits rarely fall in the range written in fixed form. Every second value therefore
    // keeps its mantissa but gets a binary exponent from -40 to 38, which covers both notation
    // boundaries.
    if (i % 2 == 0) value = std::ldexp(std::frexp(value, &exponent), i % 80 - 40);  // near 1
    // The first mismatch ends the test, and hexfloat prints the value without any decimal
    // rounding.
    ASSERT_EQ(real_text(value), reference_real_text(value)) << std::hexfloat << value;
  }
}

TEST(NumberText, FormatRealWritesACText) {
  char buffer[real_text_size];
  int n = format_real(buffer, -1.23456789e-300);
  EXPECT_STREQ(buffer, "-1.23456789e-300");
  // The returned length leaves out the terminator: 11 characters up to the last digit and 5 for
  // "e-300".
  EXPECT_EQ(n, 16);
}

// --- append_number ------------------------------------------------------------------

TEST(NumberText, AppendNumberAddsTheRenderingAtTheEnd) {
  RtString s("x=");
  // The call answers the string it was given, not a copy.
  EXPECT_EQ(&append_number(s, 5), &s);
  append_number(s, std::int64_t{-9});
  append_number(s, 0.5f);
  append_number(s, 1e20);
  // Nothing is put between the numbers: 5, -9, 0.5 and 1.e+020 stand directly side by side.
  EXPECT_EQ(text_of(s), "x=5-90.51.e+020");
}

TEST(NumberText, AppendNumberKeepsZeroBytes) {
  RtString s("a\0b", 3);
  // The append starts at the string's length; starting at the first zero byte would overwrite the
  // 'b'.
  append_number(s, 12);
  EXPECT_EQ(text_of(s), std::string("a\0b12", 5));
}

// --- reading --------------------------------------------------------------------------

TEST(NumberText, TextToIntReadsALeadingNumberAndIgnoresTheRest) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"  -42abc", -42},
      {"abc", 0},
      {"", 0},
      {nullptr, 0},
      {"+7", 7},
      {"\t\n\v\f\r 12", 12},
      {"12 34", 12},
      {"- 5", 0},
      {"--5", 0},
      {"0x1A", 0},
      {"\xa0"
       "5",
       0},  // only the C locale's white space is skipped
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},  // saturates
      {"99999999999999999999999", 2147483647},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"-99999999999999999999999", INT32_MIN},
  };
  // A number is optional white space, at most one sign and then digits at once, so "- 5" and "--5"
  // read as 0, and "0x1A" ends at the 'x' after its 0. The message replaces a null text because a
  // null C text must not be streamed.
  for (auto c : cases) EXPECT_EQ(text_to_int(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(NumberText, TextToInt64ReadsTheFullSixtyFourBits) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"  -42abc", -42},
      {"abc", 0},
      {nullptr, 0},
      {"+4294967296", 4294967296LL},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", INT64_MIN},  // wraps
      {"18446744073709551616", 0},
      {"18446744073709551617", 1},
      {"-1", -1},
  };
  // Unlike text_to_int, which stops at its limits, the 64-bit reader keeps the result modulo 2^64:
  // 18446744073709551617 is 2^64 + 1 and reads as 1.
  for (auto c : cases) EXPECT_EQ(text_to_int64(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(NumberText, TextToRealReadsALeadingNumber) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"  -42abc", -42},
      {"abc", 0},
      {nullptr, 0},
      {"", 0},
      {".", 0},
      {"-", 0},
      {"1.5", 1.5},
      {"0.1", 0.1},
      {".5", 0.5},
      {"5.", 5},
      {"-.5e1", -5},
      {"+2.5E+2", 250},
      {"1e-3", 0.001},
      {"1e", 1},
      {"1e+", 1},
      {"1e-x", 1},
      {"1d5", 1},
      {"\t 3.25 ", 3.25},
      {"0x10", 0},
      {"inf", 0},
      {"-infinity", 0},
      {"nan", 0},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e99999999999999999999", inf},
      {"0.00001e310", 1e305},
      {"1e-400", 0},
      {"0.0000001e-320", 0},
      {"0e99999999999", 0},
      {"9007199254740993", 9007199254740992.0},             // ties to even
      {"9007199254740993.0000000001", 9007199254740994.0},  // correctly rounded
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
  };
  // An exponent without digits is left out, so "1e+" is 1, and the words inf and nan read as 0,
  // unlike with strtod. Overflow is judged on the whole number: 0.00001e310 is 1e305, though its
  // exponent alone is too large. 9007199254740993 is 2^53 + 1, halfway between two doubles, so a
  // non-zero digit behind it is enough to turn the result upward.
  for (auto c : cases) EXPECT_EQ(text_to_real(c.text), c.value) << (c.text ? c.text : "(null)");
  // Negative zero equals zero in the comparisons above, so its sign needs a test of its own.
  EXPECT_TRUE(std::signbit(text_to_real("-0")));
}

// Long digit runs and long exponents together: the exponent is read in full,
// so the leading digit's place, and with it the correctly rounded result,
// holds for any length of either.
TEST(NumberText, TextToRealWithLongDigitsAndLongExponents) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string million_zeros(1000000, '0');
  const std::string ones(200000, '1');
  // Digits and exponent have to be combined before judging the range. A 1 behind a million zeros
  // after the point stands for 10^-1000001, so e1000001 brings it back to 1. A 1 followed by a
  // million zeros and e-999692 is 10^308, still finite, while e-999690 gives 10^310 and thus
  // infinity.
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"0." + million_zeros + "1e1234567", inf},
      {ones + "e-1234567", 0},
      {"0." + million_zeros + "1e1000001", 1},
      {"-0." + million_zeros + "25e1000001", -2.5},
      {"1" + million_zeros + "e-1000000", 1},
      {"1" + million_zeros + "e-1000309", 1e-309},
      {"1" + million_zeros + "e-999692", 1e308},
      {"1" + million_zeros + "e-999690", inf},
      {ones + "e-199990", text_to_real("1111111111.11111111111111111111")},
      {"0." + million_zeros + "1e99999999999999999999999", inf},
      {ones + "e-99999999999999999999999", 0},
      // Halfway between two doubles, then a non-zero digit far behind: up.
      {"9007199254740993." + std::string(900, '0') + "1", 9007199254740994.0},
      {"9007199254740993." + std::string(900, '0'), 9007199254740992.0},  // exactly halfway: to even
      {"0." + std::string(900, '0'), 0},
  };
  for (const auto& c : cases) {
    // Only the first 20 bytes and the size are printed, as some of these texts are over a million
    // bytes long.
    EXPECT_EQ(text_to_real(c.text.c_str()), c.value)
        << c.text.substr(0, 20) << "... (" << c.text.size() << " bytes)";
  }
}

TEST(NumberText, ReadersStopAtTheFirstZeroByte) {
  // The literal is split after \0 because "\034" would be read as one octal escape; the length 5
  // keeps the digits behind the zero byte in the string.
  RtString s(
      "12\0"
      "34",
      5);
  EXPECT_EQ(text_to_int(s), 12);
  EXPECT_EQ(text_to_int64(s), 12);
  EXPECT_EQ(text_to_real(s), 12.0);
}

TEST(NumberText, RenderedRealsReadBackToTenDigits) {
  for (double v : {1.0 / 3, -2.5, 1e20, 0.05, 6.02214076e23, 1.602176634e-19}) {
    double back = text_to_real(real_text(v).c_str());
    // Ten significant digits leave an error of at most half a unit in the tenth digit. Relative to
    // the value that is largest when the leading digits are near 1, where it reaches 5e-10.
    EXPECT_NEAR(back, v, std::fabs(v) * 5e-10) << v;
  }
}

// --- radix text ------------------------------------------------------------------------

TEST(NumberText, RadixTextIsUnsignedOutsideBaseTen) {
  const struct {
    std::int64_t value;
    int radix;
    const char* text;
  } cases[] = {
      {-1, 16, "ffffffffffffffff"},
      {-1, 10, "-1"},
      {255, 16, "ff"},
      {255, 2, "11111111"},
      {35, 36, "z"},
      {0, 8, "0"},
      {INT64_MIN, 10, "-9223372036854775808"},
      {INT64_MIN, 16, "8000000000000000"},
      {-1, 2, "1111111111111111111111111111111111111111111111111111111111111111"},
      {-2, 36, "3w5e11264sgse"},
      {42, 1, ""},
      {42, 37, ""},
      {42, 0, ""},
  };
  // Outside base 10 the value is taken as unsigned 64-bit, so -1 is 2^64 - 1 and has 16 digits f
  // or 64 binary ones. A radix below 2 or above 36 gives the empty text.
  for (auto c : cases) {
    char buffer[radix_text_size];
    // The filling makes sure that a zero byte left in the buffer by chance is not taken for the
    // terminator.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(int64_to_radix_text(c.value, buffer, c.radix), buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " radix " << c.radix;
  }
}

TEST(NumberText, RadixTextNeverWritesPastASmallBuffer) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  int64_to_radix_text(1234567, buffer, 8, 10);  // 7 digits and the terminator fit
  EXPECT_STREQ(buffer, "1234567");
  // A text that does not fit is not cut short: 8 digits and the terminator need 9 bytes, so the
  // result is empty instead of seven wrong digits.
  int64_to_radix_text(12345678, buffer, 8, 10);  // one byte too many: the empty text
  EXPECT_STREQ(buffer, "");
  std::memset(buffer, 'x', sizeof buffer);
  // With size 0 there is no room even for the terminator, so the buffer must stay untouched.
  int64_to_radix_text(5, buffer, 0, 10);
  EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
}  // namespace zbx
