// Comparison: numbers with texts and texts with texts.
//
// A number compared with a text (either order) reads the text as the number's kind
// and compares the two numbers: text_to_int for int32_t, text_to_int64 for int64_t
// (a signed 64-bit comparison), text_to_real for float and double. A float is
// widened to double, so the float 0.1 is not equal to the text "0.1". A text that
// holds no number reads as 0. A NaN operand makes every test false except !=.
//   RtString("10") > 9        true (10 > 9)
//   RtString("10") < "9"      true ("1" < "9" byte by byte)
//
// Two texts:
//   <, <=, >, >= and !=  strcmp order: unsigned bytes up to the first zero byte.
//   ==                   with an RtString operand: the same length (an RtString's
//                        length(), a C text's bytes up to its zero byte) and the same
//                        bytes, zero bytes included; two C texts: strcmp.
// So equality and inequality are not each other's opposite when a text holds a zero
// byte: RtString("a\0b", 3) and RtString("a\0c", 3) are neither == nor !=.
// A null C text counts as the empty text.
//
// All 20 operand pairs (number with text, text with number, text with text; a text
// is a C text or an RtString; a number is int32_t, int64_t, float or double) times
// six tests make 120 members:
//   - the named functions is_equal, is_not_equal, is_less, is_less_equal,
//     is_greater and is_greater_equal exist for every pair;
//   - the operators == != < <= > >= exist for the 11 pairs with an RtString operand.
//     The 9 pairs without one (a C text with a number, a number with a C text, two C
//     texts) cannot be operators in C++ (two C texts would compare pointers), so for
//     them the named functions are the only form.
#pragma once

#include <cstdint>

#include "runtime/text/number_text.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// --- three-way comparison -------------------------------------------------------
// -1, 0 or 1 (the same on every platform, whatever strcmp itself returns).
int compare(const RtString& s, const char* text) noexcept;    // strcmp order
// The kind of the second operand decides the result: a text "10" against the number 9 gives 1, but
// against the C text "9" gives -1. An int64_t argument matches none of these three overloads best,
// so the call is ambiguous without a cast.
int compare(const RtString& s, std::int32_t value) noexcept;  // text_to_int(s) against value
// A float argument is promoted to double and lands here. A result of 0 does not prove equality:
// with NaN this returns 0 while is_equal is false.
int compare(const RtString& s, double value) noexcept;        // text_to_real(s); 0 when either is NaN

// -1, 0 or 1 by strcmp order after the letters A-Z become a-z (bytes from 128
// up compare by value, whatever the locale): _stricmp's order. Up to the first
// zero byte; null counts as the empty text.
//   compare_ignoring_case("Section", "SECTION") -> 0
int compare_ignoring_case(const char* a, const char* b) noexcept;

namespace detail {
// Length and bytes equal (zero bytes included).
bool same_bytes(const char* a, std::int32_t a_length, const char* b, std::int32_t b_length) noexcept;
// -1, 0 or 1 by strcmp order; null counts as the empty text.
int text_order(const char* a, const char* b) noexcept;
}  // namespace detail

