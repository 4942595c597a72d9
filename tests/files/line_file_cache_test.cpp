#include "runtime/files/line_file_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/error_state.h"
#include "runtime/core/runtime_state.h"
#include "runtime/platform/file_calls.h"
#include "tests/files/channel_archive_fixture.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::without_cr;


class LineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    select_line_file(nullptr);  // start from an empty cache
    temp_ = test::make_temp_dir("line_files");
  }
  void TearDown() override {
    flush_line_file();  // write back while the folder still exists
    test::remove_tree(temp_);
  }
  std::string path(const char* name) const { return temp_ + "/" + name; }
  std::string line(const std::string& file, int index) {
    RtString out;
    return get_line(out, file.c_str(), index).c_str();
  }
  std::string temp_;
};

TEST_F(LineFiles, ReadsNumberedLines) {
  test::write_file(path("data.txt"), "zero\r\none\r\n\r\nthree");
  EXPECT_EQ(line(path("data.txt"), 0), "zero");
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(line(path("data.txt"), 1), "one");
  EXPECT_EQ(line(path("data.txt"), 2), "NO_DATA");  // an empty line
  EXPECT_EQ(line(path("data.txt"), 3), "three");
  EXPECT_EQ(line(path("data.txt"), 4), "NO_DATA");  // beyond the file
  EXPECT_EQ(line(path("data.txt"), 255), "NO_DATA");
  EXPECT_EQ(line_file_cache().last_line, 3);
}

TEST_F(LineFiles, IndexOutOfRangeGivesNoDataAndSeven) {
  test::write_file(path("data.txt"), "zero\r\n");
  for (int index : {256, -1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(line(path("data.txt"), index), "NO_DATA");
    EXPECT_EQ(error_code(), 7);
  }
  put_line(path("data.txt").c_str(), 256, "x");
  EXPECT_EQ(error_code(), 7);
  EXPECT_FALSE(line_file_cache().dirty);
}

TEST_F(LineFiles, MissingFileGivesNoFileThenNoData) {
  EXPECT_EQ(line(path("missing.txt"), 0), "NO_FILE");
  EXPECT_EQ(error_code(), 3);
  EXPECT_EQ(line(path("missing.txt"), 0), "NO_DATA");  // the name stays selected
  EXPECT_EQ(error_code(), 0);
}

TEST_F(LineFiles, TrailingControlBytesGoBlanksStay) {
  struct Case {
    const char* content;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"   \r\n", "   "},      // blanks are not below 32
      {"\t\r\n", "NO_DATA"},   // a line of only a tab
      {"a\t\x01\r\n", "a"},    // any trailing control byte
      {"\tb\r\n", "\tb"},      // leading ones stay
      {"x\xA0\r\n", "x\xA0"},  // high bytes are not control bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    std::string name = path("case.txt");
    select_line_file(nullptr);  // the same name again would keep the cached lines
    test::write_file(name, c.content);
    EXPECT_EQ(line(name, 0), c.expected);
  }
}

TEST_F(LineFiles, CachedLinesHideChangesOnDisk) {
  test::write_file(path("data.txt"), "before\r\n");
  EXPECT_EQ(line(path("data.txt"), 0), "before");
  test::write_file(path("data.txt"), "after\r\n");
  EXPECT_EQ(line(path("data.txt"), 0), "before");
  select_line_file(path("other.txt").c_str());
  EXPECT_EQ(line(path("data.txt"), 0), "after");
}

TEST_F(LineFiles, PutLineOnAMissingFileKeepsTheLineAndWritesItBackOnSwitch) {
  put_line(path("new.txt").c_str(), 5, "x");
  EXPECT_EQ(error_code(), 3);  // from the failed load
  EXPECT_EQ(line(path("new.txt"), 5), "x");
  EXPECT_FALSE(test::path_exists(path("new.txt")));  // nothing on disk yet
  select_line_file(path("other.txt").c_str());
  EXPECT_EQ(test::read_file(path("new.txt")), "\r\n\r\n\r\n\r\n\r\nx\r\n");
}

TEST_F(LineFiles, PutLineReplacesOneLineAndKeepsTheOthers) {
  test::write_file(path("data.txt"), "a\r\nb\r\nc\r\n");
  put_line_text(path("data.txt").c_str(), 1, "B");
  EXPECT_EQ(error_code(), 0);
  flush_line_file();
  EXPECT_EQ(test::read_file(path("data.txt")), "a\r\nB\r\nc\r\n");
  EXPECT_EQ(line_file_cache().file_name[0], 0);  // flushing clears the cache
}

TEST_F(LineFiles, PutLineNumberRendersTheNumber) {
  put_line_number(path("n.txt").c_str(), 0, 2.5);
  put_line_number(path("n.txt").c_str(), 1, 100);
  EXPECT_EQ(line(path("n.txt"), 0), "2.5");
  EXPECT_EQ(line(path("n.txt"), 1), "100");
}

TEST_F(LineFiles, LongTextsAreCutTo1023Characters) {
  std::string text(1500, 'k');
  put_line(path("long.txt").c_str(), 0, text.c_str());
  EXPECT_EQ(line(path("long.txt"), 0), std::string(1023, 'k'));
}

// A name too long for a path names no file; its lines must not be written
// back to the file that the name's first 1023 characters happen to name.
// Every file the system was asked to open or create while a test watched.
std::vector<std::string>& opened() {
  static std::vector<std::string> paths;
  return paths;
}
platform::NativeHandle watched_open(const char* path) {
  opened().push_back(path);
  return platform::system_file_calls().open_read_exclusive(path);
}
platform::NativeHandle watched_create(const char* path) {
  opened().push_back(path);
  return platform::system_file_calls().create_always_exclusive(path);
}

