/*
 * Checks byte searching and replacing in texts against hand-written tables and against slower,
 * simpler answers: std::string's find and rfind for the searches, a step-by-step model for
 * replace_all. Table cases for find and find_last pass through one helper that tries every mix of
 * string and C text operands. The find_bytes tests then grow the haystack from under 300 bytes to
 * over 100000 and vary needle length and alphabet. Random inputs come from fixed seeds reduced
 * with %, so a failing round comes back on the next run.
 */
#include "runtime/text/string_search.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zbx {
namespace {

using test::text_of;

// Runs one search through all four operand combinations and checks they agree.
template <typename Search>
std::int32_t all_four(const char* text, const char* needle, std::int32_t start, Search search) {
  const RtString text_value(text), needle_value(needle);
  // The string/string answer is the yardstick for the other three. Since it is also returned, the
  // caller's single comparison with its table covers all four forms.
  std::int32_t answer = search(text_value, needle_value, start);
  EXPECT_EQ(search(text_value, needle, start), answer) << text << " / " << needle;
  EXPECT_EQ(search(text, needle_value, start), answer) << text << " / " << needle;
  EXPECT_EQ(search(text, needle, start), answer) << text << " / " << needle;
  return answer;
}

struct SearchCase {
  const char* text;
  const char* needle;
  // Passed on unchanged, so tables can hold negative values and values past the end.
  std::int32_t start;
  // Byte index of the match, or -1 for none.
  std::int32_t expected;
};

TEST(Find, FirstOccurrenceAtOrAfterStart) {
  const SearchCase cases[] = {
      {"abcb", "b", 0, 1},    {"abcb", "b", 2, 3},      {"abcb", "b", 4, -1},  {"abcb", "b", 99, -1},
      {"abcb", "", 0, -1},    {"", "", 0, -1},          {"", "a", 0, -1},      {"abcb", "cb", 0, 2},
      {"abcb", "abcb", 0, 0}, {"abcb", "abcbx", 0, -1}, {"abcb", "bcb", 1, 1}, {"abcb", "bcb", 2, -1},
      {"aaaa", "aa", 1, 1},   {"abcb", "b", -5, 1},  // a negative start counts as 0
  };
  // A generic lambda, because an overloaded name cannot be passed as a template argument. Its body
  // is instantiated per operand mix, and each instance picks its own overload of find.
  auto search = [](const auto& t, const auto& n, std::int32_t s) { return find(t, n, s); };
  for (const SearchCase& c : cases)
    EXPECT_EQ(all_four(c.text, c.needle, c.start, search), c.expected)
        << c.text << " / " << c.needle << " @" << c.start;
}

TEST(Find, NullCTextIsEmpty) {
  // The cast gives the null the type const char*, so it is the C text form of the operand that is
  // tested.
  EXPECT_EQ(find(static_cast<const char*>(nullptr), "a", 0), -1);
  EXPECT_EQ(find("abc", static_cast<const char*>(nullptr), 0), -1);
  EXPECT_EQ(find_last(static_cast<const char*>(nullptr), "a", -1), -1);
  EXPECT_EQ(find_last("abc", static_cast<const char*>(nullptr), -1), -1);
}

TEST(Find, StringOperandsKeepZeroBytes) {
  const RtString text("ab\0cd", 5);
  // Without the explicit length the needle would stop at its leading zero byte and be empty, and
  // an empty needle is never found.
  const RtString needle("\0c", 2);
  EXPECT_EQ(find(text, needle, 0), 2);
  EXPECT_EQ(find(text, "cd", 0), 3);           // the string is searched past its zero byte
  EXPECT_EQ(find(text.c_str(), "cd", 0), -1);  // a C text ends at it
  EXPECT_EQ(find_last(text, needle, -1), 2);
}

TEST(FindLast, LastOccurrenceAtOrBeforeStart) {
  // The start bounds where a match begins, not where it ends: "aa" in "aaa" from 0 gives 0
  // although the match runs on to index 1. A start of -1 means from the end, and 100 is cut to the
  // text's length.
  const SearchCase cases[] = {
      {"abcb", "b", -1, 3}, {"abcb", "b", 2, 1},  {"abcb", "b", 0, -1},    {"abcb", "b", 100, 3},
      {"aaa", "aa", -1, 1}, {"aaa", "aa", 0, 0},  {"aaa", "aaaa", -1, -1}, {"abcb", "", -1, -1},
      {"", "a", -1, -1},    {"abab", "ab", 1, 0}, {"abab", "ab", 2, 2},    {"abab", "ab", 3, 2},
      {"x", "x", -1, 0},    {"abc", "abc", 0, 0},
  };
  auto search = [](const auto& t, const auto& n, std::int32_t s) { return find_last(t, n, s); };
  for (const SearchCase& c : cases)
    EXPECT_EQ(all_four(c.text, c.needle, c.start, search), c.expected)
        << c.text << " / " << c.needle << " @" << c.start;
}

TEST(FindBytes, EdgeCases) {
  EXPECT_EQ(find_bytes(nullptr, 3, "a", 1), -1);
  EXPECT_EQ(find_bytes("abc", 3, nullptr, 1), -1);
  // Differs from std::string::find, which finds an empty needle at 0. The comparisons with the
  // standard library therefore start at length 1 or more.
  EXPECT_EQ(find_bytes("abc", 3, "", 0), -1);
  EXPECT_EQ(find_bytes("abc", 3, "abcd", 4), -1);
  EXPECT_EQ(find_bytes("abc", 3, "abc", 3), 0);
  EXPECT_EQ(find_bytes("abc", 3, "abd", 3), -1);
  EXPECT_EQ(find_bytes("abc", -1, "a", 1), -1);
  EXPECT_EQ(find_bytes("abc", 3, "a", -2), -1);
  // Bytes above 127 are plain bytes, not negative numbers.
  const char high[] = "\x01\xff\xfe\x80\xff\xfe";
  // The pair stands at 1 and again at 4; the leftmost wins.
  EXPECT_EQ(find_bytes(high, 6, "\xff\xfe", 2), 1);
  EXPECT_EQ(find_bytes(high, 6, "\x80\xff\xfe", 3), 3);
}

// Every needle length from 1 to 80 (both search strategies and their
// boundaries) on small alphabets, where partial matches are frequent, against
// the standard library's answer; the leftmost occurrence must always win.
TEST(FindBytes, AgreesWithStandardSearchOnRandomTexts) {
  std::mt19937 random(12345);
  for (int alphabet : {2, 3, 26}) {
    for (int round = 0; round < 60; ++round) {
      // 0 to 299 bytes, so some haystacks are empty or shorter than the needle.
      std::string haystack(static_cast<std::size_t>(random() % 300), 'a');
      for (char& c : haystack) c = static_cast<char>('a' + random() % alphabet);
      for (std::size_t length = 1; length <= 80; ++length) {
        std::string needle;
        // The size check must come first: it keeps the subtraction below from wrapping and the
        // modulus at 1 or more. With 10 bytes and length 10 the modulus is 1 and the only offset
        // is 0.
        if (haystack.size() >= length && random() % 2 == 0) {
          needle = haystack.substr(random() % (haystack.size() - length + 1), length);  // present
        } else {
          // Such a needle can still occur by chance, so the expected index is computed, not
          // assumed to be -1.
          for (std::size_t i = 0; i < length; ++i) needle += static_cast<char>('a' + random() % alphabet);
        }
        std::size_t expected = haystack.find(needle);
        // Exactly sized copies, so a read past either end is a memory error.
        std::vector<char> exact_haystack(haystack.begin(), haystack.end());
        // A std::string has a readable zero after its last byte, which would hide a read one byte
        // too far; a vector has none.
        std::vector<char> exact_needle(needle.begin(), needle.end());
        std::int32_t got = find_bytes(exact_haystack.data(), static_cast<std::int32_t>(haystack.size()),
                                      exact_needle.data(), static_cast<std::int32_t>(length));
        ASSERT_EQ(got, expected == std::string::npos ? -1 : static_cast<std::int32_t>(expected))
            << haystack << " / " << needle;
        std::size_t last = haystack.rfind(needle);
        ASSERT_EQ(find_last(RtString(haystack.c_str()), RtString(needle.c_str()), -1),
                  last == std::string::npos ? -1 : static_cast<std::int32_t>(last));
      }
    }
  }
}

// Long haystacks, where long needles may take Horspool's skips: few distinct
// bytes (short skips) and many (long skips), needles planted near the end.
TEST(FindBytes, AgreesWithStandardSearchOnLongHaystacks) {
  std::mt19937 random(99);
  for (int alphabet : {2, 4, 200}) {
    for (int round = 0; round < 40; ++round) {
      std::string haystack(4096 + random() % 20000, 'a');
      // Bytes run from 1 to the alphabet size, at most 200, so 255 never occurs and can serve
      // below to make a needle absent.
      for (char& c : haystack) c = static_cast<char>(1 + random() % alphabet);
      std::size_t length = 17 + random() % 100;
      // Starts 0 to 49 bytes before the last possible position. The needle has at most 116 bytes
      // and the haystack at least 4096, so the subtraction cannot wrap.
      std::string needle = haystack.substr(haystack.size() - length - random() % 50, length);
      if (round % 3 == 0) needle[length / 2] = static_cast<char>(255);  // absent
      std::size_t expected = haystack.find(needle);
      ASSERT_EQ(find_bytes(haystack.data(), static_cast<std::int32_t>(haystack.size()), needle.data(),
                           static_cast<std::int32_t>(length)),
                expected == std::string::npos ? -1 : static_cast<std::int32_t>(expected))
          << alphabet << " " << round;
    }
  }
}

// Big haystacks, where long needles may take Horspool on byte pairs (needles
// up to 256 bytes) or on single bytes (longer ones).
TEST(FindBytes, AgreesWithStandardSearchOnBigHaystacks) {
  std::mt19937 random(2024);
  for (int alphabet : {2, 26, 200}) {
    for (int round = 0; round < 12; ++round) {
      std::vector<char> haystack(65536 + random() % 40000);
      for (char& c : haystack) c = static_cast<char>(1 + random() % alphabet);
      const std::string text(haystack.begin(), haystack.end());
      // Rounds 3, 7 and 11 get 257 to 356 bytes, the others 17 to 256, so both sides of the
      // 256-byte limit are reached. Round 3 is also a multiple of three, which gives a long needle
      // that is absent.
      std::size_t length = round % 4 == 3 ? 257 + random() % 100 : 17 + random() % 240;
      std::string needle = text.substr(text.size() - length - random() % 3000, length);
      if (round % 3 == 0) needle[length / 3] = static_cast<char>(255);  // absent
      std::vector<char> exact_needle(needle.begin(), needle.end());
      std::size_t expected = text.find(needle);
      ASSERT_EQ(find_bytes(haystack.data(), static_cast<std::int32_t>(haystack.size()), exact_needle.data(),
                           static_cast<std::int32_t>(length)),
                expected == std::string::npos ? -1 : static_cast<std::int32_t>(expected))
          << alphabet << " " << round;
    }
  }
}

// Needles of 3 to 16 bytes in haystacks long enough for the skip tables, on
// few and many distinct bytes (pairs or groups of four), present and absent.
TEST(FindBytes, AgreesWithStandardSearchForShortNeedlesInLongHaystacks) {
  std::mt19937 random(31);
  for (int alphabet : {2, 4, 27, 250}) {
    std::vector<char> haystack(5000 + random() % 3000);
    for (char& c : haystack) c = static_cast<char>(1 + random() % alphabet);
    const std::string text(haystack.begin(), haystack.end());
    for (std::size_t length = 3; length <= 16; ++length) {
      for (int round = 0; round < 6; ++round) {
        std::string needle = text.substr(random() % (text.size() - length), length);
        // One byte is redrawn in every other round. It may come out unchanged, or the new needle
        // may occur elsewhere, so std::string::find decides.
        if (round % 2 == 0)
          needle[random() % length] = static_cast<char>(1 + random() % alphabet);  // maybe absent
        std::vector<char> exact_needle(needle.begin(), needle.end());
        const std::size_t expected = text.find(needle);
        ASSERT_EQ(find_bytes(haystack.data(), static_cast<std::int32_t>(haystack.size()), exact_needle.data(),
                             static_cast<std::int32_t>(length)),
                  expected == std::string::npos ? -1 : static_cast<std::int32_t>(expected))
            << alphabet << " " << length << " " << round;
      }
    }
  }
}

// A needle whose last pair also occurs earlier in it, in a haystack of near misses.
TEST(FindBytes, RepeatedPairsInALongNeedle) {
  std::string needle;
  for (int i = 0; i < 10; ++i) needle += "xyab";
  needle += "xy";  // the last pair "xy" recurs every four bytes
  std::string haystack;
  while (haystack.size() < 70000) haystack += needle.substr(0, needle.size() - 1) + "q";
  // The filler is 1667 pieces of 42 bytes, each ending in 'q', so no 42-byte window in it can
  // match. The needle first fits at 70014, using the added "xyab", and again at 70018; a skip that
  // is too long would report the second.
  haystack += "xyab" + needle;
  std::size_t expected = haystack.find(needle);
  // Needed because npos cast to 32 bits is -1, which would equal a "not found" answer and let the
  // test pass without a match.
  ASSERT_NE(expected, std::string::npos);
  EXPECT_EQ(find_bytes(haystack.data(), static_cast<std::int32_t>(haystack.size()), needle.data(),
                       static_cast<std::int32_t>(needle.size())),
            static_cast<std::int32_t>(expected));
}

TEST(FindBytes, MatchAtTheVeryEndOfALongHaystack) {
  std::string haystack(100000, 'x');
  for (std::size_t length : {1u, 2u, 5u, 12u, 13u, 64u}) {
    std::string needle(length - 1, 'x');
    // The only 'y' is the last byte of the text, so windows before it can agree in all but their
    // final byte.
    needle += 'y';
    std::string text = haystack + needle;
    // The needle's size equals length, so the two terms cancel and 100000 is expected each time.
    EXPECT_EQ(find_bytes(text.data(), static_cast<std::int32_t>(text.size()), needle.data(),
                         static_cast<std::int32_t>(length)),
              100000 + static_cast<std::int32_t>(length) - static_cast<std::int32_t>(needle.size()))
        << length;
  }
}

TEST(ByteSets, FirstOfAndFirstNotOf) {
  const char* text = "  x y";
  // Pointers are compared by address, so this checks the position. Text order decides, not set
  // order: 'x' at 2 comes before 'y' at 4.
  EXPECT_EQ(find_first_of(text, "yx"), text + 2);
  EXPECT_EQ(find_first_of(text, "z"), nullptr);
  EXPECT_EQ(find_first_of(text, ""), nullptr);  // an empty set matches nothing
  EXPECT_EQ(find_first_of(text, nullptr), nullptr);
  EXPECT_EQ(find_first_of(nullptr, "x"), nullptr);
  EXPECT_EQ(find_first_of("", "x"), nullptr);
  EXPECT_EQ(find_first_not_of(text, " "), text + 2);
  EXPECT_EQ(find_first_not_of(text, " xy"), nullptr);
  EXPECT_EQ(find_first_not_of(text, ""), text);
  // The terminating zero is not reported as a byte outside the set.
  EXPECT_EQ(find_first_not_of("", ""), nullptr);
  EXPECT_EQ(find_first_not_of(nullptr, " "), nullptr);
  // Split in two because a hex escape takes every hex digit that follows, and 'b' is one.
  const char* high =
      "a\xe9"
      "b";
  EXPECT_EQ(find_first_of(high, "\xe9"), high + 1);
  EXPECT_EQ(find_first_not_of(high, "a\xe9"), high + 2);
}

// The rule as stated, step by step, to hold the one-pass version against.
std::string replace_by_the_rule(std::string result, const std::string& search,
                                const std::string& replacement) {
  // An empty search would match at every c, and with a non-empty replacement the text would grow
  // as fast as c and the loop never end.
  if (search.empty()) return result;
  std::size_t c = 0;
  while (c < result.size()) {
    std::size_t p = result.find(search, c);
    if (p == std::string::npos) break;
    result = result.substr(0, p) + replacement + result.substr(p + search.size());
    // Resumes behind the inserted text. For "aaa" with "a" to "xa", c goes 2, 4, 6 while the text
    // becomes "xaaa", "xaxaa", "xaxaxa".
    c = p + replacement.size();
  }
  return result;
}

TEST(ReplaceAll, WorkedCases) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
  };
  // In "aabb" the replacement forms a new "ab" with the 'b' after it; it stays, because the search
  // resumes behind the inserted 'a'.
  const Case cases[] = {
      {"aaa", "a", "xa", "xaxaxa"},  // never searches an inserted replacement
      {"zabcabc", "abc", "x", "zxx"},  {"aabb", "ab", "a", "aab"},
      {"abc", "", "x", "abc"},                                    // empty search: a copy
      {"abc", "b", "", "ac"},          {"abc", "b", "B", "aBc"},  // one byte for one byte
      {"a\\b\\c", "\\", "/", "a/b/c"}, {"abcabc", "bc", "XY", "aXYaXY"},
      {"abc", "abcd", "x", "abc"},     {"", "a", "b", ""},
      {"aaaa", "aa", "a", "aa"},
  };
  for (const Case& c : cases) {
    // Starts filled, so a result appended to the old content would show.
    RtString out("old content");
    EXPECT_EQ(text_of(replace_all(out, RtString(c.text), RtString(c.search), RtString(c.replacement))),
              c.expected)
        << c.text;
    // The model is held to the same table, which backs its use as the reference for random texts.
    EXPECT_EQ(replace_by_the_rule(c.text, c.search, c.replacement), c.expected) << c.text;
  }
}