// --- text with text ------------------------------------------------------------
inline bool is_equal(const RtString& a, const RtString& b) noexcept {
  // Lengths are tested first, then all bytes: "a\0b" of length 3 and "a" of length 1 already
  // differ by length, although strcmp would call them equal.
  return detail::same_bytes(a.c_str(), a.length(), b.c_str(), b.length());
}
// Not the negation of is_equal: text_order stops at the first zero byte, so "a\0b" with 3 bytes
// and "a" with 1 byte give order 0 and the answer false, just as is_equal does.
inline bool is_not_equal(const RtString& a, const RtString& b) noexcept {
  return detail::text_order(a.c_str(), b.c_str()) != 0;
}
// The first differing byte decides, not the length: "10" is less than "9" because 49 is below 57.
// "ab" is less than "abc" because its closing zero byte is below "c".
inline bool is_less(const RtString& a, const RtString& b) noexcept {
  return detail::text_order(a.c_str(), b.c_str()) < 0;
}
// Order 0 is enough, so texts that agree up to their first zero byte pass both this test and
// is_greater_equal, even when is_equal rejects them for their lengths.
inline bool is_less_equal(const RtString& a, const RtString& b) noexcept {
  return detail::text_order(a.c_str(), b.c_str()) <= 0;
}
// Capitals sort below small letters: "a" (97) is greater than "B" (66). compare_ignoring_case
// answers -1 for the same pair, because it compares 97 with 98.
inline bool is_greater(const RtString& a, const RtString& b) noexcept {
  return detail::text_order(a.c_str(), b.c_str()) > 0;
}
// The exact opposite of is_less, since text_order has a definite answer for any two texts.
inline bool is_greater_equal(const RtString& a, const RtString& b) noexcept {
  return detail::text_order(a.c_str(), b.c_str()) >= 0;
}

// b carries no length, so its bytes are counted up to its zero byte. An a with a zero byte inside
// its length therefore equals no C text at all.
inline bool is_equal(const RtString& a, const char* b) noexcept {
  return detail::same_bytes(a.c_str(), a.length(), b, c_text_length(b));
}
// text_order turns a null b into the empty text, so for null this is true exactly when a's first
// byte is not zero.
inline bool is_not_equal(const RtString& a, const char* b) noexcept {
  return detail::text_order(a.c_str(), b) != 0;
}
// False for every a when b is null or empty, since nothing sorts below the empty text.
inline bool is_less(const RtString& a, const char* b) noexcept {
  return detail::text_order(a.c_str(), b) < 0;
}
// With a null b this holds only when a is empty up to its first zero byte.
inline bool is_less_equal(const RtString& a, const char* b) noexcept {
  return detail::text_order(a.c_str(), b) <= 0;
}
inline bool is_greater(const RtString& a, const char* b) noexcept {
  return detail::text_order(a.c_str(), b) > 0;
}
// With a null b this holds whatever a contains.
inline bool is_greater_equal(const RtString& a, const char* b) noexcept {
  return detail::text_order(a.c_str(), b) >= 0;
}

// The mirror of the pair above, with the length counted on a instead. same_bytes treats both sides
// alike, so swapping the operands never changes the answer.
inline bool is_equal(const char* a, const RtString& b) noexcept {
  return detail::same_bytes(a, c_text_length(a), b.c_str(), b.length());
}
inline bool is_not_equal(const char* a, const RtString& b) noexcept {
  return detail::text_order(a, b.c_str()) != 0;
}
// The operands keep their written order: "9" against a b holding "10" gives false, because 57 is
// above 49.
inline bool is_less(const char* a, const RtString& b) noexcept {
  return detail::text_order(a, b.c_str()) < 0;
}
// A null a counts as the empty text, the lowest of all, so it passes against every b.
inline bool is_less_equal(const char* a, const RtString& b) noexcept {
  return detail::text_order(a, b.c_str()) <= 0;
}
// Never true for a null a, for the same reason.
inline bool is_greater(const char* a, const RtString& b) noexcept {
  return detail::text_order(a, b.c_str()) > 0;
}
inline bool is_greater_equal(const char* a, const RtString& b) noexcept {
  return detail::text_order(a, b.c_str()) >= 0;
}

