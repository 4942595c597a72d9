#include "runtime/files/file_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "runtime/core/error_state.h"
#include "runtime/core/runtime_state.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/mem_file.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/system_paths.h"
#include "tests/files/archive_builder.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

// Media archives and the error code are shared by the whole process, so each test sets them up
// afresh and releases them again.
class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::make_temp_dir("filecmd");
    // The archives are created before their files are set. TearDown releases them before it
    // removes the folder, since a test may have pointed a slot at a file inside it.
    create_media_archives();
    set_media_archive_files("");
    runtime_state().error.error_code = 0;
  }
  void TearDown() override {
    release_media_archives();
    runtime_state().error.error_code = 0;
    test::remove_tree(dir_);
  }
  // The commands take an RtString; spath gives the same path as a std::string for the test
  // helpers.
  RtString path(const std::string& name) const { return RtString((dir_ + "/" + name).c_str()); }
  std::string spath(const std::string& name) const { return dir_ + "/" + name; }
  static int error() { return zbx::error_code(); }
  std::string dir_;
};

// --- tests and simple changes -----------------------------------------------------

TEST_F(FileCommands, ExistenceTestsLeaveTheErrorCodeAndCountAnyMemoryPath) {
  test::write_file(spath("f"), "x");
  runtime_state().error.error_code = 5;  // left alone by these commands
  EXPECT_TRUE(file_exists(path("f")));
  EXPECT_FALSE(file_exists(path("missing")));
  EXPECT_FALSE(file_exists(RtString(dir_.c_str())));
  EXPECT_TRUE(file_exists(RtString("mem://      10.00000000DEADBEEF")));  // any memory path
  EXPECT_TRUE(dir_exists(RtString(dir_.c_str())));
  EXPECT_FALSE(dir_exists(path("f")));
  EXPECT_TRUE(create_dir(path("d")));
  // Only the last folder of a path is made: "x" does not exist, so "x/y" fails.
  EXPECT_FALSE(create_dir(path("x/y")));
  EXPECT_TRUE(dir_exists(path("d")));
  EXPECT_EQ(remove_path(path("missing")), -1);
  EXPECT_NE(remove_path(path("d")), -1);
  EXPECT_FALSE(dir_exists(path("d")));
  EXPECT_EQ(error(), 5);
}

TEST_F(FileCommands, CurrentDirEndsWithSlashAndChangeDirReports) {
  // The working directory belongs to the whole process. It is put back before TearDown, because
  // Windows refuses to remove a folder that is some process's current one.
  std::string saved = platform::current_directory();
  ASSERT_TRUE(create_dir(path("sub")));
  EXPECT_EQ(change_dir(path("sub")), 1);
  RtString here;
  current_dir(here);
  std::string text = here.c_str();
  EXPECT_EQ(text.back(), '/');
  EXPECT_EQ(text.find('\\'), std::string::npos);
  EXPECT_NE(text.find("/sub/"), std::string::npos) << text;
  runtime_state().error.error_code = 5;
  EXPECT_EQ(change_dir(path("missing")), 0);
  EXPECT_EQ(error(), 3);
  EXPECT_EQ(change_dir(RtString("")), 0);
  platform::set_current_directory(saved.c_str());
}

// --- renaming ----------------------------------------------------------------------

TEST_F(FileCommands, RenameNeverOverwrites) {
  test::write_file(spath("a"), "A");
  test::write_file(spath("b"), "B");
  // An existing file, an existing folder and a memory path are each refused as the new name, and
  // the source stays in place.
  rename_file(path("a"), path("b"));
  EXPECT_EQ(error(), 3);
  EXPECT_EQ(test::read_file(spath("a")), "A");
  EXPECT_EQ(test::read_file(spath("b")), "B");
  rename_file(path("a"), RtString(dir_.c_str()));
  EXPECT_EQ(error(), 3);
  rename_file(path("a"), RtString("mem://       1.0"));
  EXPECT_EQ(error(), 3);
  EXPECT_EQ(test::read_file(spath("a")), "A");
}

