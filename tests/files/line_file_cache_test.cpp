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
platform::NativeHandle watched_create_own(const char* path) {
  opened().push_back(path);
  return platform::system_file_calls().create_always_own(path);
}

TEST_F(LineFiles, NameTooLongForAPathIsNeverWrittenBack) {
  const std::string victim = path("v") + std::string(1023 - path("v").size(), 'v');  // 1023 bytes
  const std::string name = victim + ".txt";  // 1027 bytes; its first 1023 are the victim's path
  opened().clear();
  test::ScopedCall open(platform::file_calls(), &platform::FileCalls::open_read_exclusive, &watched_open);
  test::ScopedCall create(platform::file_calls(), &platform::FileCalls::create_always_exclusive,
                          &watched_create);
  test::ScopedCall create_own(platform::file_calls(), &platform::FileCalls::create_always_own,
                              &watched_create_own);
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
    // The new lines go to a file of the runtime's own beside the old one.
    test::ScopedCall refuse(
        platform::file_calls(), &platform::FileCalls::create_always_own,
        +[](const char*) -> platform::NativeHandle { return nullptr; });
    ::testing::internal::CaptureStdout();
    flush_line_file();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // no notice
  }
  EXPECT_EQ(line_file_cache().file_name[0], 0);
  EXPECT_FALSE(line_file_cache().dirty);
  EXPECT_EQ(test::read_file(path("keep.txt")), "old\r\n");
}

// --- write-backs that must not lose the old file ---------------------------------

bool full_disk(platform::NativeHandle, const void*, std::uint32_t) { return false; }

// The system takes the first 1024 bytes written, then the disk is full.
bool full_after_1024(platform::NativeHandle handle, const void* src, std::uint32_t n) {
  static std::uint32_t taken = 0;
  if (handle == nullptr) {  // reset
    taken = 0;
    return false;
  }
  if (taken + n > 1024) return false;
  taken += n;
  return platform::system_file_calls().write_bytes(handle, src, n);
}

bool cannot_replace(const char*, const char*) { return false; }

std::string numbered_lines(int count) {
  std::string content;
  for (int i = 0; i < count; ++i) content += "line " + std::to_string(i) + " of the old file\r\n";
  return content;
}

TEST_F(LineFiles, AWriteBackThatFailsPartWayKeepsTheOldFile) {
  const std::string old = numbered_lines(68);  // 1690 bytes
  for (auto fault : {&full_disk, &full_after_1024}) {
    test::write_file(path("scores.txt"), old);
    put_line(path("scores.txt").c_str(), 3, "changed");
    full_after_1024(nullptr, nullptr, 0);
    {
      test::ScopedCall disk(platform::file_calls(), &platform::FileCalls::write_bytes, fault);
      flush_line_file();
    }
    EXPECT_EQ(test::read_file(path("scores.txt")), old);
    EXPECT_FALSE(test::path_exists(path("scores.txt") + ".zbx-new"));  // nothing left beside it
  }
}

TEST_F(LineFiles, AWriteBackThatCannotReplaceTheOldFileKeepsIt) {
  const std::string old = numbered_lines(5);
  test::write_file(path("scores.txt"), old);
  put_line(path("scores.txt").c_str(), 3, "changed");
  {
    test::ScopedCall refuse(platform::file_calls(), &platform::FileCalls::replace_path, &cannot_replace);
    flush_line_file();
  }
  EXPECT_EQ(test::read_file(path("scores.txt")), old);
  EXPECT_FALSE(test::path_exists(path("scores.txt") + ".zbx-new"));
}

TEST_F(LineFiles, AWriteBackReplacesTheFileWhole) {
  test::write_file(path("scores.txt"), numbered_lines(3));
  put_line(path("scores.txt").c_str(), 1, "changed");
  flush_line_file();
  EXPECT_EQ(test::read_file(path("scores.txt")),
            "line 0 of the old file\r\nchanged\r\nline 2 of the old file\r\n");
  EXPECT_FALSE(test::path_exists(path("scores.txt") + ".zbx-new"));
}

// Files whose bytes the cache cannot hold are never written back: the write
// fails with error 3, and the file keeps every byte.
TEST_F(LineFiles, AFileTheCacheCannotHoldWholeIsNeverWrittenBack) {
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"300 lines", numbered_lines(300)},
      {"257 lines", std::string(256, '\n') + "x"},
      // An empty 257th line must not hide the lines after it.
      {"an empty 257th line, then more", numbered_lines(256) + "\nkept\r\n"},
      {"257 lines, the last one empty", std::string(257, '\n')},
      {"a line of 2000 bytes", "first\r\n" + std::string(2000, 'w') + "\r\nlast\r\n"},
      {"a line of 1024 bytes", std::string(1024, 'w') + "\n"},
      {"1023 bytes and CR LF", std::string(1023, 'w') + "\r\n"},
      {"a zero byte in a line", std::string("ab\0cd\r\nef\r\n", 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(path("big.txt"), c.content);
    put_line(path("big.txt").c_str(), 3, "changed");
    EXPECT_EQ(error_code(), 3);
    RtString out;
    EXPECT_STRNE(get_line(out, path("big.txt").c_str(), 3).c_str(), "changed");  // not stored either
    select_line_file(nullptr);  // would write a dirty cache back
    EXPECT_EQ(test::read_file(path("big.txt")), c.content);
  }
}