// Neither side has a stored length, so strcmp order decides equality too. For this pair is_equal
// and is_not_equal are exact opposites. Two null texts are equal, and null equals the empty text.
inline bool is_equal(const char* a, const char* b) noexcept { return detail::text_order(a, b) == 0; }
// Case counts: "Section" and "SECTION" are not equal here, while compare_ignoring_case returns 0
// for them.
inline bool is_not_equal(const char* a, const char* b) noexcept { return detail::text_order(a, b) != 0; }
// Orders the contents; the built-in < on the same two operands would order their addresses.
inline bool is_less(const char* a, const char* b) noexcept { return detail::text_order(a, b) < 0; }
inline bool is_less_equal(const char* a, const char* b) noexcept { return detail::text_order(a, b) <= 0; }
inline bool is_greater(const char* a, const char* b) noexcept { return detail::text_order(a, b) > 0; }
// Digits are only bytes here: "10" is not at least "9", although the number 10 is.
inline bool is_greater_equal(const char* a, const char* b) noexcept { return detail::text_order(a, b) >= 0; }

// --- text with number ----------------------------------------------------------
inline bool is_equal(const RtString& a, std::int32_t b) noexcept { return text_to_int(a) == b; }
// A literal 0 is an exact match for int32_t, so it selects this numeric overload and not the const
// char* one, where it would mean a null text. An a without a number reads as 0, so it is not
// unequal to 0.
inline bool is_not_equal(const RtString& a, std::int32_t b) noexcept { return text_to_int(a) != b; }
// Orders by value: "10" is not less than the number 9, but it is less than the C text "9".
inline bool is_less(const RtString& a, std::int32_t b) noexcept { return text_to_int(a) < b; }
inline bool is_less_equal(const RtString& a, std::int32_t b) noexcept { return text_to_int(a) <= b; }
// "100" is greater than 20 here; compared with the C text "20" it would be less, since 49 is below
// 50.
inline bool is_greater(const RtString& a, std::int32_t b) noexcept { return text_to_int(a) > b; }
// Integers are always ordered, so this is the exact opposite of is_less. The float and double
// overloads lose that property when NaN is involved.
inline bool is_greater_equal(const RtString& a, std::int32_t b) noexcept { return text_to_int(a) >= b; }

// The text goes through the 64-bit reader, so a value such as 4294967296, which does not fit in 32
// bits, can be matched.
inline bool is_equal(const RtString& a, std::int64_t b) noexcept { return text_to_int64(a) == b; }
// The number's type picks the reader, not its size: an int64_t holding 5 comes here, an int32_t
// holding 5 goes to text_to_int.
inline bool is_not_equal(const RtString& a, std::int64_t b) noexcept { return text_to_int64(a) != b; }
// Both sides are signed, so "-1" is less than 0; unsigned values would put it at the top of the
// range.
inline bool is_less(const RtString& a, std::int64_t b) noexcept { return text_to_int64(a) < b; }
inline bool is_less_equal(const RtString& a, std::int64_t b) noexcept { return text_to_int64(a) <= b; }
inline bool is_greater(const RtString& a, std::int64_t b) noexcept { return text_to_int64(a) > b; }
inline bool is_greater_equal(const RtString& a, std::int64_t b) noexcept { return text_to_int64(a) >= b; }

// Equality works for floats with an exact value: 0.5f widens to exactly 0.5. A fraction such as
// 0.1f widens to about 0.1000000015 and misses the double read from "0.1".
inline bool is_equal(const RtString& a, float b) noexcept {
  return text_to_real(a) == static_cast<double>(b);
}
inline bool is_not_equal(const RtString& a, float b) noexcept {
  return text_to_real(a) != static_cast<double>(b);
}
// The widening error also shows in the order: "0.1" is less than 0.1f, because 0.1 is below about
// 0.1000000015.
inline bool is_less(const RtString& a, float b) noexcept { return text_to_real(a) < static_cast<double>(b); }
// A limit given as a float can shut out its own decimal text: "0.7" is not at most 0.7f, which
// widens to about 0.699999988.
inline bool is_less_equal(const RtString& a, float b) noexcept {
  return text_to_real(a) <= static_cast<double>(b);
}
// The error can go either way: "0.7" is greater than 0.7f, whereas "0.1" is less than 0.1f.
inline bool is_greater(const RtString& a, float b) noexcept {
  return text_to_real(a) > static_cast<double>(b);
}
// Here 0.1f is the limit that fails: "0.1" is not at least 0.1f, for the same widening reason.
inline bool is_greater_equal(const RtString& a, float b) noexcept {
  return text_to_real(a) >= static_cast<double>(b);
}

