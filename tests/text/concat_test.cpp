/*
 * Checks that concat and the + operators join texts and numbers in either order, with numbers
 * rendered as by the number_text functions. The tests look at the joined bytes, at the terminator
 * behind them and at the capacity of the result, which depends on the kind of the left operand.
 * Strings count by their length and C texts up to their first zero byte, with null read as empty.
 */
#include "runtime/text/concat.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zbx {
namespace {

using test::text_of;

// One row per operand pair: 16 mixed members and 4 with text on both sides.
TEST(Concat, EveryOperandPair) {
  const RtString s("s");
  const char* c = "c";
  // The smallest 64-bit value is built by a subtraction because 9223372036854775808 alone does not
  // fit a signed 64-bit literal.
  const std::int64_t big = -9223372036854775807LL - 1;
  const struct {
    RtString result;
    const char* text;
  } cases[] = {
      {concat(5, s), "5s"},
      {concat(big, s), "-9223372036854775808s"},
      {concat(0.1f, s), "0.1000000015s"},
      {concat(2.5, s), "2.5s"},
      {concat(5, c), "5c"},
      {concat(std::int64_t{7}, c), "7c"},
      {concat(1.5f, c), "1.5c"},
      {concat(2.5, "m"), "2.5m"},
      {concat(s, -5), "s-5"},
      {concat(s, std::int64_t{4294967296LL}), "s4294967296"},
      {concat(s, 0.25f), "s0.25"},
      {concat(s, 1e20), "s1.e+020"},
      {concat("x=", 5), "x=5"},
      {concat(c, std::int64_t{-1}), "c-1"},
      {concat(c, 0.5f), "c0.5"},
      {concat(c, 0.05), "c5.e-002"},
      {concat(s, s), "ss"},
      {concat(s, c), "sc"},
      {concat(c, s), "cs"},
      {concat(c, "d"), "cd"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(text_of(row.result), row.text);
    // The byte just past the length must be zero, so that data() can be read as a C text.
    EXPECT_EQ(row.result.data()[row.result.length()], 0);
  }
}

TEST(Concat, OperatorsWhereAnOperandIsAString) {
  const RtString s("x=");
  EXPECT_EQ(text_of(s + 5), "x=5");
  EXPECT_EQ(text_of(s + std::int64_t{-3}), "x=-3");
  EXPECT_EQ(text_of(s + 1.5f), "x=1.5");
  EXPECT_EQ(text_of(s + 1.0 / 3), "x=0.3333333333");
  EXPECT_EQ(text_of(5 + s), "5x=");
  EXPECT_EQ(text_of(std::int64_t{6} + s), "6x=");
  EXPECT_EQ(text_of(0.1f + s), "0.1000000015x=");
  EXPECT_EQ(text_of(2.5 + RtString("m")), "2.5m");
  EXPECT_EQ(text_of(s + "y"), "x=y");
  EXPECT_EQ(text_of("y" + s), "yx=");
  // The operators group from the left, so every step has a string operand: "x=x=", then "x=x=1",
  // then "x=x=1,", then "x=x=1,2".
  EXPECT_EQ(text_of(s + s + 1 + "," + 2), "x=x=1,2");
}

TEST(Concat, StringsKeepZeroBytesAndCTextsStopAtTheFirst) {
  // The explicit length 3 keeps the zero byte and the 'b' behind it in the string; a + a then has
  // 6 bytes, while "c\0d" adds only its 'c'.
  const RtString a("a\0b", 3);
  EXPECT_EQ(text_of(a + a), std::string("a\0ba\0b", 6));
  EXPECT_EQ(text_of(a + "c\0d"), std::string("a\0bc", 4));
  EXPECT_EQ(text_of("c\0d" + a), std::string("ca\0b", 4));
  EXPECT_EQ(text_of(a + 1), std::string("a\0b1", 4));
  EXPECT_EQ(text_of(1 + a), std::string("1a\0b", 4));
}

TEST(Concat, NullAndEmptyTexts) {
  const char* null_text = nullptr;
  EXPECT_EQ(text_of(concat(null_text, null_text)), "");
  EXPECT_EQ(concat(null_text, "").capacity(), 0u);  // nothing to hold: no block
  EXPECT_EQ(text_of(concat(null_text, 3)), "3");
  EXPECT_EQ(text_of(concat(3, null_text)), "3");
  EXPECT_EQ(text_of(RtString() + null_text), "");
  EXPECT_EQ(text_of(RtString() + RtString("z")), "z");
}

// The left operand becomes the value first, so its capacity rule applies, then
// the right one is appended.
TEST(Concat, CapacityFollowsTheLeftOperandThenTheAppend) {
  EXPECT_EQ(concat("x=", 5).capacity(), 16u);
  EXPECT_EQ(concat(5, "x").capacity(), 32u);    // an integer is built in 15 reserved bytes
  EXPECT_EQ(concat(2.5, "m").capacity(), 80u);  // a real in 63
  // The 15 bytes on the left get the same 32 as an integer's reserve, and the sixteenth character
  // still fits with its terminator.
  EXPECT_EQ(concat("123456789012345", "6").capacity(), 32u);
}

TEST(Concat, OperandsAreLeftUnchanged) {
  RtString a("left"), b("right");
  RtString joined = a + b;
  EXPECT_EQ(text_of(joined), "leftright");
  EXPECT_EQ(text_of(a), "left");
  EXPECT_EQ(text_of(b), "right");
  // The result needs a block of its own: appending in the left operand's block would change that
  // operand too.
  EXPECT_NE(joined.data(), a.data());
}

}  // namespace
}  // namespace zbx
