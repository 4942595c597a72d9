// INI lookups through the index: the same sections, entries and answers as
// the linear search of tests/files/ini_reference.h, repeated names included.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/files/ini_file.h"
#include "tests/files/ini_reference.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::text_of;

class IniIndex : public ::testing::Test {
 protected:
  void SetUp() override { forget(); }
  void TearDown() override { forget(); }
  static void forget() {
    ini_file().changed = false;
    ini_open(RtString());
  }
  static std::string get(const char* section, const char* key) {
    RtString out;
    return text_of(ini_get(out, section, key, "-"));
  }
  std::string temp_ = test::make_temp_dir("ini_index");
  ~IniIndex() override { test::remove_tree(temp_); }
};

TEST_F(IniIndex, RandomScriptsAgreeWithTheLinearSearch) {
  std::mt19937 random(20270102);
  for (int run = 0; run < 3000; ++run) {
    std::vector<std::uint8_t> script(1 + random() % 400);
    for (std::uint8_t& b : script) b = static_cast<std::uint8_t>(random());
    ASSERT_TRUE(test::ini_agrees_with_reference(script.data(), script.size())) << "run " << run;
  }
}

// Repeated names: the first is found; once it goes, the next one of that name
// (wherever the move of the last element put it) is.
TEST_F(IniIndex, TheFirstOfARepeatedNameIsFoundAndThenTheNext) {
  std::string file = temp_ + "/twice.ini";
  test::write_file(file, "[a]\nk=1\n[A]\nk=2\nK=3\nk=4\n[b]\nx=1\n");
  ini_open(RtString(file.c_str()));
  EXPECT_EQ(get("A", "k"), "1");
  ini_put("a", "", "");  // the first [a] goes; [b] moves into its place
  EXPECT_EQ(get("a", "k"), "2");
  EXPECT_EQ(get("b", "x"), "1");
  ini_put("a", "k", "");  // k=2 goes; k=4 moves into its place, before K=3
  EXPECT_EQ(get("a", "k"), "4");
  ini_put("a", "k", "");
  EXPECT_EQ(get("a", "k"), "3");
  ini_put("a", "k", "");
  EXPECT_EQ(get("a", "k"), "-");
  ini_put("A", "k", "5");  // added at the end of the section, found again
  EXPECT_EQ(get("a", "K"), "5");
  forget();
}

// Bytes from 128 up are not letters: they never fold, as _stricmp leaves them.
TEST_F(IniIndex, OnlyAsciiLettersFold) {
  ini_put("\xC4", "\xE4k", "upper");
  ini_put("\xE4", "\xE4K", "lower");
  EXPECT_EQ(get("\xC4", "\xE4K"), "upper");
  EXPECT_EQ(get("\xE4", "\xE4k"), "lower");
  EXPECT_EQ(get("\xC4", "\xC4k"), "-");
  forget();
}

// Every key of a big file is found, and every put lands on its own key.
TEST_F(IniIndex, EveryKeyOfABigFileIsFoundAndSet) {
  std::string text = "[Main]\n";
  for (int i = 0; i < 5000; ++i) text += "key" + std::to_string(i) + "=" + std::to_string(i * 7) + "\n";
  std::string file = temp_ + "/big.ini";
  test::write_file(file, text);
  ini_open(RtString(file.c_str()));
  for (int i = 0; i < 5000; ++i) {
    std::string key = "KEY" + std::to_string(i);
    ASSERT_EQ(get("main", key.c_str()), std::to_string(i * 7));
    ini_put("MAIN", key.c_str(), std::to_string(i).c_str());
  }
  ASSERT_EQ(ini_file().sections.size(), 1u);
  ASSERT_EQ(ini_file().sections[0].entries.size(), 5000u);
  for (int i = 0; i < 5000; i += 499)
    EXPECT_EQ(get("Main", ("key" + std::to_string(i)).c_str()), std::to_string(i));
  forget();
}

}  // namespace
}  // namespace zbx
