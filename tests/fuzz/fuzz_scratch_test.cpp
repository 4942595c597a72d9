/*
 * Checks that scratch_file_in makes a new folder at each call and returns a path inside it, or an
 * empty string if the temporary folder is empty or missing.
 */
#include "fuzz/fuzz_scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx::fuzz {
namespace {

TEST(FuzzScratch, EachCallHasAFolderOfItsOwn) {
  std::string temp = test::make_temp_dir("fuzz-scratch");
  std::string first = scratch_file_in(temp + "/", "lookup", "archive.bin");
  std::string second = scratch_file_in(temp, "lookup", "archive.bin");  // no trailing slash
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(scratch_folder_of(first), scratch_folder_of(second));
  for (const std::string& file : {first, second}) {
    std::string folder = scratch_folder_of(file);
    // 12 is the length of "/zbx-lookup-". The same prefix is expected for both calls, so a
    // trailing slash on the temporary folder must not be doubled.
    EXPECT_EQ(folder.compare(0, temp.size() + 12, temp + "/zbx-lookup-"), 0) << folder;
    EXPECT_EQ(file, folder + "/archive.bin");
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_FALSE(fs::exists(file));  // the caller writes it
    if (!test::on_windows()) {
      // Only the owner may enter the folder (mode 0700); Windows does not keep these permission
      // bits.
      EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    }
  }
  test::remove_tree(temp);
}

// Without a temporary folder there is no scratch file, never one at the root.
TEST(FuzzScratch, NoTemporaryFolderGivesNoFile) {
  EXPECT_EQ(scratch_file_in("", "lookup", "archive.bin"), "");
  std::string temp = test::make_temp_dir("fuzz-scratch-missing");
  EXPECT_EQ(scratch_file_in(temp + "/not-there/", "lookup", "archive.bin"), "");
  test::remove_tree(temp);
}

}  // namespace
}  // namespace zbx::fuzz