// No tolerance is applied; the two doubles must have the same value. Zero has two forms that count
// as equal, so a text without a number equals -0.0 as well.
inline bool is_equal(const RtString& a, double b) noexcept { return text_to_real(a) == b; }
// The one test in this group that a NaN b passes, so is_equal and is_not_equal stay opposites even
// then.
inline bool is_not_equal(const RtString& a, double b) noexcept { return text_to_real(a) != b; }
// A false answer does not imply is_greater_equal: with a NaN b both are false.
inline bool is_less(const RtString& a, double b) noexcept { return text_to_real(a) < b; }
// Differs from testing compare(a, b) <= 0, which holds for NaN because compare returns 0 there.
inline bool is_less_equal(const RtString& a, double b) noexcept { return text_to_real(a) <= b; }
inline bool is_greater(const RtString& a, double b) noexcept { return text_to_real(a) > b; }
inline bool is_greater_equal(const RtString& a, double b) noexcept { return text_to_real(a) >= b; }

// The text is read as a number even when it has none: "abc" equals 0, so this test cannot tell a
// missing number from a zero.
inline bool is_equal(const char* a, std::int32_t b) noexcept { return text_to_int(a) == b; }
inline bool is_not_equal(const char* a, std::int32_t b) noexcept { return text_to_int(a) != b; }
inline bool is_less(const char* a, std::int32_t b) noexcept { return text_to_int(a) < b; }
// A text without a number passes for any b from 0 upward, because it is read as 0.
inline bool is_less_equal(const char* a, std::int32_t b) noexcept { return text_to_int(a) <= b; }
inline bool is_greater(const char* a, std::int32_t b) noexcept { return text_to_int(a) > b; }
inline bool is_greater_equal(const char* a, std::int32_t b) noexcept { return text_to_int(a) >= b; }

// An int64_t needs its own overload: without it, int32_t, float and double would be equally good
// conversions and the call would be ambiguous.
inline bool is_equal(const char* a, std::int64_t b) noexcept { return text_to_int64(a) == b; }
inline bool is_not_equal(const char* a, std::int64_t b) noexcept { return text_to_int64(a) != b; }
inline bool is_less(const char* a, std::int64_t b) noexcept { return text_to_int64(a) < b; }
inline bool is_less_equal(const char* a, std::int64_t b) noexcept { return text_to_int64(a) <= b; }
// The comparison stays in integers, so neighbours above 2^53, which a double cannot always tell
// apart, remain distinct.
inline bool is_greater(const char* a, std::int64_t b) noexcept { return text_to_int64(a) > b; }
inline bool is_greater_equal(const char* a, std::int64_t b) noexcept { return text_to_int64(a) >= b; }

// The float is widened rather than the text's value narrowed, so the digits that a float would
// round away still count.
inline bool is_equal(const char* a, float b) noexcept { return text_to_real(a) == static_cast<double>(b); }
inline bool is_not_equal(const char* a, float b) noexcept {
  return text_to_real(a) != static_cast<double>(b);
}
// "0.1" passes against 0.1f although both are written alike, since the widened float is slightly
// larger.
inline bool is_less(const char* a, float b) noexcept { return text_to_real(a) < static_cast<double>(b); }
inline bool is_less_equal(const char* a, float b) noexcept {
  return text_to_real(a) <= static_cast<double>(b);
}
inline bool is_greater(const char* a, float b) noexcept { return text_to_real(a) > static_cast<double>(b); }
inline bool is_greater_equal(const char* a, float b) noexcept {
  return text_to_real(a) >= static_cast<double>(b);
}