TEST_F(LineFiles, FilesThatFitAreStillWrittenBack) {
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"256 lines", std::string(256, '\n')},
      {"a line of 1023 bytes", std::string(1023, 'w') + "\n"},
      {"1022 bytes and CR LF", std::string(1022, 'w') + "\r\n"},
      {"1023 bytes without a line end", std::string(1023, 'w')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(path("fits.txt"), c.content);
    put_line(path("fits.txt").c_str(), 0, "changed");
    EXPECT_EQ(error_code(), 0);
    select_line_file(nullptr);
    EXPECT_EQ(test::read_file(path("fits.txt")).substr(0, 9), "changed\r\n");
  }
}

// A line of the full 1023 characters ends in a bare LF when written back:
// with CR LF the reader would take the CR into a 1024-byte piece and the LF
// as an empty line, moving every later line down one.
TEST_F(LineFiles, ALineOfTheFull1023CharactersReadsBackAsOneLine) {
  const std::string full(1023, 'f');
  const struct {
    const char* what;
    std::string content;  // before; then line 0 becomes the put text
    std::string put;
  } cases[] = {
      {"a 1023-character text put", "zero\r\none\r\ntwo\r\n", full},
      {"a 1023-byte line kept", "zero\r\n" + full + "\ntwo\r\n", "changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(path("full.txt"), c.content);
    put_line(path("full.txt").c_str(), 0, c.put.c_str());
    ASSERT_EQ(error_code(), 0);
    select_line_file(nullptr);  // written back
    const std::string written = test::read_file(path("full.txt"));
    const std::string line_1 = c.put == full ? "one" : full;
    EXPECT_EQ(written, c.put + (c.put == full ? "\n" : "\r\n") + line_1 + (line_1 == full ? "\n" : "\r\n") +
                           "two\r\n");
    EXPECT_EQ(line(path("full.txt"), 0), c.put);
    EXPECT_EQ(line(path("full.txt"), 1), line_1);
    EXPECT_EQ(line(path("full.txt"), 2), "two");
    EXPECT_EQ(line(path("full.txt"), 3), "NO_DATA");
    EXPECT_EQ(line_file_cache().last_line, 2);
    put_line(path("full.txt").c_str(), 2, "again");  // still held whole: a second round trip
    EXPECT_EQ(error_code(), 0);
    select_line_file(nullptr);
    EXPECT_EQ(line(path("full.txt"), 1), line_1);
    EXPECT_EQ(line(path("full.txt"), 2), "again");
    select_line_file(nullptr);
  }
}

// A file that is there but whose lines could not be read (write-only, or
// held by another open) is not overwritten with the one line written.
TEST_F(LineFiles, AFileThatCannotBeReadIsNotWrittenBack) {
  const std::string old = numbered_lines(20);
  test::write_file(path("locked.txt"), old);
  {
    test::ScopedCall unreadable(
        platform::file_calls(), &platform::FileCalls::open_read_exclusive,
        +[](const char*) -> platform::NativeHandle { return nullptr; });
    put_line(path("locked.txt").c_str(), 0, "only line");
    EXPECT_EQ(error_code(), 3);
    select_line_file(nullptr);
  }
  EXPECT_EQ(test::read_file(path("locked.txt")), old);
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
  test::write_file(path("game.exe"),
                   test::archive_file_bytes({{"a.txt", "aaaa\r\n"}, {"b.txt", "bbbb\r\n"}}));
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

// The real system's file size limit (Linux, 1024 bytes) hits the write-back
// at process exit part way: the old 1690 bytes stay, nothing is left beside.
TEST_F(LineFiles, AFileSizeLimitAtTheExitWriteBackKeepsTheOldFile) {
  if (test::on_windows() || !test::path_exists("/usr/bin/prlimit")) GTEST_SKIP() << "needs prlimit (Linux)";
  test::ProgramOptions options = test::sandbox_options(temp_);
  options.cwd = temp_;
  const std::string old = numbered_lines(68);
  ASSERT_EQ(old.size(), 1690u);
  test::write_file(path("scores.txt"), old);
  // Ignored, the size limit's signal turns into a failed write (as a full disk does).
  test::ProgramResult result = test::run_program(
      "/bin/sh",
      {"-c", "trap '' XFSZ; exec /usr/bin/prlimit --fsize=1024 \"$0\" put-line \"$1\" 3 changed",
       test::bin_dir() + "/file_channels_probe", path("scores.txt")},
      options);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(without_cr(result.out), "stored\nexit\n");
  EXPECT_EQ(test::read_file(path("scores.txt")), old);
  EXPECT_FALSE(test::path_exists(path("scores.txt") + ".zbx-new"));
}

}  // namespace
}  // namespace zbx
