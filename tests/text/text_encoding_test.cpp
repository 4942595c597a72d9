#include "runtime/text/text_encoding.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace zbx {
namespace {

using test::text_of;
RtString value_of(const std::string& s) { return RtString(s.data(), static_cast<std::int32_t>(s.size())); }

TEST(HexEncode, WritesTwoDigitsPerByteInEitherCase) {
  const unsigned char bytes[] = {0x0F, 0xA0, 0x00, 0xFF};
  RtString out("old");
  EXPECT_EQ(text_of(hex_encode(out, bytes, 2, false)), "0fa0");
  EXPECT_EQ(text_of(hex_encode(out, bytes, 2, true)), "0FA0");
  EXPECT_EQ(text_of(hex_encode(out, bytes, 4, false)), "0fa000ff");
  EXPECT_EQ(text_of(hex_encode(out, bytes, 0, false)), "");
  EXPECT_EQ(text_of(hex_encode(out, bytes, -3, true)), "");
  EXPECT_EQ(text_of(hex_encode(out, nullptr, 5, true)), "");
}

TEST(HexEncode, OutMayHoldTheBytes) {
  RtString text("AB");
  hex_encode(text, text.data(), text.length(), false);
  EXPECT_EQ(text_of(text), "4142");
}

TEST(HexPairValue, ReadsAnyTwoCharacters) {
  struct Case {
    char high, low;
    int value;
  };
  const Case cases[] = {{'0', '0', 0},
                        {'f', 'f', 255},
                        {'F', 'f', 255},
                        {'e', '9', 233},
                        {'A', '0', 160},
                        {'7', 'e', 126},
                        {'z', '1', (122 * 16 + 1) & 255},
                        {'0', 'g', 'g'}};
  for (const Case& c : cases) EXPECT_EQ(hex_pair_value(c.high, c.low), c.value) << c.high << c.low;
}

TEST(UrlEncode, EscapesTheUtf8FormOfEveryByteButLettersAndDigits) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"a b~", "a%20b%7e"},
      {"\xe9", "%c3%a9"},
      {"\x80", "%c2%80"},
      {"\xbf\xc0\xff", "%c2%bf%c3%80%c3%bf"},
      {"AZaz09", "AZaz09"},
      {"-_.+%/", "%2d%5f%2e%2b%25%2f"},  // all punctuation is encoded
      {std::string("\0", 1), "%00"},
      {"", ""},
  };
  for (const Case& c : cases) {
    RtString out("old");
    EXPECT_EQ(text_of(url_encode(out, value_of(c.text))), c.encoded);
  }
}

TEST(UrlDecode, TurnsEscapesAndPlusBackIntoBytes) {
  struct Case {
    std::string text;
    std::string decoded;
  };
  const Case cases[] = {
      {"%c3%a9", "\xe9"}, {"%C3%A9", "\xe9"}, {"a+b", "a b"}, {"%zz1", "z1"},
      {"%4z1", "z1"},     {"a%", "a"},  // a '%' at the end goes alone
      {"a%4", "a"},       {"%41%42", "AB"},   {"%2b+", "+ "}, {"%00x", std::string("\0x", 2)},
      {"plain", "plain"}, {"", ""},
  };
  for (const Case& c : cases) {
    RtString out("old");
    EXPECT_EQ(text_of(url_decode(out, value_of(c.text))), c.decoded) << c.text;
  }
}

TEST(UrlDecode, UndoesUrlEncodeForEveryByte) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  RtString encoded, decoded;
  url_encode(encoded, value_of(all));
  EXPECT_EQ(text_of(url_decode(decoded, encoded)), all);
  url_decode(encoded, encoded);  // out may be the text
  EXPECT_EQ(text_of(encoded), all);
}

TEST(Utf8ToBytes, KeepsTheLowByteOfEachCharacter) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"caf\xc3\xa9", "caf\xe9"},          // two bytes: the low eight bits of U+00E9
      {"\xc4\x80", std::string("\0", 1)},  // U+0100 keeps only its low byte
      {"\xe2\x82\xac!", "\xac!"},          // three bytes: U+20AC gives 0xAC
      {"\xf0\x9f\x98\x80", "\xb0"},        // four bytes: ((0x98 * 64) | 0x00) - 0x50 modulo 256
      {"\xf0\x90\x80\x81", "\xb1"},        // ((0x80 * 64) | 0x01) - 0x50 modulo 256
      {"a\x80"
       "b",
       "ab"},            // a stray continuation byte goes
      {"ab\xc3", "ab"},  // a sequence cut off by the end goes
      {"\xe2\x82", ""},  // its lead byte and the stray continuation both go
      {"\xf8\xff"
       "x",
       "x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    RtString text = value_of(c.text);
    utf8_to_bytes(text);
    EXPECT_EQ(text_of(text), c.bytes);
    EXPECT_EQ(text.data()[text.length()], 0);
  }
}

// --- at the largest text length (2^31 - 1 bytes) ------------------------------

// Broken escapes all the way ("%z" loses both bytes), then a last '%'.
TEST(UrlDecode, LongestTextEndingInAPercentSign) {
  if (test::longest_text_too_costly()) GTEST_SKIP() << "a 2 GiB text under the thread sanitizer";
  RtString text = test::longest_text("%z", "%");
  RtString out("old");
  url_decode(out, text);
  EXPECT_EQ(out.length(), 0);
}

// Four-byte sequences, then a cut one and a lone lead byte at the very end.
TEST(Utf8ToBytes, LongestTextEndingInAFourByteLeadByte) {
  RtString one("\xF0\x9F\x98\x80");
  utf8_to_bytes(one);
  ASSERT_EQ(one.length(), 1);
  if (test::longest_text_too_costly()) GTEST_SKIP() << "a 2 GiB text under the thread sanitizer";
  RtString text = test::longest_text("\xF0\x9F\x98\x80", "\xF0");
  utf8_to_bytes(text);
  const std::int32_t whole = (0x7FFFFFFF - 1) / 4;  // the rest, F0 9F and the lead, is dropped
  ASSERT_EQ(text.length(), whole);
  EXPECT_EQ(text.data()[0], one.data()[0]);
  EXPECT_EQ(text.data()[whole - 1], one.data()[0]);
}

}  // namespace
}  // namespace zbx
