/*
 * Checks the byte-level text functions: cutting, trimming, changing case and converting between
 * bytes and codes. Functions that take out replace its former contents, and those returning a text
 * are read straight through text_of; others change their argument in place. Positions and counts
 * are in bytes, and a text's stored length decides where it ends, so a zero byte is data like the
 * rest.
 */
#include "runtime/text/string_functions.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace zbx {
namespace {

using test::text_of;

TEST(Left, TakesAtMostTheWholeText) {
  struct Case {
    const char* text;
    std::int32_t n;
    const char* expected;
  };
  // A negative count means the whole text, not nothing; 0 gives the empty text.
  const Case cases[] = {{"abc", 2, "ab"}, {"abc", 3, "abc"}, {"abc", 5, "abc"}, {"abc", -1, "abc"},
                        {"abc", 0, ""},   {"", 3, ""},       {"", 0, ""}};
  for (const Case& c : cases) {
    // Starting from "old" shows that an empty result really clears out, and that an early return
    // does not leave the former text behind.
    RtString out("old");
    EXPECT_EQ(text_of(left(out, RtString(c.text), c.n)), c.expected) << c.text << " " << c.n;
  }
}

TEST(Mid, CutsAtBothEndsOfTheText) {
  struct Case {
    std::int32_t start, count;
    const char* expected;
  };
  // start counts from 0, and a negative count takes everything to the end. A start of -1 is not
  // moved to 0 but gives an empty text, as does a start at or past the length, 6.
  const Case cases[] = {{2, 3, "cde"}, {2, -1, "cdef"}, {6, 1, ""},        {-1, 2, ""}, {2, 100, "cdef"},
                        {0, 0, ""},    {5, 1, "f"},     {0, -7, "abcdef"}, {7, -1, ""}};
  const RtString text("abcdef");
  for (const Case& c : cases) {
    RtString out("old");
    EXPECT_EQ(text_of(mid(out, text, c.start, c.count)), c.expected) << c.start << " " << c.count;
  }
}

TEST(Substrings, OutMayBeTheText) {
  RtString text("abcdef");
  // Source and destination share one block: "bcd" moves from offset 1 to offset 0 over bytes it
  // overlaps. Clearing out before reading text would lose the input.
  mid(text, text, 1, 3);
  EXPECT_EQ(text_of(text), "bcd");
  left(text, text, 2);
  EXPECT_EQ(text_of(text), "bc");
  RtString zeros("a\0b\0c", 5);
  EXPECT_EQ(text_of(mid(text, zeros, 1, 3)), std::string("\0b\0", 3));  // zero bytes are ordinary
}

TEST(Trim, DropsMembersOfTheSetAtOneEnd) {
  struct Case {
    const char* text;
    const char* set;
    const char* left;
    const char* right;
  };
  // The set is a collection of single bytes, not a prefix to match: with "cab", "abcxcba" loses a,
  // b and c one by one until x stops the scan.
  const Case cases[] = {
      {"x  ", " ", "x  ", "x"},
      {"x  ", "", "x  ", "x  "},  // an empty set trims nothing
      {"  x  ", " ", "x  ", "  x"},
      {"    ", " ", "", ""},  // every byte in the set
      {"", " ", "", ""},
      {"\t\r\nab\r\n", "\n\r\t", "ab\r\n", "\t\r\nab"},
      {"abcxcba", "cab", "xcba", "abcx"},  // order and repeats do not matter
      {"abc", "aaa", "bc", "abc"},
  };
  for (const Case& c : cases) {
    RtString out;
    EXPECT_EQ(text_of(trim_left(out, RtString(c.text), RtString(c.set))), c.left) << c.text;
    EXPECT_EQ(text_of(trim_right(out, RtString(c.text), RtString(c.set))), c.right) << c.text;
  }
}

TEST(Trim, ZeroByteCanBeAMember) {
  RtString out;
  const RtString text("\0ab\0\0", 5);
  // The explicit length makes this a set with one member. Built from the C text alone it would be
  // empty, and nothing would be trimmed.
  const RtString zero("\0", 1);
  EXPECT_EQ(text_of(trim_left(out, text, zero)), std::string("ab\0\0", 4));
  EXPECT_EQ(text_of(trim_right(out, text, zero)), std::string("\0ab", 3));
}

TEST(TrimControlRight, DropsTrailingControlBytesOnly) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Bytes below 32 are dropped from the end until another byte stops the scan, so the tab before a
  // space stays. The \xe9 row needs an unsigned comparison: as a signed char it is negative and
  // would pass for a control byte.
  const Case cases[] = {
      {"line\r\n", "line"}, {"tab\t ", "tab\t "},  // a space stops it
      {"x\x1f\x01", "x"},   {std::string("z\0\0", 3), "z"}, {"\r\n", ""}, {"", ""},
      {"\xe9\n", "\xe9"},  // 233 is not a control byte
      {"a\nb", "a\nb"},
  };
  for (const Case& c : cases) {
    RtString text(c.text.data(), static_cast<std::int32_t>(c.text.size()));
    trim_control_right(text);
    EXPECT_EQ(text_of(text), c.expected);
    EXPECT_EQ(text.data()[text.length()], 0);
    // The dropped bytes are overwritten, not just cut off by the length: after "line\r\n", offsets
    // 4 and 5 both read 0.
    for (std::size_t i = c.expected.size(); i < c.text.size(); ++i) EXPECT_EQ(text.data()[i], 0);
  }
}