// An unsuffixed literal such as 0.5 is a double and comes here; 0.5f selects the float overload.
inline bool is_equal(const char* a, double b) noexcept { return text_to_real(a) == b; }
inline bool is_not_equal(const char* a, double b) noexcept { return text_to_real(a) != b; }
// For a NaN b, is_less, is_equal and is_greater are all false, so code that tests the three in
// turn needs a final branch.
inline bool is_less(const char* a, double b) noexcept { return text_to_real(a) < b; }
inline bool is_less_equal(const char* a, double b) noexcept { return text_to_real(a) <= b; }
inline bool is_greater(const char* a, double b) noexcept { return text_to_real(a) > b; }
inline bool is_greater_equal(const char* a, double b) noexcept { return text_to_real(a) >= b; }

// --- number with text ----------------------------------------------------------
inline bool is_equal(std::int32_t a, const RtString& b) noexcept { return a == text_to_int(b); }
// The text is still the side that is converted: 0 against a b holding "abc" gives false, as in the
// reverse order.
inline bool is_not_equal(std::int32_t a, const RtString& b) noexcept { return a != text_to_int(b); }
// Same answer as is_greater(b, a): 9 is less than a b holding "10", since 9 < 10.
inline bool is_less(std::int32_t a, const RtString& b) noexcept { return a < text_to_int(b); }
inline bool is_less_equal(std::int32_t a, const RtString& b) noexcept { return a <= text_to_int(b); }
inline bool is_greater(std::int32_t a, const RtString& b) noexcept { return a > text_to_int(b); }
// 9 is not at least a b holding "10"; as texts, "9" would be.
inline bool is_greater_equal(std::int32_t a, const RtString& b) noexcept { return a >= text_to_int(b); }

// The type of a alone selects the 64-bit reader, so both sides meet at full width.
inline bool is_equal(std::int64_t a, const RtString& b) noexcept { return a == text_to_int64(b); }
inline bool is_not_equal(std::int64_t a, const RtString& b) noexcept { return a != text_to_int64(b); }
// Signed like the reverse pair: -1 is less than a b holding "0".
inline bool is_less(std::int64_t a, const RtString& b) noexcept { return a < text_to_int64(b); }
inline bool is_less_equal(std::int64_t a, const RtString& b) noexcept { return a <= text_to_int64(b); }
inline bool is_greater(std::int64_t a, const RtString& b) noexcept { return a > text_to_int64(b); }
inline bool is_greater_equal(std::int64_t a, const RtString& b) noexcept { return a >= text_to_int64(b); }

// a is widened before the test; 0.5f matches "0.5", while 0.1f does not match "0.1".
inline bool is_equal(float a, const RtString& b) noexcept {
  return static_cast<double>(a) == text_to_real(b);
}
inline bool is_not_equal(float a, const RtString& b) noexcept {
  return static_cast<double>(a) != text_to_real(b);
}
// 0.7f is less than a b holding "0.7", because it widens to about 0.699999988.
inline bool is_less(float a, const RtString& b) noexcept { return static_cast<double>(a) < text_to_real(b); }
inline bool is_less_equal(float a, const RtString& b) noexcept {
  return static_cast<double>(a) <= text_to_real(b);
}
// 0.1f is greater than a b holding "0.1", the mirror of is_less with the text first.
inline bool is_greater(float a, const RtString& b) noexcept {
  return static_cast<double>(a) > text_to_real(b);
}
inline bool is_greater_equal(float a, const RtString& b) noexcept {
  return static_cast<double>(a) >= text_to_real(b);
}

inline bool is_equal(double a, const RtString& b) noexcept { return a == text_to_real(b); }
// With a NaN a this is true for every b, including a text that holds no number.
inline bool is_not_equal(double a, const RtString& b) noexcept { return a != text_to_real(b); }
inline bool is_less(double a, const RtString& b) noexcept { return a < text_to_real(b); }
inline bool is_less_equal(double a, const RtString& b) noexcept { return a <= text_to_real(b); }
// Swapping the operands turns this into is_less(b, a) with the same answer; negating it does not
// give is_less_equal when a is NaN.
inline bool is_greater(double a, const RtString& b) noexcept { return a > text_to_real(b); }
inline bool is_greater_equal(double a, const RtString& b) noexcept { return a >= text_to_real(b); }

