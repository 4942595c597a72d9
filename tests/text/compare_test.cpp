#include "runtime/text/compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace zbx {
namespace {

// The six results of one comparison, in the order == != < <= > >=.
struct Six {
  bool eq, ne, lt, le, gt, ge;
  bool operator==(const Six& o) const {
    return eq == o.eq && ne == o.ne && lt == o.lt && le == o.le && gt == o.gt && ge == o.ge;
  }
};
std::ostream& operator<<(std::ostream& os, const Six& s) {
  return os << s.eq << s.ne << s.lt << s.le << s.gt << s.ge;
}

template <typename A, typename B>
Six by_functions(const A& a, const B& b) {
  return {is_equal(a, b),      is_not_equal(a, b), is_less(a, b),
          is_less_equal(a, b), is_greater(a, b),   is_greater_equal(a, b)};
}

template <typename A, typename B>
Six by_operators(const A& a, const B& b) {
  return {a == b, a != b, a<b, a <= b, a> b, a >= b};
}

constexpr Six kLess{false, true, true, true, false, false};
constexpr Six kEqual{true, false, false, true, false, true};
constexpr Six kGreater{false, true, false, false, true, true};
constexpr Six kUnordered{false, true, false, false, false, false};  // a NaN operand
constexpr Six kNeither{false, false, false, true, false, true};     // zero byte inside

// The text read as the number's kind, then the numbers compared.
TEST(Compare, NumbersWithTexts) {
  const RtString ten("10"), junk("abc"), spaced("  -42abc");
  const char* c_ten = "10";
  EXPECT_EQ(by_operators(ten, 9), kGreater);
  EXPECT_EQ(by_operators(9, ten), kLess);
  EXPECT_EQ(by_functions(c_ten, 9), kGreater);
  EXPECT_EQ(by_functions(9, c_ten), kLess);
  EXPECT_EQ(by_operators(junk, 0), kEqual);  // no number reads as 0
  EXPECT_EQ(by_operators(spaced, -42), kEqual);
  EXPECT_EQ(by_functions("2147483648", 2147483647), kEqual);  // the integer reader saturates

  EXPECT_EQ(by_operators(RtString("9223372036854775807"), INT64_MAX - 1), kGreater);
  EXPECT_EQ(by_operators(INT64_MIN, RtString("-9223372036854775808")), kEqual);
  EXPECT_EQ(by_functions("4294967296", std::int64_t{4294967296LL}), kEqual);
  EXPECT_EQ(by_functions(std::int64_t{1}, "-5"), kGreater);

  EXPECT_EQ(by_operators(RtString("0.1"), 0.1), kEqual);
  EXPECT_EQ(by_operators(RtString("0.1"), 0.1f), kLess);  // the single is widened: 0.100000001490116
  EXPECT_EQ(by_functions(0.1f, "0.1"), kGreater);
  EXPECT_EQ(by_functions(1.5f, "1.5"), kEqual);
  EXPECT_EQ(by_operators(2.5, RtString("1e1")), kLess);
  EXPECT_EQ(by_functions("1e400", std::numeric_limits<double>::max()), kGreater);
}

TEST(Compare, NaNIsUnorderedAgainstEveryText) {
  const double nan = std::nan("");
  EXPECT_EQ(by_operators(RtString("1"), nan), kUnordered);
  EXPECT_EQ(by_operators(nan, RtString("nan")), kUnordered);
  EXPECT_EQ(by_functions("0", static_cast<float>(nan)), kUnordered);
}

TEST(Compare, TextsCompareAsUnsignedBytes) {
  EXPECT_EQ(by_operators(RtString("10"), RtString("9")), kLess);  // not as numbers
  EXPECT_EQ(by_operators(RtString("abc"), "abd"), kLess);
  EXPECT_EQ(by_operators("abc", RtString("ab")), kGreater);
  EXPECT_EQ(by_functions("\x80", "a"), kGreater);  // 128 is above 'a', not negative
  EXPECT_EQ(by_operators(RtString("same"), RtString("same")), kEqual);
  EXPECT_EQ(by_functions("same", "same"), kEqual);
  EXPECT_EQ(by_operators(RtString(), ""), kEqual);
  const char* null_text = nullptr;
  EXPECT_EQ(by_functions(null_text, ""), kEqual);
  EXPECT_EQ(by_operators(RtString(), null_text), kEqual);
  EXPECT_EQ(by_functions(null_text, "a"), kLess);
}

// Equality of a string compares lengths and all bytes; the order tests and !=
// stop at the first zero byte. So two strings that agree up to a zero byte and
// differ after it are neither equal nor not equal.
TEST(Compare, StringsWithZeroBytes) {
  const RtString a("a\0b", 3), b("a\0c", 3), a_again("a\0b", 3), plain("a");
  EXPECT_EQ(by_operators(a, b), kNeither);
  EXPECT_EQ(by_functions(a, b), kNeither);
  EXPECT_EQ(by_operators(a, plain), kNeither);  // lengths 3 and 1
  EXPECT_EQ(by_operators(a, "a"), kNeither);
  EXPECT_EQ(by_operators("a", a), kNeither);
  EXPECT_EQ(by_operators(a, a_again), kEqual);
  EXPECT_EQ(by_functions("a\0b", "a\0c"), kEqual);  // two C texts end at their zero bytes
}

TEST(Compare, AnswersMinusOneZeroOrOne) {
  const RtString ten("10");
  EXPECT_EQ(compare(ten, "9"), -1);
  EXPECT_EQ(compare(ten, "10"), 0);
  EXPECT_EQ(compare(ten, "1"), 1);
  EXPECT_EQ(compare(RtString("\xff"), "\x01"), 1);  // the same sign on every platform
  EXPECT_EQ(compare(ten, static_cast<const char*>(nullptr)), 1);
  EXPECT_EQ(compare(ten, 9), 1);
  EXPECT_EQ(compare(ten, 10), 0);
  EXPECT_EQ(compare(ten, 11), -1);
  EXPECT_EQ(compare(RtString("abc"), 0), 0);
  EXPECT_EQ(compare(ten, 9.5), 1);
  EXPECT_EQ(compare(RtString("-0.5"), 0.0), -1);
  EXPECT_EQ(compare(RtString("2.5"), 2.5), 0);
  EXPECT_EQ(compare(ten, std::nan("")), 0);
}

}  // namespace
}  // namespace zbx
