// ini_put refuses texts a saved file would read back as other lines: a value
// a player typed must not write other keys or sections.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/error_state.h"
#include "runtime/files/ini_file.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::text_of;

class IniPutRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    forget();
    temp_ = test::make_temp_dir("ini_refusal");
    file_ = temp_ + "/player.ini";
    test::write_file(file_, "[Player]\r\nname=ann\r\n");
    ini_open(RtString(file_.c_str()));
    clear_error();
  }
  void TearDown() override {
    forget();
    clear_error();
    test::remove_tree(temp_);
  }
  static void forget() {
    ini_file().changed = false;
    ini_open(RtString());
  }
  static std::string get(const char* section, const char* key) {
    RtString out;
    return text_of(ini_get(out, section, key, "-"));
  }
  // put with standard output captured: the notice it printed.
  static std::string put(const RtString& section, const RtString& key, const RtString& value) {
    ::testing::internal::CaptureStdout();
    ini_put(section, key, value);
    return test::without_cr(::testing::internal::GetCapturedStdout());
  }
  // Save and load again: what a later run of the program sees.
  void reload() { ini_open(RtString(file_.c_str())); }
  std::string temp_, file_;
};

// The attack: the saved file would hold [Admin] role=root and admin=1.
TEST_F(IniPutRefusal, AValueWithLineBreaksWritesNoOtherKey) {
  EXPECT_EQ(put("Player", "name", "mallory\r\nadmin=1\r\n[Admin]\r\nrole=root"), "error: 4\n");
  EXPECT_EQ(error_code(), 4);
  EXPECT_FALSE(ini_file().changed);
  EXPECT_EQ(get("Player", "name"), "ann");
  reload();
  EXPECT_EQ(get("Admin", "role"), "-");
  EXPECT_EQ(get("Player", "admin"), "-");
  EXPECT_EQ(test::read_file(file_), "[Player]\r\nname=ann\r\n");  // never rewritten
}

// Without any line break: the reader's 1024-byte pieces would start a line
// "admin=1" in the middle of the value.
TEST_F(IniPutRefusal, AValueLongerThanOnePieceWritesNoOtherKey) {
  std::string value =
      std::string(1024 - 5, 'x') + "admin=1" + std::string(1026, 'y');  // "name=" and 1019 x: one piece
  ASSERT_EQ(value.size(), 2052u);
  EXPECT_EQ(put("Player", "name", value.c_str()), "error: 4\n");
  EXPECT_FALSE(ini_file().changed);
  reload();
  EXPECT_EQ(get("Player", "admin"), "-");
  EXPECT_EQ(get("Player", "name"), "ann");
}

TEST_F(IniPutRefusal, LineBreaksAndZeroBytesAreRefusedInEveryPart) {
  struct Case {
    RtString section, key, value;
  };
  const Case cases[] = {
      {"Player", "name", "a\rb"},
      {"Player", "name", "a\nb"},
      {"Player", "name", RtString("a\0b", 3)},
      {"Play\r\ner", "name", "x"},
      {"Player", "na\nme", "x"},
      {RtString("P\0x", 3), "name", "x"},
      {"Player", RtString("n\0", 2), "x"},
      {"Player", "name\r", ""},
      {"Player\n", "", ""},
      {"Player", "name", RtString("\0", 1)},  // not an empty value: a zero byte
  };
  for (const Case& c : cases) {
    clear_error();
    EXPECT_EQ(put(c.section, c.key, c.value), "error: 4\n") << text_of(c.section) << "/" << text_of(c.key);
    EXPECT_EQ(error_code(), 4);
    EXPECT_FALSE(ini_file().changed);
    ASSERT_EQ(ini_file().sections.size(), 1u);
    ASSERT_EQ(ini_file().sections[0].entries.size(), 1u);
    EXPECT_EQ(get("Player", "name"), "ann");
  }
}