// A literal 0 as a selects this overload by exact match and is not taken for a null text.
inline bool is_equal(std::int32_t a, const char* b) noexcept { return a == text_to_int(b); }
inline bool is_not_equal(std::int32_t a, const char* b) noexcept { return a != text_to_int(b); }
// 9 is less than "10" by value, whereas is_less on the two C texts "9" and "10" is false.
inline bool is_less(std::int32_t a, const char* b) noexcept { return a < text_to_int(b); }
inline bool is_less_equal(std::int32_t a, const char* b) noexcept { return a <= text_to_int(b); }
inline bool is_greater(std::int32_t a, const char* b) noexcept { return a > text_to_int(b); }
// 0 and every positive a pass against a text that holds no number.
inline bool is_greater_equal(std::int32_t a, const char* b) noexcept { return a >= text_to_int(b); }

// Needs an int64_t on the left; a plain literal such as 5 is an int and selects the overload above
// where int is 32 bits.
inline bool is_equal(std::int64_t a, const char* b) noexcept { return a == text_to_int64(b); }
inline bool is_not_equal(std::int64_t a, const char* b) noexcept { return a != text_to_int64(b); }
// -1 is less than "0", as both sides are signed.
inline bool is_less(std::int64_t a, const char* b) noexcept { return a < text_to_int64(b); }
inline bool is_less_equal(std::int64_t a, const char* b) noexcept { return a <= text_to_int64(b); }
inline bool is_greater(std::int64_t a, const char* b) noexcept { return a > text_to_int64(b); }
inline bool is_greater_equal(std::int64_t a, const char* b) noexcept { return a >= text_to_int64(b); }

// As with the text on the left, exact fractions such as 0.25f match their decimal text and rounded
// ones such as 0.1f do not.
inline bool is_equal(float a, const char* b) noexcept { return static_cast<double>(a) == text_to_real(b); }
inline bool is_not_equal(float a, const char* b) noexcept {
  return static_cast<double>(a) != text_to_real(b);
}
// Strict tests are affected too: 0.7f is less than "0.7", though the two look equal in source.
inline bool is_less(float a, const char* b) noexcept { return static_cast<double>(a) < text_to_real(b); }
inline bool is_less_equal(float a, const char* b) noexcept {
  return static_cast<double>(a) <= text_to_real(b);
}
inline bool is_greater(float a, const char* b) noexcept { return static_cast<double>(a) > text_to_real(b); }
inline bool is_greater_equal(float a, const char* b) noexcept {
  return static_cast<double>(a) >= text_to_real(b);
}

// Compares exact values, so a computed a that is off in its last bit does not match.
inline bool is_equal(double a, const char* b) noexcept { return a == text_to_real(b); }
inline bool is_not_equal(double a, const char* b) noexcept { return a != text_to_real(b); }
inline bool is_less(double a, const char* b) noexcept { return a < text_to_real(b); }
// False for a NaN a, as are the other ordering tests, so a range check written with them rejects
// NaN.
inline bool is_less_equal(double a, const char* b) noexcept { return a <= text_to_real(b); }
inline bool is_greater(double a, const char* b) noexcept { return a > text_to_real(b); }
inline bool is_greater_equal(double a, const char* b) noexcept { return a >= text_to_real(b); }

