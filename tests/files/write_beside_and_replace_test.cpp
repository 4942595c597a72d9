/*
 * Runs write_beside_and_replace on real files in a temporary folder made for each test, and checks
 * that the target ends up with either all the new bytes or all the old ones. The callback's bool
 * decides whether the new file takes the target's place, and two tests swap entries of the file
 * call table to make the steps around the callback fail. Success and failure alike must leave no
 * file with kBesideSuffix.
 */
#include "runtime/files/write_beside_and_replace.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/platform/file_calls.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

class WriteBesideAndReplace : public ::testing::Test {
 protected:
  void SetUp() override { temp_ = test::make_temp_dir("beside"); }
  void TearDown() override { test::remove_tree(temp_); }
  std::string path(const char* name) const { return temp_ + "/" + name; }
  std::string beside(const char* name) const { return path(name) + kBesideSuffix; }
  std::string temp_;
};

bool write_new(RtFile& file) { return file.write("new content", 11); }

TEST_F(WriteBesideAndReplace, ReplacesTheFileAndLeavesNothingBeside) {
  // The old text has 36 bytes and the new one 11, so writing over the old file in place would
  // leave a tail that the comparison below notices.
  test::write_file(path("f.txt"), "old content, longer than the new one");
  EXPECT_TRUE(write_beside_and_replace(path("f.txt").c_str(), write_new));
  EXPECT_EQ(test::read_file(path("f.txt")), "new content");
  EXPECT_FALSE(test::path_exists(beside("f.txt")));
  EXPECT_TRUE(write_beside_and_replace(path("missing.txt").c_str(), write_new));  // or creates it
  EXPECT_EQ(test::read_file(path("missing.txt")), "new content");
}

TEST_F(WriteBesideAndReplace, AFailedWriteKeepsTheOldFile) {
  test::write_file(path("f.txt"), "old");
  bool called = false;
  EXPECT_FALSE(write_beside_and_replace(path("f.txt").c_str(), [&](RtFile& file) {
    called = true;
    return file.write("half", 4) && false;  // the disk filled up after these bytes
  }));
  // Without this, a call that returned false before reaching the callback would pass too, and
  // dropping a half-written file would go untested.
  EXPECT_TRUE(called);
  EXPECT_EQ(test::read_file(path("f.txt")), "old");
  EXPECT_FALSE(test::path_exists(beside("f.txt")));
}

TEST_F(WriteBesideAndReplace, ANewFileThatCannotBeMadeOrPutInPlaceKeepsTheOldFile) {
  test::write_file(path("f.txt"), "old");
  {
    test::ScopedCall refuse(
        platform::file_calls(), &platform::FileCalls::create_always_own,
        +[](const char*) -> platform::NativeHandle { return nullptr; });
    EXPECT_FALSE(write_beside_and_replace(path("f.txt").c_str(), write_new));
  }
  {
    // The first swap ended with its block, so here the file beside is made and written, and only
    // the last step fails.
    test::ScopedCall refuse(
        platform::file_calls(), &platform::FileCalls::replace_path,
        +[](const char*, const char*) { return false; });
    EXPECT_FALSE(write_beside_and_replace(path("f.txt").c_str(), write_new));
  }
  EXPECT_EQ(test::read_file(path("f.txt")), "old");
  EXPECT_FALSE(test::path_exists(beside("f.txt")));
}

// As on Windows, a file the runtime holds open (shared with nobody) is not replaced.
TEST_F(WriteBesideAndReplace, AFileHeldOpenIsNotReplaced) {
  test::write_file(path("f.txt"), "old");
  RtFile holder;
  ASSERT_TRUE(holder.open_read(path("f.txt").c_str()));
  EXPECT_FALSE(write_beside_and_replace(path("f.txt").c_str(), write_new));
  holder.close();
  EXPECT_EQ(test::read_file(path("f.txt")), "old");
  EXPECT_FALSE(test::path_exists(beside("f.txt")));
}

// write_new is the callback that succeeds above, so the false can only come from the path.
TEST_F(WriteBesideAndReplace, MemoryAndEmptyPathsFail) {
  EXPECT_FALSE(write_beside_and_replace("", write_new));
  EXPECT_FALSE(write_beside_and_replace(nullptr, write_new));
  EXPECT_FALSE(write_beside_and_replace("mem://       4.0000000000001000", write_new));
}

}  // namespace
}  // namespace zbx