TEST_F(FileCommands, RenameMovesFilesAndDirectories) {
  test::write_file(spath("a"), "A");
  // The leftover 5 shows that a successful rename writes 0 itself.
  runtime_state().error.error_code = 5;
  rename_file(path("a"), path("c"));
  EXPECT_EQ(error(), 0);
  EXPECT_FALSE(test::path_exists(spath("a")));
  EXPECT_EQ(test::read_file(spath("c")), "A");
  ASSERT_TRUE(create_dir(path("d1")));
  rename_file(path("d1"), path("d2"));
  EXPECT_EQ(error(), 0);
  EXPECT_TRUE(dir_exists(path("d2")));
}

TEST_F(FileCommands, RenameOfMissingOrMemorySourceFails) {
  rename_file(path("missing"), path("x"));
  EXPECT_EQ(error(), 3);
  // The block is alive and its name valid, so the failure below comes from the memory path as
  // such, not from a name that leads nowhere.
  auto block = MemBlock::make({'m'});
  char name[kMemFileNameSize];
  rename_file(RtString(mem_file_name(*block, name)), path("x"));
  EXPECT_EQ(error(), 3);
  EXPECT_FALSE(test::path_exists(spath("x")));
}

// --- copying ------------------------------------------------------------------------

TEST_F(FileCommands, CopyOfAMissingSourceDoesNothing) {
  test::write_file(spath("dst"), "keep");
  // Unlike a rename, a copy without a source is no error: the 5 becomes 0, not 3, and the
  // destination is not opened for writing.
  runtime_state().error.error_code = 5;
  copy_file(path("missing"), path("dst"));
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(test::read_file(spath("dst")), "keep");
}

TEST_F(FileCommands, CopyReplacesTheDestinationAcrossChunks) {
  std::string bytes;
  // The term i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 but
  // byte 256 is 1 (1793 mod 256). A block copied twice or out of place would therefore show.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7 + i / 251);
  test::write_file(spath("src"), bytes);
  test::write_file(spath("dst"), "old and longer than nothing");
  copy_file(path("src"), path("dst"));
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(test::read_file(spath("dst")), bytes);
  // With no chunk to copy, the destination must still be emptied rather than left with the earlier
  // bytes.
  test::write_file(spath("empty"), "");
  copy_file(path("empty"), path("dst"));
  EXPECT_TRUE(test::path_exists(spath("dst")));
  EXPECT_EQ(test::read_file(spath("dst")), "");
}

TEST_F(FileCommands, CopyOntoItselfFailsAndKeepsTheFile) {
  test::write_file(spath("self"), "precious");
  // Emptying the destination before noticing that it is also the source would lose the contents.
  copy_file(path("self"), path("self"));
  EXPECT_EQ(error(), 3);
  EXPECT_EQ(test::read_file(spath("self")), "precious");
}

TEST_F(FileCommands, CopyToAnUnwritablePlaceFailsWithError3) {
  test::write_file(spath("src"), "x");
  copy_file(path("src"), path("no/such/folder/dst"));
  EXPECT_EQ(error(), 3);
}

// The system's read fails on the second chunk (a disk error mid-file).
std::int64_t read_fails_after_one_chunk(platform::NativeHandle handle, void* dst, std::uint32_t n) {
  // The count outlives a test, so a null dst sets it back to 0. The first read after that goes to
  // the real system and later ones return -1.
  static int calls = 0;
  if (dst == nullptr) return calls = 0;  // reset
  return ++calls == 1 ? platform::system_file_calls().read_bytes(handle, dst, n) : -1;
}