// The longest entry line the reader takes whole ("key=value" and CR in 1024
// bytes) is stored and read back; one byte more is refused.
TEST_F(IniPutRefusal, TheLongestWholeEntryLineIsKeptAndOneMoreRefused) {
  std::string key = "k";
  std::string longest(1024 - 2 - key.size(), 'v');
  EXPECT_EQ(put("Player", key.c_str(), longest.c_str()), "");
  EXPECT_EQ(error_code(), 0);
  EXPECT_TRUE(ini_file().changed);
  reload();
  EXPECT_EQ(get("Player", "k"), longest);
  EXPECT_EQ(ini_file().sections[0].entries.size(), 2u);  // no piece became a line of its own
  ini_file().changed = false;
  EXPECT_EQ(put("Player", key.c_str(), (longest + "v").c_str()), "error: 4\n");
  EXPECT_EQ(get("Player", "k"), longest);
  EXPECT_FALSE(ini_file().changed);
}

TEST_F(IniPutRefusal, TheLongestWholeHeaderIsKeptAndOneMoreRefused) {
  std::string longest(1024 - 3, 's');
  EXPECT_EQ(put(longest.c_str(), "k", "1"), "");
  reload();
  EXPECT_EQ(get(longest.c_str(), "k"), "1");
  EXPECT_EQ(ini_file().sections.size(), 2u);
  ini_file().changed = false;
  std::string longer = longest + "s";
  EXPECT_EQ(put(longer.c_str(), "k", "1"), "error: 4\n");
  EXPECT_EQ(put(longer.c_str(), "k", ""), "error: 4\n");  // would make the section
  EXPECT_EQ(ini_file().sections.size(), 2u);
  EXPECT_FALSE(ini_file().changed);
}

// Deleting writes nothing new: a long key or section name is not measured.
TEST_F(IniPutRefusal, DeletionsAreNotMeasured) {
  std::string key(1500, 'q');
  EXPECT_EQ(put("Player", key.c_str(), ""), "");  // no such key: nothing happens
  EXPECT_FALSE(ini_file().changed);
  std::string section(1500, 's');
  EXPECT_EQ(put(section.c_str(), "", ""), "");
  EXPECT_EQ(put("Player", "", ""), "");
  EXPECT_TRUE(ini_file().sections.empty());
  EXPECT_EQ(error_code(), 0);
}

// A refused put leaves the error for the program to read, and the next put
// that is accepted leaves the code alone (ini_put clears nothing).
TEST_F(IniPutRefusal, TheErrorReadsAsABadArgument) {
  put("Player", "name", "a\nb");
  RtString text;
  EXPECT_STREQ(error_text(text).c_str(), "0004 unknown error");
  EXPECT_EQ(put("Player", "name", "bob"), "");
  EXPECT_EQ(error_code(), 4);
  EXPECT_EQ(get("Player", "name"), "bob");
}

}  // namespace
}  // namespace zbx

namespace zbx {
namespace {

// The bytes are checked eight at a time: a CR, LF or zero byte at every
// place of texts of 1 to 20 bytes is found, and bytes next to them (9, 11,
// 12, 14, 255) are no such byte.
TEST_F(IniPutRefusal, EveryPlaceOfEveryLengthIsChecked) {
  for (int length = 1; length <= 20; ++length) {
    for (int at = 0; at < length; ++at) {
      for (char bad : {'\r', '\n', '\0'}) {
        std::string value(static_cast<std::size_t>(length), 'v');
        value[static_cast<std::size_t>(at)] = bad;
        clear_error();
        put("Player", "name", RtString(value.data(), length));
        ASSERT_EQ(error_code(), 4) << length << " " << at << " " << static_cast<int>(bad);
      }
      for (char near : {'\t', '\v', '\f', '\x0e', '\xff'}) {
        std::string value(static_cast<std::size_t>(length), 'v');
        value[static_cast<std::size_t>(at)] = near;
        clear_error();
        put("Player", "name", RtString(value.data(), length));
        ASSERT_EQ(error_code(), 0) << length << " " << at << " " << static_cast<int>(near);
        ASSERT_EQ(get("Player", "name"), value);
      }
    }
  }
}

}  // namespace
}  // namespace zbx