TEST(ReplaceAll, OutMayBeAnOperand) {
  RtString text("a-b-c");
  // The result is longer than the text it is read from, so writing over the operand too early
  // would spoil the bytes still to be read.
  replace_all(text, text, RtString("-"), RtString("--"));
  EXPECT_EQ(text_of(text), "a--b--c");
  RtString replacement("<x>");
  replace_all(replacement, RtString("x"), RtString("x"), replacement);
  EXPECT_EQ(text_of(replacement), "<x>");
}

TEST(ReplaceAll, AgreesWithTheRuleOnRandomTexts) {
  std::mt19937 random(777);
  for (int round = 0; round < 2000; ++round) {
    std::string text, search, replacement;
    // The length is drawn once and counted down; drawing in the loop condition would pick a new
    // limit on each pass.
    for (std::size_t i = random() % 20; i > 0; --i) text += static_cast<char>('a' + random() % 3);
    for (std::size_t i = random() % 3 + 1; i > 0; --i) search += static_cast<char>('a' + random() % 3);
    // 0 to 3 bytes against a search of 1 to 3, so results shrink, keep their length or grow.
    for (std::size_t i = random() % 4; i > 0; --i) replacement += static_cast<char>('a' + random() % 3);
    RtString out;
    replace_all(out, RtString(text.c_str()), RtString(search.c_str()), RtString(replacement.c_str()));
    ASSERT_EQ(text_of(out), replace_by_the_rule(text, search, replacement))
        << text << " " << search << " " << replacement;
  }
}

TEST(ReplaceAll, ManyMatchesInALongText) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "ab";
  RtString out;
  replace_all(out, RtString(text.c_str()), RtString("b"), RtString("xyz"));
  // Each "ab" becomes "axyz": 100000 times 4 bytes.
  EXPECT_EQ(out.length(), 400000);
  EXPECT_EQ(text_of(out).substr(0, 8), "axyzaxyz");
}

}  // namespace
}  // namespace zbx
