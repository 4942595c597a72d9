#include "runtime/files/directory_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/native_path_text.h"
#include "runtime/platform/native_fs.h"
#include "runtime/platform/system_paths.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

std::vector<std::string> texts_of(const StringArray& array) {
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < array.size1; ++i) texts.emplace_back(array.data[i].c_str());
  return texts;
}

// Lists inside a fresh temporary folder made the current directory.
class DirectoryListing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::current_directory();
    temp_ = test::make_temp_dir("listing");
    ASSERT_TRUE(platform::set_current_directory(to_native_separators(temp_).c_str()));
  }
  void TearDown() override {
    platform::set_current_directory(saved_.c_str());
    test::remove_tree(temp_);
  }
  void make_file(const std::string& name) { test::write_file(temp_ + "/" + name, "x"); }
  void make_folder(const std::string& name) {
    std::string path = temp_ + "/" + name;
    ASSERT_TRUE(platform::make_directory(to_native_separators(path).c_str())) << path;
  }

  std::string saved_;
  std::string temp_;
};

TEST_F(DirectoryListing, ExampleFolder) {
  make_file("a.txt");
  make_file("B.TXT");
  make_file("c.dat");
  make_folder("Sub");
  StringArray out;
  EXPECT_EQ(list_directory(RtString("*.txt"), out), 65536.0 * 3 + 2);
  EXPECT_EQ(out.dims, 1);
  EXPECT_EQ(out.size1, 5);
  EXPECT_EQ(out.count, 5);
  EXPECT_EQ(out.capacity, 64);
  EXPECT_EQ(texts_of(out), (std::vector<std::string>{".", "..", "Sub", "a.txt", "B.TXT"}));
}

TEST_F(DirectoryListing, StarDotStarListsEveryFile) {
  make_file("noext");
  make_file("z.dat");
  make_file("Y.txt");
  StringArray out;
  EXPECT_EQ(list_directory(RtString("*.*"), out), 65536.0 * 2 + 3);
  EXPECT_EQ(texts_of(out), (std::vector<std::string>{".", "..", "noext", "Y.txt", "z.dat"}));
  EXPECT_EQ(list_directory(RtString("*"), out), 65536.0 * 2 + 3);
}

TEST_F(DirectoryListing, DirectoriesWhateverThePattern) {
  make_file("a.txt");
  make_folder("beta");
  make_folder("Alpha");
  make_folder("_under");
  StringArray out;
  // A pattern with a directory part never matches a file.
  EXPECT_EQ(list_directory(RtString("beta/*.txt"), out), 65536.0 * 5);
  // '_' (0x5f) sorts before the letters once they are lower case.
  EXPECT_EQ(texts_of(out), (std::vector<std::string>{".", "..", "_under", "Alpha", "beta"}));
  EXPECT_EQ(list_directory(RtString("*.TXT"), out), 65536.0 * 5 + 1);
  EXPECT_EQ(out.data[5].c_str(), std::string("a.txt"));
}

TEST_F(DirectoryListing, OutputStorageKeptWhenItFits) {
  for (int n = 0; n < 70; ++n) make_file("f" + std::to_string(100 + n));
  StringArray out;
  EXPECT_EQ(list_directory(RtString("*"), out), 65536.0 * 2 + 70);
  EXPECT_EQ(out.capacity, 128);  // string storage for 72
  EXPECT_EQ(out.data[2].c_str(), std::string("f100"));
  EXPECT_EQ(out.data[71].c_str(), std::string("f169"));
  RtString* storage = out.data;

  EXPECT_EQ(list_directory(RtString("f10?"), out), 65536.0 * 2);  // '?' matches only itself
  EXPECT_EQ(out.data, storage);
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(list_directory(RtString("f10*"), out), 65536.0 * 2 + 10);
  EXPECT_EQ(out.data, storage);
  EXPECT_EQ(out.size1, 12);

  StringArray small;
  ASSERT_TRUE(replace_string_storage(small, 3, 0, 0, 0));
  EXPECT_EQ(list_directory(RtString("*"), small), 65536.0 * 2 + 70);
  EXPECT_EQ(small.capacity, 128);  // replaced by storage for the total
}