// --- operators (an RtString on at least one side) -------------------------------
inline bool operator==(const RtString& a, const RtString& b) noexcept { return is_equal(a, b); }
// Follows is_not_equal and is not derived from ==, so both can be false for texts that differ only
// after a zero byte.
inline bool operator!=(const RtString& a, const RtString& b) noexcept { return is_not_equal(a, b); }
// Usable as a sort order, but a container ordered by it treats texts that agree up to their first
// zero byte as the same key, even where == tells them apart.
inline bool operator<(const RtString& a, const RtString& b) noexcept { return is_less(a, b); }
inline bool operator<=(const RtString& a, const RtString& b) noexcept { return is_less_equal(a, b); }
inline bool operator>(const RtString& a, const RtString& b) noexcept { return is_greater(a, b); }
inline bool operator>=(const RtString& a, const RtString& b) noexcept { return is_greater_equal(a, b); }

// Compares the characters, never the number: an RtString "10" is not equal to the C text "010".
inline bool operator==(const RtString& a, const char* b) noexcept { return is_equal(a, b); }
inline bool operator!=(const RtString& a, const char* b) noexcept { return is_not_equal(a, b); }
// The quotes change the meaning: with a holding "9", a < "10" is false, while a < 10 is true.
inline bool operator<(const RtString& a, const char* b) noexcept { return is_less(a, b); }
inline bool operator<=(const RtString& a, const char* b) noexcept { return is_less_equal(a, b); }
inline bool operator>(const RtString& a, const char* b) noexcept { return is_greater(a, b); }
inline bool operator>=(const RtString& a, const char* b) noexcept { return is_greater_equal(a, b); }

// Found by overload resolution because b is a class type; this is what allows the C text to stand
// on the left.
inline bool operator==(const char* a, const RtString& b) noexcept { return is_equal(a, b); }
inline bool operator!=(const char* a, const RtString& b) noexcept { return is_not_equal(a, b); }
inline bool operator<(const char* a, const RtString& b) noexcept { return is_less(a, b); }
inline bool operator<=(const char* a, const RtString& b) noexcept { return is_less_equal(a, b); }
inline bool operator>(const char* a, const RtString& b) noexcept { return is_greater(a, b); }
inline bool operator>=(const char* a, const RtString& b) noexcept { return is_greater_equal(a, b); }

// A char operand is promoted to int and comes here: a holding "7" is not equal to '7', which
// arrives as 55 in ASCII.
inline bool operator==(const RtString& a, std::int32_t b) noexcept { return is_equal(a, b); }
inline bool operator!=(const RtString& a, std::int32_t b) noexcept { return is_not_equal(a, b); }
// Numeric order: a holding "10" is not less than 9.
inline bool operator<(const RtString& a, std::int32_t b) noexcept { return is_less(a, b); }
inline bool operator<=(const RtString& a, std::int32_t b) noexcept { return is_less_equal(a, b); }
inline bool operator>(const RtString& a, std::int32_t b) noexcept { return is_greater(a, b); }
inline bool operator>=(const RtString& a, std::int32_t b) noexcept { return is_greater_equal(a, b); }

// Chosen by the operand's type, so a variable widened from int32_t to int64_t switches to the
// 64-bit reader without any change at the comparison.
inline bool operator==(const RtString& a, std::int64_t b) noexcept { return is_equal(a, b); }
inline bool operator!=(const RtString& a, std::int64_t b) noexcept { return is_not_equal(a, b); }
inline bool operator<(const RtString& a, std::int64_t b) noexcept { return is_less(a, b); }
inline bool operator<=(const RtString& a, std::int64_t b) noexcept { return is_less_equal(a, b); }
inline bool operator>(const RtString& a, std::int64_t b) noexcept { return is_greater(a, b); }
inline bool operator>=(const RtString& a, std::int64_t b) noexcept { return is_greater_equal(a, b); }

