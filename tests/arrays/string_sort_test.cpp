/*
 * Tests sort_strings for its order, for moving texts by exchange, and for how it reads the
 * comparison's result, then tests compare_names_no_case by itself. The helpers turn plain strings
 * into RtString values and back, and sorted_copy gives the expected order through std::sort. The
 * range is passed as pointers to its first and last element, both included, so a vector must hold
 * at least one text before front() and back() are taken.
 */
#include "runtime/arrays/string_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/text/rt_string.h"

namespace zbx {
namespace {

// --- sort_strings ------------------------------------------------------------------

std::vector<std::string> sorted_copy(std::vector<std::string> texts) {
  // The expected order uses the same comparison as the sort under test, so a mismatch points to
  // the sorting; the comparison's own rules are checked in the CompareNamesNoCase test.
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return compare_names_no_case(RtString(a.c_str()), RtString(b.c_str())) < 0;
  });
  return texts;
}

std::vector<RtString> values_of(const std::vector<std::string>& texts) {
  std::vector<RtString> values;
  for (const std::string& t : texts) values.emplace_back(t.c_str());
  return values;
}

std::vector<std::string> lower_texts(const std::vector<RtString>& values) {
  std::vector<std::string> texts;
  for (const RtString& v : values) {
    std::string t = v.c_str();
    // Only A to Z are folded, by adding 32: 'B' (66) becomes 'b' (98), while '_' stays as it is.
    for (char& c : t)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    texts.push_back(t);
  }
  return texts;
}

TEST(SortStrings, SortsIgnoringCaseAndExchangesTexts) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> texts;
    // From 1 to 40 texts, never none, because front() and back() need an element.
    int n = 1 + static_cast<int>(random() % 40);
    for (int k = 0; k < n; ++k) {
      std::string t;
      // Lengths 0 to 3 over five characters give empty texts and many duplicates.
      int len = static_cast<int>(random() % 4);
      for (int c = 0; c < len; ++c) t += "aBb_Z"[random() % 5];
      texts.push_back(t);
    }
    std::vector<RtString> values = values_of(texts);
    // Remembers where each text's bytes are stored. After the sort the same set of addresses must
    // come back, which a sort that copied texts into new buffers would not give.
    std::vector<const char*> blocks;
    for (const RtString& v : values) blocks.push_back(v.c_str());
    sort_strings(&values.front(), &values.back(), compare_names_no_case);
    // Equal names may come out in any order, so compare them folded.
    EXPECT_EQ(lower_texts(values), lower_texts(values_of(sorted_copy(texts))));
    std::vector<const char*> after;
    for (const RtString& v : values) after.push_back(v.c_str());
    std::sort(blocks.begin(), blocks.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, blocks);  // the same blocks, only exchanged
  }
}

TEST(SortStrings, SortedAndReversedInputOfManyNames) {
  for (bool reversed : {false, true}) {
    std::vector<std::string> texts;
    // A folder often arrives in name order; with the last element as pivot
    // that is the quicksort's worst case (quadratic time, and a call depth of
    // n if both parts were sorted by recursion).
    for (int k = 0; k < 3000; ++k) texts.push_back("name" + std::to_string(100000 + (reversed ? -k : k)));
    std::vector<RtString> values = values_of(texts);
    sort_strings(&values.front(), &values.back(), compare_names_no_case);
    std::vector<std::string> got;
    for (const RtString& v : values) got.push_back(v.c_str());
    EXPECT_EQ(got, sorted_copy(texts));
  }
}

double by_length_scaled(const RtString& a, const RtString& b) { return 1.75 * (a.length() - b.length()); }
// Gives 0.9 even for two texts of the same length; its integer part is 0 for every pair.
double never_whole(const RtString& a, const RtString& b) { return a.length() < b.length() ? -0.9 : 0.9; }

TEST(SortStrings, OnlyTheIntegerPartOfTheComparisonCounts) {
  std::vector<RtString> values = values_of({"ccc", "a", "dddd", "bb"});
  // Lengths 1 and 2 give -1.75, which counts as -1, so neighbouring lengths are still told apart.
  sort_strings(&values.front(), &values.back(), by_length_scaled);
  EXPECT_STREQ(values[0].c_str(), "a");
  EXPECT_STREQ(values[3].c_str(), "dddd");

  // Every pair counts as equal: only exchanges among "equals", nothing lost.
  values = values_of({"ccc", "a", "dddd", "bb"});
  sort_strings(&values.front(), &values.back(), never_whole);
  std::vector<std::string> got;
  for (const RtString& v : values) got.push_back(v.c_str());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a", "bb", "ccc", "dddd"}));
}

TEST(SortStrings, SingleAndEmptyRanges) {
  RtString one("x");
  sort_strings(&one, &one, compare_names_no_case);
  EXPECT_STREQ(one.c_str(), "x");
  std::vector<RtString> two = values_of({"b", "A"});
  sort_strings(&two[1], &two[0], compare_names_no_case);  // last before first: nothing to do
  EXPECT_STREQ(two[0].c_str(), "b");
  sort_strings(&two[0], &two[1], compare_names_no_case);
  EXPECT_STREQ(two[0].c_str(), "A");
}

TEST(CompareNamesNoCase, UnsignedBytesAfterFoldingAToZ) {
  EXPECT_LT(compare_names_no_case(RtString("_"), RtString("a")), 0);
  // '_' is 95, between 'A' (65) and 'a' (97), so this holds only when folding goes to lower case.
  EXPECT_LT(compare_names_no_case(RtString("_"), RtString("A")), 0);  // "A" counts as "a"
  EXPECT_EQ(compare_names_no_case(RtString("ABC"), RtString("abc")), 0);
  EXPECT_LT(compare_names_no_case(RtString("ab"), RtString("abc")), 0);
  EXPECT_GT(compare_names_no_case(RtString("\xe9"), RtString("z")), 0);  // high bytes are unsigned
  // These two bytes differ by 32, as 'A' and 'a' do, but lie outside A to Z and must stay
  // distinct.
  EXPECT_NE(compare_names_no_case(RtString("\xc9"), RtString("\xe9")), 0);
}

}  // namespace
}  // namespace zbx