TEST_F(FileCommands, ACopyThatCannotReadAChunkDeletesTheDestinationWithErrorThree) {
  test::write_file(spath("src"), std::string(10000, 's'));
  test::write_file(spath("dst"), "old");
  // Without this reset a repeated run in the same process would fail on its first read.
  read_fails_after_one_chunk(nullptr, nullptr, 0);
  {
    test::ScopedCall failing(platform::file_calls(), &platform::FileCalls::read_bytes,
                             &read_fails_after_one_chunk);
    copy_file(path("src"), path("dst"));
  }
  EXPECT_EQ(error(), 3);  // the copy ends, and says so as a failed open does
  EXPECT_FALSE(test::path_exists(spath("dst")));
  EXPECT_EQ(test::read_file(spath("src")), std::string(10000, 's'));
}

TEST_F(FileCommands, CopyOutOfTheArchive) {
  // The distinct ending shows a lost last part, which a run of equal bytes could hide.
  std::string content(5000, 'k');
  content += "tail of the archived file";
  test::write_file(spath("game.exe"),
                   test::build_archive("MZ fake executable", {{"other.bin", "zz"}, {"Config.TXT", content}}));
  set_archive_file(*media_archive_slot(0), spath("game.exe").c_str());
  // The entry is stored as "Config.TXT" and is second in the archive, so this also covers the
  // search past another entry and the match without regard to case.
  copy_file(RtString("Media/config.txt"), path("copied.txt"));
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(test::read_file(spath("copied.txt")), content);
  EXPECT_FALSE(file_exists(RtString("Media/config.txt")));  // archived files do not count
}

// --- attributes ----------------------------------------------------------------

TEST_F(FileCommands, FileLengthIsTheSizeAndAMissingFileRaisesThree) {
  test::write_file(spath("f"), std::string(1234, 'f'));
  runtime_state().error.error_code = 5;
  EXPECT_EQ(file_length(path("f")), 1234);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(file_length(path("missing")), 0);
  EXPECT_EQ(error(), 3);
  // For a memory path the length is that of the block, and success clears the 3 left by the
  // missing file.
  auto block = MemBlock::make(std::vector<unsigned char>(77, 1));
  char name[kMemFileNameSize];
  EXPECT_EQ(file_length(RtString(mem_file_name(*block, name))), 77);
  EXPECT_EQ(error(), 0);
}

TEST_F(FileCommands, FileTimeTextIsTheLocalWriteTimeOrEmptyWithThree) {
  test::write_file(spath("f"), "x");
  RtString out("junk");
  file_time_text(out, path("f"));
  EXPECT_EQ(error(), 0);
  EXPECT_TRUE(std::regex_match(out.c_str(), std::regex(R"(20\d\d-\d\d-\d\d \d\d:\d\d:\d\d)"))) << out.c_str();
  file_time_text(out, path("missing"));
  EXPECT_STREQ(out.c_str(), "");
  EXPECT_EQ(error(), 3);
  // Cleared so that the 3 below can only come from the memory path, which has no write time.
  runtime_state().error.error_code = 0;
  file_time_text(out, RtString("mem://       1.0"));
  EXPECT_STREQ(out.c_str(), "");
  EXPECT_EQ(error(), 3);
}

// The seconds are held in a 32-bit count: past January 2038 it turns negative,
// and such a time has no text (on every platform alike).
TEST_F(FileCommands, FileTimeTextOfATimeBeyondTheCountIsEmpty) {
  // The file has to exist so that it can be opened; only its time is made up.
  test::write_file(spath("late"), "x");
  // 23 February 2039 (UTC), in 100 ns units since 1601.
  test::ScopedCall late(
      platform::file_calls(), &platform::FileCalls::handle_last_write_time,
      +[](platform::NativeHandle, std::uint64_t* time_100ns) {
        *time_100ns = (2182032000ull + 11644473600ull) * 10000000ull;
        return true;
      });
  // 2182032000 seconds since 1970 exceed the 32-bit limit of 2147483647 and wrap to -2112935296.
  // The text must then replace "junk" with nothing.
  RtString out("junk");
  file_time_text(out, path("late"));
  EXPECT_STREQ(out.c_str(), "");
  EXPECT_EQ(error(), 3);
}

}  // namespace
}  // namespace zbx
