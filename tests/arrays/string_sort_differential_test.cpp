// sort_strings against the quadratic quicksort it replaced (kept in
// string_sort_reference.h): on many inputs both give the same multiset of
// texts, and at every position texts that compare equal, so every pair of
// names that compare unequal comes out in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "runtime/arrays/string_sort.h"
#include "tests/arrays/string_sort_reference.h"

namespace zbx {
namespace {

std::vector<RtString> texts_of(const std::vector<std::string>& names) {
  std::vector<RtString> texts;
  for (const std::string& name : names) texts.emplace_back(name.c_str());
  return texts;
}

std::vector<std::string> bytes_of(const std::vector<RtString>& texts) {
  std::vector<std::string> names;
  for (const RtString& text : texts) names.emplace_back(text.c_str());
  std::sort(names.begin(), names.end());
  return names;
}

void expect_same_order(const std::vector<std::string>& names, StringCompare compare) {
  std::vector<RtString> now = texts_of(names);
  std::vector<RtString> before = texts_of(names);
  if (names.empty()) return;
  sort_strings(&now.front(), &now.back(), compare);
  reference::sort_strings(&before.front(), &before.back(), compare);
  ASSERT_EQ(bytes_of(now), bytes_of(before));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const double order = compare(now[i], before[i]);
    ASSERT_TRUE(order > -1.0 && order < 1.0)
        << "at " << i << ": " << now[i].c_str() << " / " << before[i].c_str();
  }
}

// Names from a small alphabet with mixed case, so many compare equal.
std::vector<std::string> random_names(std::mt19937& random, std::size_t n, int letters, std::size_t longest) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < n; ++k) {
    std::string name;
    for (std::size_t length = 1 + random() % longest; length > 0; --length) {
      const char c = static_cast<char>('a' + random() % letters);
      name += random() % 2 == 0 ? c : static_cast<char>(c - 32);
    }
    if (random() % 5 == 0) name += random() % 2 == 0 ? "_x" : ".TXT";
    names.push_back(name);
  }
  return names;
}

TEST(SortStringsDifferential, SameOrderAsTheOldQuicksortForTheListingsComparison) {
  std::mt19937 random(17);
  for (std::size_t n : {2u, 3u, 16u, 17u, 18u, 33u, 100u, 257u, 1000u}) {
    for (int letters : {1, 2, 5, 26})
      expect_same_order(random_names(random, n, letters, 6), compare_names_no_case);
  }
  std::vector<std::string> ordered;
  for (int k = 0; k < 1500; ++k) ordered.push_back("file" + std::to_string(100000 + k) + ".txt");
  expect_same_order(ordered, compare_names_no_case);  // already in order
  std::reverse(ordered.begin(), ordered.end());
  expect_same_order(ordered, compare_names_no_case);
  expect_same_order(std::vector<std::string>(700, "Same"), compare_names_no_case);
  std::vector<std::string> organ;  // up, then down
  for (int k = 0; k < 400; ++k)
    organ.push_back(std::string(1, static_cast<char>('a' + k % 26)) + std::to_string(k < 200 ? k : 400 - k));
  expect_same_order(organ, compare_names_no_case);
}

// A comparison whose fractions are cut off: texts are ordered by length / 3,
// and within one such class a fraction of 0.4 says which is longer, which
// counts for nothing.
double by_length_in_thirds(const RtString& a, const RtString& b) {
  const int classes = a.length() / 3 - b.length() / 3;
  const double fraction = a.length() > b.length() ? 0.4 : a.length() < b.length() ? -0.4 : 0.0;
  return classes + fraction;
}

TEST(SortStringsDifferential, SameOrderForAComparisonWithFractions) {
  std::mt19937 random(23);
  for (std::size_t n : {17u, 64u, 500u})
    expect_same_order(random_names(random, n, 3, 12), by_length_in_thirds);
}

// A comparison that contradicts itself gives some order of the same texts and
// never leaves the range (a read outside would be a memory error here).
double coin(const RtString&, const RtString&) {
  static std::mt19937 random(5);
  return static_cast<double>(static_cast<int>(random() % 3) - 1);
}

TEST(SortStrings, AComparisonThatContradictsItselfKeepsTheTexts) {
  std::mt19937 random(29);
  for (std::size_t n : {2u, 17u, 100u, 5000u}) {
    std::vector<std::string> names = random_names(random, n, 26, 8);
    std::vector<RtString> texts = texts_of(names);
    sort_strings(&texts.front(), &texts.back(), coin);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(bytes_of(texts), names);
  }
}

}  // namespace
}  // namespace zbx
