/*
 * Reads one list of number and text items as integers, numbers and text, and checks what each item
 * converts to. The read calls take no list: restore_data picks the current one and sets its
 * read_index to 0, and each read then moves that index on in the caller's own DataList. So a test
 * has to restore a list before reading it. The last test runs a probe program, because reading
 * past the end ends the run.
 */
#include "runtime/core/data_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "runtime/core/runtime_state.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

// A null text marks a number item; otherwise the text is read and the 0 beside it plays no part.
const DataItem items[] = {
    {-2.7, nullptr},    // a number item
    {0, "12abc"},       // a text item
    {2.5, nullptr},     // a fraction
    {0, "  -3.25e1x"},  // blanks, a sign and an exponent
    {1e20, nullptr},    // beyond every integer
    {0, ""},            // an empty text
};
constexpr int item_count = sizeof items / sizeof items[0];

class DataLists : public ::testing::Test {
 protected:
  void SetUp() override { restore_data(list_); }
  void TearDown() override {  // the fixture's list goes away: an empty one takes its place
    // Static, since it stays the current list after this method returns.
    static DataList none = {nullptr, 0, 0};
    restore_data(none);
  }
  DataList list_ = {items, item_count, 0};
};

TEST_F(DataLists, IntegerReads) {
  EXPECT_EQ(data_read_integer(), -2);  // truncated toward zero
  EXPECT_EQ(data_read_integer(), 12);  // text-to-int rules
  EXPECT_EQ(data_read_integer(), 2);
  // The integer read stops at the point in "-3.25e1x"; the number read also takes the exponent,
  // -3.25 times 10, and gives -32.5.
  EXPECT_EQ(data_read_integer(), -3);
  EXPECT_EQ(data_read_integer(), INT_MIN);  // no integer holds 1e20
  EXPECT_EQ(data_read_integer(), 0);
  EXPECT_EQ(list_.read_index, item_count);
}

TEST_F(DataLists, NumberReads) {
  EXPECT_EQ(data_read_number(), -2.7);
  EXPECT_EQ(data_read_number(), 12);
  EXPECT_EQ(data_read_number(), 2.5);
  EXPECT_EQ(data_read_number(), -32.5);
  EXPECT_EQ(data_read_number(), 1e20);
  EXPECT_EQ(data_read_number(), 0);
}

TEST_F(DataLists, TextReads) {
  RtString out;
  const char* expected[] = {"-2.7", "12abc", "2.5", "  -3.25e1x", "1.e+020", ""};
  for (const char* text : expected) {
    SCOPED_TRACE(text);
    EXPECT_EQ(std::string(data_read_text(out).c_str()), text);
  }
}

TEST_F(DataLists, RestoreStartsOver) {
  data_read_integer();
  data_read_integer();
  restore_data(list_);
  EXPECT_EQ(list_.read_index, 0);
  EXPECT_EQ(data_read_integer(), -2);
}

TEST_F(DataLists, RestoreSwitchesLists) {
  const DataItem others[] = {{0, "other"}};
  DataList other = {others, 1, 0};
  // One read moves list_ to index 1, so the final -2.7 proves a restart, not a resume.
  data_read_integer();
  restore_data(other);
  RtString out;
  EXPECT_EQ(std::string(data_read_text(out).c_str()), "other");
  restore_data(list_);
  EXPECT_EQ(data_read_number(), -2.7);
}

// --- as a process ------------------------------------------------------------

TEST(DataListProcess, ReadingPastTheEndEndsTheRunWithTwenty) {
  std::string temp = test::make_temp_dir("data_list");
  test::ProgramOptions options = test::sandbox_options(temp);
  options.cwd = temp;
  test::ProgramResult result = test::run_program("file_channels_probe", {"data-past-end"}, options);
  std::string out;
  for (char c : result.out) {
    if (c != '\r') out += c;
  }
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(out, "7\nerror: 14\nexit\n");  // 20 in hexadecimal
  test::remove_tree(temp);
}

}  // namespace
}  // namespace zbx