TEST_F(LineFiles, NameTooLongForAPathIsNeverWrittenBack) {
  const std::string victim = path("v") + std::string(1023 - path("v").size(), 'v');  // 1023 bytes
  const std::string name = victim + ".txt";  // 1027 bytes; its first 1023 are the victim's path
  opened().clear();
  test::ScopedCall open(platform::file_calls(), &platform::FileCalls::open_read_exclusive, &watched_open);
  test::ScopedCall create(platform::file_calls(), &platform::FileCalls::create_always_exclusive, &watched_create);
  put_line(name.c_str(), 0, "x");
  EXPECT_EQ(error_code(), 3);
  EXPECT_EQ(line(name, 0), "NO_FILE");
  select_line_file(nullptr);  // switching away would write a dirty cache back
  flush_line_file();
  EXPECT_TRUE(opened().empty()) << opened().front().substr(0, 40);  // neither the name nor a cut of it
}

TEST_F(LineFiles, AWriteBackThatCannotCreateTheFileIsSilentAndClearsTheCache) {
  test::write_file(path("keep.txt"), "old\r\n");
  put_line(path("keep.txt").c_str(), 0, "new");
  {
    test::ScopedCall refuse(platform::file_calls(), &platform::FileCalls::create_always_exclusive,
                            +[](const char*) -> platform::NativeHandle { return nullptr; });
    ::testing::internal::CaptureStdout();
    flush_line_file();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // no notice
  }
  EXPECT_EQ(line_file_cache().file_name[0], 0);
  EXPECT_FALSE(line_file_cache().dirty);
}

TEST_F(LineFiles, OnlyTheFirst256LinesAreLoaded) {
  std::string content;
  for (int i = 0; i < 300; ++i) content += std::to_string(i) + "\r\n";
  test::write_file(path("many.txt"), content);
  EXPECT_EQ(line(path("many.txt"), 255), "255");
  EXPECT_EQ(line_file_cache().last_line, 255);
}

TEST_F(LineFiles, CleanCacheIsNotWrittenBack) {
  test::write_file(path("data.txt"), "a\nb");  // no CR LF: a rewrite would show
  EXPECT_EQ(line(path("data.txt"), 1), "b");
  flush_line_file();
  EXPECT_EQ(test::read_file(path("data.txt")), "a\nb");
}

TEST_F(LineFiles, TextNumberAndIntegerFormsResolveTheName) {
  test::write_file(path("values.txt"), "hello\r\n2.75\r\n  -42abc\r\n");
  RtString out("previous");
  EXPECT_EQ(std::string(get_line_text(out, path("values.txt").c_str(), 0).c_str()), "hello");
  EXPECT_EQ(get_line_number(path("values.txt").c_str(), 1), 2.75);
  EXPECT_EQ(get_line_integer(path("values.txt").c_str(), 2), -42);
  EXPECT_EQ(get_line_integer(path("values.txt").c_str(), 3), 0);  // "NO_DATA"
}

TEST_F(LineFiles, NameFoundNowhereLeavesTheOutputAlone) {
  RtString out("previous");
  clear_error();
  get_line_text(out, path("nowhere.txt").c_str(), 0);
  EXPECT_EQ(std::string(out.c_str()), "previous");
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(get_line_number(path("nowhere.txt").c_str(), 0), 0);
}

TEST_F(LineFiles, TextFormsReadFromTheMediaArchive) {
  test::write_file(path("game.exe"), test::archive_file_bytes({{"levels.txt", "first\r\nsecond\r\n"},
                                                               {"names.txt", "ann\r\nbob\r\n"}}));
  test::ArchiveScope archive(path("game.exe"));
  RtString out;
  EXPECT_EQ(std::string(get_line_text(out, "Media/levels.txt", 1).c_str()), "second");
  EXPECT_EQ(std::string(get_line_text(out, "LEVELS.TXT", 0).c_str()), "first");
  EXPECT_EQ(error_code(), 0);
}

TEST_F(LineFiles, ArchiveEntriesOfTheSameSizeKeepTheirOwnLines) {
  // Each lookup unpacks into a new block that may get the address, and so the
  // name, of the one before.
  test::write_file(path("game.exe"), test::archive_file_bytes({{"a.txt", "aaaa\r\n"}, {"b.txt", "bbbb\r\n"}}));
  test::ArchiveScope archive(path("game.exe"));
  RtString out;
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(std::string(get_line_text(out, "a.txt", 0).c_str()), "aaaa");
    EXPECT_EQ(std::string(get_line_text(out, "b.txt", 0).c_str()), "bbbb");
  }
}

// --- as a process ------------------------------------------------------------

TEST_F(LineFiles, DirtyCacheIsWrittenBackWhenTheProcessExits) {
  test::ProgramOptions options = test::sandbox_options(temp_);
  options.cwd = temp_;

  test::write_file(path("scores.txt"), "alpha\r\nbeta\r\n");
  test::ProgramResult result =
      test::run_program("file_channels_probe", {"put-line", path("scores.txt"), "3", "delta"}, options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(without_cr(result.out), "stored\nexit\n");
  EXPECT_EQ(test::read_file(path("scores.txt")), "alpha\r\nbeta\r\n\r\ndelta\r\n");

  result = test::run_program("file_channels_probe", {"put-line", path("fresh.txt"), "1", "x"}, options);
  EXPECT_EQ(without_cr(result.out), "error: 3\nstored\nexit\n");  // the failed load of a new file
  EXPECT_EQ(test::read_file(path("fresh.txt")), "\r\nx\r\n");
}

}  // namespace
}  // namespace zbx
