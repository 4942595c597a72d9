/*
 * Checks list_directory through the number it returns and the array it fills: 65536 times the
 * directories plus the matching files, with the directories first and each group sorted without
 * regard to case. The fixture makes a fresh folder the current one, because the call takes only a
 * pattern. Some tests put functions of their own into platform::file_calls(), which give an
 * unusable current folder or refuse the search and note each folder asked for in one shared list.
 * That list tells a search that failed from one that was never tried.
 */
#include "runtime/files/directory_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/arrays/array_operations.h"
#include "runtime/core/path_separators.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/native_fs.h"
#include "runtime/platform/system_paths.h"
#include "tests/support/scoped_call.h"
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
    // Taken before the change of folder, so that TearDown can go back to it.
    saved_ = platform::current_directory();
    temp_ = test::make_temp_dir("listing");
    ASSERT_TRUE(platform::set_current_directory(to_native_separators(temp_).c_str()));
  }
  void TearDown() override {
    // Leave the folder before deleting it: Windows does not remove a directory that is some
    // process's current one.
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
  // Three directories (".", "..", "Sub") and two files give 196610; c.dat counts in neither part.
  // B.TXT matches because the pattern ignores case.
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
  // "*.*" also takes noext, which has no dot, so it gives the same total as "*" below.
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
  // Index 5 is the first place after the five directories, so the only matching file stands there.
  EXPECT_EQ(list_directory(RtString("*.TXT"), out), 65536.0 * 5 + 1);
  EXPECT_EQ(out.data[5].c_str(), std::string("a.txt"));
}

TEST_F(DirectoryListing, OutputStorageKeptWhenItFits) {
  // Numbers from 100 to 169 all have three digits, so the order of the names is the order of the
  // numbers. With "." and ".." the listing has 72 entries.
  for (int n = 0; n < 70; ++n) make_file("f" + std::to_string(100 + n));
  StringArray out;
  EXPECT_EQ(list_directory(RtString("*"), out), 65536.0 * 2 + 70);
  EXPECT_EQ(out.capacity, 128);  // string storage for 72
  EXPECT_EQ(out.data[2].c_str(), std::string("f100"));
  EXPECT_EQ(out.data[71].c_str(), std::string("f169"));
  // Kept to show by address, not only by capacity, that the shorter listings below reuse this
  // storage.
  RtString* storage = out.data;

  EXPECT_EQ(list_directory(RtString("f10?"), out), 65536.0 * 2);  // '?' matches only itself
  EXPECT_EQ(out.data, storage);
  EXPECT_EQ(out.count, 2);
  // f100 to f109 match: ten files after the two directories make 12 entries.
  EXPECT_EQ(list_directory(RtString("f10*"), out), 65536.0 * 2 + 10);
  EXPECT_EQ(out.data, storage);
  EXPECT_EQ(out.size1, 12);

  StringArray small;
  // Storage for 3 strings is too small for 72, so this array has to take the other path and get
  // new storage.
  ASSERT_TRUE(replace_string_storage(small, 3, 0, 0, 0));
  EXPECT_EQ(list_directory(RtString("*"), small), 65536.0 * 2 + 70);
  EXPECT_EQ(small.capacity, 128);  // replaced by storage for the total
}

// Searches the listing asked the system for; a folder it refuses to search.
std::vector<std::string>& searched() {
  // One list for the whole process, since refuse_search is a plain function pointer and can
  // capture nothing. A test clears it before it searches, or it would see the folders of an
  // earlier test.
  static std::vector<std::string> folders;
  return folders;
}
bool refuse_search(const char* folder, platform::DirectoryVisitor, void*) {
  searched().push_back(folder);
  // False reports that the search could not be made; the visitor is never called, so no name
  // arrives.
  return false;
}
std::string unknown_directory() { return std::string(); }  // a posix folder removed while current
std::string very_long_directory() { return std::string(1100, 'd'); }

TEST_F(DirectoryListing, NoEntriesReleasesTheOutput) {
  test::ScopedCall gone(platform::file_calls(), &platform::FileCalls::current_directory, &unknown_directory);
  searched().clear();
  test::ScopedCall search(platform::file_calls(), &platform::FileCalls::list_directory_entries,
                          &refuse_search);
  StringArray out;
  // The output starts with storage of its own, so the null pointer below proves a release and not
  // just an array that was empty from the start.
  ASSERT_TRUE(replace_string_storage(out, 5, 0, 0, 0));
  EXPECT_EQ(list_directory(RtString("*"), out), 0.0);
  EXPECT_EQ(out.data, nullptr);
  // The OR of the four fields is zero only if each of them is zero.
  EXPECT_EQ(out.capacity | out.count | out.dims | out.size1, 0);
  EXPECT_TRUE(searched().empty());  // an unknown folder is never searched
}

TEST_F(DirectoryListing, AFolderBeyondTheNativePathBufferListsNothing) {
  test::ScopedCall deep(platform::file_calls(), &platform::FileCalls::current_directory,
                        &very_long_directory);
  searched().clear();
  test::ScopedCall search(platform::file_calls(), &platform::FileCalls::list_directory_entries,
                          &refuse_search);
  StringArray out;
  EXPECT_EQ(list_directory(RtString("*"), out), 0.0);
  EXPECT_EQ(out.data, nullptr);
  EXPECT_TRUE(searched().empty());  // the search text does not fit: it never reaches the system
}

TEST_F(DirectoryListing, AFolderTheSystemWillNotSearchGivesNoNames) {
  make_file("a.txt");
  searched().clear();
  test::ScopedCall search(platform::file_calls(), &platform::FileCalls::list_directory_entries,
                          &refuse_search);
  StringArray out;
  EXPECT_EQ(list_directory(RtString("*"), out), 0.0);
  EXPECT_EQ(out.data, nullptr);
  ASSERT_EQ(searched().size(), 1u);
  EXPECT_EQ(searched()[0].back(), test::on_windows() ? '\\' : '/');  // the folder with its separator
}

}  // namespace
}  // namespace zbx

namespace zbx {
namespace {

// A listing into an array that remove_first emptied: the storage is reused
// (the same capacity) and every name lands in a made text.
TEST_F(DirectoryListing, IntoAnArrayEmptiedByRemovals) {
  make_file("a.txt");
  make_file("b.txt");
  StringArray out;
  // 63 strings leave the capacity at 64, and the removals below bring size1 to 0 without giving
  // the storage back.
  for (int n = 0; n < 63; ++n) append_string(out, RtString("old"));
  while (out.size1 > 0) remove_first(out);
  EXPECT_EQ(out.capacity, 64);
  EXPECT_EQ(list_directory(RtString("*.txt"), out), 65536.0 * 2 + 2);
  EXPECT_EQ(out.capacity, 64);
  EXPECT_EQ(texts_of(out), (std::vector<std::string>{".", "..", "a.txt", "b.txt"}));
  // The append must continue after the four listed names, at index 4, so the listing has to leave
  // the array's counts right for later growth.
  append_string(out, RtString("more"));
  EXPECT_STREQ(element(out, 4).c_str(), "more");
}

}  // namespace
}  // namespace zbx