TEST(Case, OnlyAsciiLettersChange) {
  std::string all;
  // Starts at 1 because a zero byte would end the C text given to the constructor; byte c
  // therefore sits at index c - 1.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  RtString upper(all.c_str()), lower(all.c_str());
  to_upper(upper);
  to_lower(lower);
  for (int c = 1; c < 256; ++c) {
    unsigned char u = static_cast<unsigned char>(upper[c - 1]);
    unsigned char l = static_cast<unsigned char>(lower[c - 1]);
    EXPECT_EQ(u, c >= 'a' && c <= 'z' ? c - 32 : c) << c;
    EXPECT_EQ(l, c >= 'A' && c <= 'Z' ? c + 32 : c) << c;
  }
}

TEST(Case, CopiesLeaveTheOriginal) {
  const RtString text("MiXeD \xe9\xc9 1");
  RtString out;
  EXPECT_EQ(text_of(upper_copy(out, text)), "MIXED \xe9\xc9 1");
  EXPECT_EQ(text_of(lower_copy(out, text)), "mixed \xe9\xc9 1");
  EXPECT_EQ(text_of(text), "MiXeD \xe9\xc9 1");
  RtString empty;
  EXPECT_EQ(to_upper(empty).length(), 0);
  RtString with_zero("a\0b", 3);
  EXPECT_EQ(text_of(to_upper(with_zero)), std::string("A\0B", 3));  // the whole length is converted
}

TEST(CharCode, IsTheUnsignedByteOrZero) {
  EXPECT_EQ(char_code(RtString()), 0);
  EXPECT_EQ(char_code(RtString("A")), 65);
  EXPECT_EQ(char_code(RtString("\xe9x")), 233);  // never negative
  const RtString abc("abc");
  EXPECT_EQ(char_code_at(abc, 0), 'a');
  EXPECT_EQ(char_code_at(abc, 2), 'c');
  // An index equal to the length gives 0, as a negative one does, so a caller cannot tell it from
  // a zero byte in the text.
  EXPECT_EQ(char_code_at(abc, 3), 0);
  EXPECT_EQ(char_code_at(abc, -1), 0);
  EXPECT_EQ(char_code_at(RtString("a\xff"), 1), 255);
}

TEST(CharText, AlwaysOneByte) {
  struct Case {
    int code;
    unsigned char byte;
  };
  // Only the low eight bits of the code count: 322 becomes 66, 'B', and -1 becomes 255. Code 0
  // gives a text of length 1 holding a zero byte, not an empty one.
  const Case cases[] = {{65, 'A'}, {0, 0}, {233, 233}, {255, 255}, {256 + 66, 'B'}, {-1, 255}};
  for (const Case& c : cases) {
    RtString out("previous");
    char_text(out, c.code);
    EXPECT_EQ(out.length(), 1) << c.code;
    EXPECT_EQ(static_cast<unsigned char>(out[0]), c.byte) << c.code;
  }
  RtString a, b;
  char_text(a, 'x');
  char_text(b, 'y');
  EXPECT_EQ(text_of(a), "x");  // each call gives a value of its own
}

}  // namespace
}  // namespace zbx