TEST_F(DirectoryListing, NoEntriesReleasesTheOutput) {
  std::string gone = temp_ + "/gone";
  make_folder("gone");
  ASSERT_TRUE(platform::set_current_directory(to_native_separators(gone).c_str()));
  if (!platform::remove_directory(to_native_separators(gone).c_str()))
    GTEST_SKIP() << "the system keeps a current directory from being removed";
  StringArray out;
  ASSERT_TRUE(replace_string_storage(out, 5, 0, 0, 0));
  EXPECT_EQ(list_directory(RtString("*"), out), 0.0);
  EXPECT_EQ(out.data, nullptr);
  EXPECT_EQ(out.capacity | out.count | out.dims | out.size1, 0);
}

TEST_F(DirectoryListing, AFolderBeyondTheNativePathBufferListsNothing) {
  std::string path = temp_;
  std::string level(200, 'd');
  while (path.size() < 1100) {
    path += "/" + level;
    if (!platform::make_directory(to_native_separators(path).c_str()))
      GTEST_SKIP() << "the system refuses paths this long";
  }
  if (!platform::set_current_directory(to_native_separators(path).c_str()))
    GTEST_SKIP() << "the system refuses a current directory this long";
  StringArray out;
  EXPECT_EQ(list_directory(RtString("*"), out), 0.0);
  EXPECT_EQ(out.data, nullptr);
}

// --- wildcard_match ----------------------------------------------------------------

TEST(WildcardMatch, Cases) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*", "anything", true},
      {"*", "", true},
      {"*.*", "noext", true},  // the two catch-all patterns need no dot
      {"*.txt", "a.txt", true},
      {"*.txt", "B.TXT", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "x.txt.txt", true},  // the first ".txt" is not the end
      {"a*b*c", "abxbc", true},
      {"a*b*c", "abxbd", false},
      {"*ab", "aab", true},          // the run after '*' restarts one further on
      {"*aab", "aaab", true},
      {"a*a", "a", false},           // the name runs out before the pattern
      {"a*", "a", true},
      {"**b", "ab", true},
      {"*x*", "yyy", false},
      {"a?c", "abc", false},         // '?' is an ordinary character
      {"a?c", "a?c", true},
      {"ABC", "abc", true},
      {"abc", "abcd", false},
      {"abcd", "abc", false},
      {"\xc9t\xe9", "\xe9t\xe9", false},  // only A-Z and a-z fold
      {"_*", "_x", true},
      {"", "", true},
      {"", "a", false},
      {"sub/*.txt", "a.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  EXPECT_TRUE(wildcard_match(nullptr, nullptr));
  EXPECT_TRUE(wildcard_match("*", nullptr));
  EXPECT_FALSE(wildcard_match(nullptr, "a"));
}

// --- sort_strings ------------------------------------------------------------------

std::vector<std::string> sorted_copy(std::vector<std::string> texts) {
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
    int n = 1 + static_cast<int>(random() % 40);
    for (int k = 0; k < n; ++k) {
      std::string t;
      int len = static_cast<int>(random() % 4);
      for (int c = 0; c < len; ++c) t += "aBb_Z"[random() % 5];
      texts.push_back(t);
    }
    std::vector<RtString> values = values_of(texts);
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
double never_whole(const RtString& a, const RtString& b) { return a.length() < b.length() ? -0.9 : 0.9; }

TEST(SortStrings, OnlyTheIntegerPartOfTheComparisonCounts) {
  std::vector<RtString> values = values_of({"ccc", "a", "dddd", "bb"});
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
  EXPECT_LT(compare_names_no_case(RtString("_"), RtString("A")), 0);      // "A" counts as "a"
  EXPECT_EQ(compare_names_no_case(RtString("ABC"), RtString("abc")), 0);
  EXPECT_LT(compare_names_no_case(RtString("ab"), RtString("abc")), 0);
  EXPECT_GT(compare_names_no_case(RtString("\xe9"), RtString("z")), 0);  // high bytes are unsigned
  EXPECT_NE(compare_names_no_case(RtString("\xc9"), RtString("\xe9")), 0);
}

}  // namespace
}  // namespace zbx