// The f suffix matters: a holding "0.1" is not equal to 0.1f, because the float's rounding
// survives the widening.
inline bool operator==(const RtString& a, float b) noexcept { return is_equal(a, b); }
inline bool operator!=(const RtString& a, float b) noexcept { return is_not_equal(a, b); }
inline bool operator<(const RtString& a, float b) noexcept { return is_less(a, b); }
inline bool operator<=(const RtString& a, float b) noexcept { return is_less_equal(a, b); }
inline bool operator>(const RtString& a, float b) noexcept { return is_greater(a, b); }
inline bool operator>=(const RtString& a, float b) noexcept { return is_greater_equal(a, b); }

// Floating literals without a suffix come here and keep double precision.
inline bool operator==(const RtString& a, double b) noexcept { return is_equal(a, b); }
inline bool operator!=(const RtString& a, double b) noexcept { return is_not_equal(a, b); }
// With NaN both this and >= are false, so !(a < b) cannot replace a >= b.
inline bool operator<(const RtString& a, double b) noexcept { return is_less(a, b); }
inline bool operator<=(const RtString& a, double b) noexcept { return is_less_equal(a, b); }
inline bool operator>(const RtString& a, double b) noexcept { return is_greater(a, b); }
inline bool operator>=(const RtString& a, double b) noexcept { return is_greater_equal(a, b); }

// Lets the number stand first: 10 == b holds for a b holding "10", the same as b == 10.
inline bool operator==(std::int32_t a, const RtString& b) noexcept { return is_equal(a, b); }
inline bool operator!=(std::int32_t a, const RtString& b) noexcept { return is_not_equal(a, b); }
inline bool operator<(std::int32_t a, const RtString& b) noexcept { return is_less(a, b); }
inline bool operator<=(std::int32_t a, const RtString& b) noexcept { return is_less_equal(a, b); }
inline bool operator>(std::int32_t a, const RtString& b) noexcept { return is_greater(a, b); }
inline bool operator>=(std::int32_t a, const RtString& b) noexcept { return is_greater_equal(a, b); }

// Both operands stay signed 64-bit integers; no double is involved, so large values are not
// rounded.
inline bool operator==(std::int64_t a, const RtString& b) noexcept { return is_equal(a, b); }
inline bool operator!=(std::int64_t a, const RtString& b) noexcept { return is_not_equal(a, b); }
inline bool operator<(std::int64_t a, const RtString& b) noexcept { return is_less(a, b); }
inline bool operator<=(std::int64_t a, const RtString& b) noexcept { return is_less_equal(a, b); }
inline bool operator>(std::int64_t a, const RtString& b) noexcept { return is_greater(a, b); }
inline bool operator>=(std::int64_t a, const RtString& b) noexcept { return is_greater_equal(a, b); }

// Gives the same answer as b == a, since the same widened float meets the same reading of b.
inline bool operator==(float a, const RtString& b) noexcept { return is_equal(a, b); }
inline bool operator!=(float a, const RtString& b) noexcept { return is_not_equal(a, b); }
// 0.7f < b is true for a b holding "0.7", as the widened float is slightly below it.
inline bool operator<(float a, const RtString& b) noexcept { return is_less(a, b); }
inline bool operator<=(float a, const RtString& b) noexcept { return is_less_equal(a, b); }
inline bool operator>(float a, const RtString& b) noexcept { return is_greater(a, b); }
inline bool operator>=(float a, const RtString& b) noexcept { return is_greater_equal(a, b); }

// A b without a number reads as 0, so 0.0 == b is true for "abc".
inline bool operator==(double a, const RtString& b) noexcept { return is_equal(a, b); }
inline bool operator!=(double a, const RtString& b) noexcept { return is_not_equal(a, b); }
inline bool operator<(double a, const RtString& b) noexcept { return is_less(a, b); }
inline bool operator<=(double a, const RtString& b) noexcept { return is_less_equal(a, b); }
inline bool operator>(double a, const RtString& b) noexcept { return is_greater(a, b); }
// For ordinary numbers the opposite of <, but both are false when a is NaN.
inline bool operator>=(double a, const RtString& b) noexcept { return is_greater_equal(a, b); }

}  // namespace zbx
