/*
 * Checks the file layer from path conversion up to opening, reading, writing and deleting, on
 * native files and on in-memory blocks reached through a name. Memory tests build a block, format
 * its name and open that name with the same RtFile calls as a disk file, while native tests work
 * in a temporary folder of their own. One table of line cases runs through both kinds, so both
 * must give the same lines and positions. Several tests pin where the kinds differ, above all in
 * reads that run past the end.
 */
#include "runtime/files/rt_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/mem_file.h"
#include "runtime/files/native_path.h"
#include "runtime/platform/system_paths.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

// Googletest builds a new fixture for each test, so names such as "f" or "full" can be reused
// between tests without meeting. A test's local RtFile objects are destroyed before TearDown
// removes the folder.
class FileLayer : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::make_temp_dir("rtfile"); }
  void TearDown() override { test::remove_tree(dir_); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// Takes the bytes by length, so NULs would survive, and an empty string gives the empty block that
// the "empty_file" case needs.
std::shared_ptr<MemBlock> block_of(const std::string& bytes) {
  return MemBlock::make(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// The returned string copies the text out of the local buffer. The name does not own the block, so
// the caller must keep the block for as long as the name should open.
std::string name_of(const MemBlock& block) {
  char name[kMemFileNameSize];
  return mem_file_name(block, name);
}

// --- paths ---------------------------------------------------------------------

TEST(NativePath, RejectsPathsThatDoNotFitTheBuffer) {
  char out[kNativePathSize];
  // The two lengths straddle the limit: 1023 characters and the terminating NUL take 1024 bytes,
  // and one character more is refused.
  std::string fits(1023, 'a');
  EXPECT_TRUE(native_path(fits.c_str(), out));
  EXPECT_EQ(std::strlen(out), 1023u);
  std::string too_long(1024, 'a');
  EXPECT_FALSE(native_path(too_long.c_str(), out));
  // A refusal must also wipe the 1023 characters left by the first call, or a caller could go on
  // with a stale path.
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(native_path(nullptr, out));
  EXPECT_FALSE(is_file(too_long.c_str()));
  EXPECT_FALSE(is_directory(too_long.c_str()));
  RtFile f;
  EXPECT_FALSE(f.open_read(too_long.c_str()));
}

TEST(NativePath, TurnsSlashesIntoTheNativeSeparator) {
  char out[kNativePathSize];
  ASSERT_TRUE(native_path("a/b/c", out));
  const char sep = platform::native_separator();
  EXPECT_EQ(std::string(out), std::string("a") + sep + "b" + sep + "c");
}

TEST(NativePath, MemoryPrefixIsExactAndCaseSensitive) {
  // Only the prefix counts here. The bare prefix is a memory path too, although opening it fails.
  EXPECT_TRUE(is_memory_path("mem://"));
  EXPECT_TRUE(is_memory_path("mem://      10.0000"));
  EXPECT_FALSE(is_memory_path("MEM://      10.0000"));
  EXPECT_FALSE(is_memory_path("mem:/"));
  EXPECT_FALSE(is_memory_path(""));
  EXPECT_FALSE(is_memory_path(nullptr));
}

// --- memory files ------------------------------------------------------------

TEST(MemFile, NameCarriesSizeAtByte6AndAddressAtByte15) {
  auto block = block_of(std::string(500, 'x'));
  std::string name = name_of(*block);
  // 500 is 1f4 in hexadecimal (256 + 240 + 4), padded with blanks to eight characters in bytes 6
  // to 13, with the dot at byte 14.
  EXPECT_EQ(name.substr(0, 15), "mem://     1f4.");
  // Two hexadecimal digits for each byte of a pointer: with 8-byte pointers that is 16 digits and
  // 31 characters in all.
  EXPECT_EQ(name.size(), 15 + sizeof(void*) * 2);
  for (char c : name.substr(15)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << name;
  RtFile f;
  ASSERT_TRUE(f.open_read(name.c_str()));
  EXPECT_EQ(f.file_size(), 500);
  // The open file reads the block's own storage, not a copy.
  EXPECT_EQ(f.memory, block->data());
}

TEST(MemFile, NamesTheRuntimeDidNotHandOutFailLikeMissingFiles) {
  auto block = block_of("abc");
  std::string name = name_of(*block);
  RtFile f;
  EXPECT_FALSE(f.open_read("mem://"));
  EXPECT_FALSE(f.open_read("mem://      10.00000000DEADBEEF"));
  EXPECT_FALSE(f.open_read("mem://       3."));
  // The right address with a size beyond the block would read past it.
  std::string larger = "mem://       4." + name.substr(15);
  // The block holds three bytes, so 4 is the smallest size that has to be refused.
  EXPECT_FALSE(f.open_read(larger.c_str()));
  EXPECT_FALSE(f.is_open());
  // A smaller size stays inside the block.
  std::string smaller = "mem://       2." + name.substr(15);
  ASSERT_TRUE(f.open_read(smaller.c_str()));
  EXPECT_EQ(f.size, 2);
  // Closing must come before the reset: an open file shares ownership of the block, which would
  // then still be alive when its name is tried again.
  f.close();
  block.reset();  // gone: its name names nothing any more
  EXPECT_FALSE(f.open_read(name.c_str()));
}

TEST(MemFile, OpenFileKeepsItsBlockAliveAfterTheMakerLetsGo) {
  // Blocks are counted relative to this value, so others already living in the process do not
  // matter.
  const std::size_t before = living_mem_blocks();
  auto block = block_of("hello");
  std::string name = name_of(*block);
  RtFile f;
  ASSERT_TRUE(f.open_read(name.c_str()));
  block.reset();
  char got[6] = {};
  ASSERT_TRUE(f.read(got, 5));
  EXPECT_STREQ(got, "hello");
  // The test has dropped its own reference, so the one extra block is held by the open file alone,
  // and closing it frees the block.
  EXPECT_EQ(living_mem_blocks(), before + 1);
  f.close();
  EXPECT_EQ(living_mem_blocks(), before);
}

TEST(MemFile, ReadsAtTheEndOfTheBlock) {
  auto block = block_of(std::string(100, 'm'));
  RtFile f;
  ASSERT_TRUE(f.open_read(name_of(*block).c_str()));
  ASSERT_TRUE(f.seek(95, 0));
  char buf[10];
  // The dashes show which bytes the read touches: from 95 only five bytes remain, so the last five
  // dashes stay.
  std::memset(buf, '-', sizeof buf);
  EXPECT_TRUE(f.read(buf, 10));
  EXPECT_EQ(std::string(buf, 10), "mmmmm-----");
  // A short read of a memory file succeeds and stops at the end, at 100 and not at 105.
  EXPECT_EQ(f.position, 100);
  EXPECT_TRUE(f.read(buf, 10));  // nothing left, still a success
  EXPECT_EQ(f.position, 100);
  EXPECT_FALSE(f.seek(101, 0));
  EXPECT_EQ(f.position, 101);  // stored anyway
  // At 100 a read succeeded with nothing to give; one byte further it fails.
  EXPECT_FALSE(f.read(buf, 1));
  // Origin 2 counts from the size, 100 - 7 = 93. The condition objects only to a seek that
  // succeeds with another position; the next line checks the position in either case.
  EXPECT_FALSE(f.seek(-7, 2) && f.position != 93);
  EXPECT_EQ(f.position, 93);
  // Origin 1 counts from the current position: 93 - 200 = -107.
  EXPECT_FALSE(f.seek(-200, 1));  // before the start: stored, and reads then fail
  EXPECT_EQ(f.position, -107);
  EXPECT_FALSE(f.read(buf, 1));
}

TEST(MemFile, WritesAndAppendsAreRefused) {
  auto block = block_of("data");
  std::string name = name_of(*block);
  RtFile f;
  EXPECT_FALSE(f.open_write(name.c_str()));
  EXPECT_FALSE(f.open_append(name.c_str()));
  ASSERT_TRUE(f.open_read(name.c_str()));
  EXPECT_FALSE(f.write("x", 1));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->data()), 4), "data");
}

// --- native files ----------------------------------------------------------------

TEST_F(FileLayer, OpenReadFailsOnEmptyMissingAndDirectory) {
  RtFile f;
  EXPECT_FALSE(f.open_read(""));
  EXPECT_FALSE(f.open_read(nullptr));
  EXPECT_FALSE(f.open_read(path("missing").c_str()));
  EXPECT_FALSE(f.open_read(dir_.c_str()));
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.size, 0);
  EXPECT_EQ(f.position, 0);
}

TEST_F(FileLayer, OpenReadIsExclusive) {
  test::write_file(path("a.txt"), "abc");
  RtFile first, second;
  ASSERT_TRUE(first.open_read(path("a.txt").c_str()));
  EXPECT_EQ(first.size, 3);
  EXPECT_FALSE(second.open_read(path("a.txt").c_str()));
  EXPECT_FALSE(second.open_append(path("a.txt").c_str()));
  EXPECT_FALSE(second.open_write(path("a.txt").c_str()));  // neither deleted nor emptied
  // The second object has failed three times by now and must still be able to open the file once
  // the first lets go.
  first.close();
  EXPECT_EQ(test::read_file(path("a.txt")), "abc");
  EXPECT_TRUE(second.open_read(path("a.txt").c_str()));
}

TEST_F(FileLayer, FailedNativeReadStillMovesPosition) {
  test::write_file(path("100"), std::string(100, 'n'));
  RtFile f;
  ASSERT_TRUE(f.open_read(path("100").c_str()));
  ASSERT_TRUE(f.seek(95, 0));
  char buf[10];
  // Unlike a memory file, a native file fails a read that cannot be filled, yet position still
  // advances by the full request: 95 + 10 = 105.
  EXPECT_FALSE(f.read(buf, 10));
  EXPECT_EQ(f.position, 105);
}

TEST_F(FileLayer, SeekFromTheSizeOnReadAndWriteFiles) {
  test::write_file(path("r"), std::string(100, 'r'));
  RtFile r;
  ASSERT_TRUE(r.open_read(path("r").c_str()));
  EXPECT_TRUE(r.seek(-7, 2));
  EXPECT_EQ(r.position, 93);
  char buf[7];
  EXPECT_TRUE(r.read(buf, 7));
  RtFile w;
  ASSERT_TRUE(w.open_write(path("w").c_str()));
  ASSERT_TRUE(w.write("0123456789", 10));
  EXPECT_EQ(w.size, 0);  // size is fixed at open
  // The seek counts from the size taken at open, 0, and not from the ten bytes written, so it aims
  // at -7 and fails.
  EXPECT_FALSE(w.seek(-7, 2));
  EXPECT_EQ(w.position, -7);
  EXPECT_FALSE(r.seek(5, 3) && r.position != 5);  // an unknown origin counts from the start
  EXPECT_EQ(r.position, 5);
}

TEST_F(FileLayer, WritesNeverMovePositionAndSizeReportsWhatWasWritten) {
  RtFile w;
  ASSERT_TRUE(w.open_write(path("out").c_str()));
  EXPECT_TRUE(w.write("hello", 5));
  EXPECT_EQ(w.position, 0);
  EXPECT_EQ(w.size, 0);
  // file_size() reports the present length, while the size field keeps its value from opening.
  EXPECT_EQ(w.file_size(), 5);
  EXPECT_TRUE(w.write("", 0));
  EXPECT_FALSE(w.write("x", -1));
  w.close();
  EXPECT_EQ(test::read_file(path("out")), "hello");
  RtFile closed;
  EXPECT_FALSE(closed.write("x", 1));
  EXPECT_FALSE(closed.read(nullptr, 0));
  EXPECT_FALSE(closed.seek(0, 0));
  EXPECT_EQ(closed.file_size(), 0);
}

TEST_F(FileLayer, OpenWriteReplacesAFile) {
  test::write_file(path("f"), "old content");
  RtFile w;
  ASSERT_TRUE(w.open_write(path("f").c_str()));
  // The old content is gone as soon as the file is opened, before any write.
  EXPECT_EQ(w.file_size(), 0);
  w.close();
  EXPECT_EQ(test::read_file(path("f")), "");
}

TEST_F(FileLayer, OpenWriteOverDirectories) {
  ASSERT_TRUE(make_directory(path("empty").c_str()));
  RtFile w;
  // An empty directory gives way to a file of the same name; one with content, below, makes the
  // open fail and stays whole.
  EXPECT_TRUE(w.open_write(path("empty").c_str()));
  w.close();
  EXPECT_TRUE(is_file(path("empty").c_str()));

  ASSERT_TRUE(make_directory(path("full").c_str()));
  test::write_file(path("full/inside"), "keep");
  EXPECT_FALSE(w.open_write(path("full").c_str()));
  EXPECT_EQ(w.position, 0);
  EXPECT_EQ(w.size, 0);
  EXPECT_TRUE(is_directory(path("full").c_str()));
  EXPECT_EQ(test::read_file(path("full/inside")), "keep");
}

TEST_F(FileLayer, OpenAppendCreatesOrKeepsAndWritesAtTheEnd) {
  RtFile a;
  ASSERT_TRUE(a.open_append(path("log").c_str()));
  EXPECT_TRUE(a.write("one", 3));
  a.close();
  ASSERT_TRUE(a.open_append(path("log").c_str()));
  // Both fields start at 0 although the file already holds "one"; the next write still lands after
  // it.
  EXPECT_EQ(a.size, 0);
  EXPECT_EQ(a.position, 0);
  EXPECT_TRUE(a.write("two", 3));
  a.close();
  EXPECT_EQ(test::read_file(path("log")), "onetwo");
}

// --- lines --------------------------------------------------------------------

struct LineCase {
  // Also the file's name in the native test, so it must be unique and valid as one.
  const char* label;
  std::string bytes;
  // Walked with the same index as positions, so both lists need the same number of entries.
  std::vector<std::string> lines;
  std::vector<std::int64_t> positions;  // position after each line
};

// Positions count the line ending, the text does not: "ab\r\n" gives "ab" at 4. A line is cut at
// 1024 bytes, so 2000 bytes and a feed give pieces of 1024 and 976, ending at 1024 and 2001.
std::vector<LineCase> line_cases() {
  std::string l64(64, 'q'), l63(63, 'w'), l2000(2000, 'z');
  return {
      {"crlf_and_lf", "ab\r\ncd\n", {"ab", "cd"}, {4, 7}},
      {"no_final_feed", "xyz", {"xyz"}, {3}},
      {"exactly_64_at_end", l64, {l64}, {64}},
      {"exactly_64_then_feed", l64 + "\nz", {l64, "z"}, {65, 66}},
      {"63_then_crlf", l63 + "\r\n", {l63}, {65}},
      {"2000_bytes", l2000 + "\n", {std::string(1024, 'z'), std::string(976, 'z')}, {1024, 2001}},
      {"empty_lines", "\n\n", {"", ""}, {1, 2}},
      {"cr_at_end_without_feed", "ab\r", {"ab"}, {3}},
      {"empty_file", "", {}, {}},
  };
}

void expect_lines(RtFile& f, const LineCase& c) {
  // Room for the longest piece, 1024 bytes, and its NUL.
  char line[1025];
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    // A failed ASSERT leaves only this helper, so the caller's loop goes on to the next case.
    ASSERT_TRUE(f.read_text_line(line)) << c.label << " line " << i;
    EXPECT_EQ(std::string(line), c.lines[i]) << c.label << " line " << i;
    EXPECT_EQ(f.position, c.positions[i]) << c.label << " line " << i;
  }
  // After the last line the reader must report the end; for the empty file this is the very first
  // call.
  EXPECT_FALSE(f.read_text_line(line)) << c.label;
}

TEST_F(FileLayer, ReadTextLineOnNativeFiles) {
  for (const LineCase& c : line_cases()) {
    test::write_file(path(c.label), c.bytes);
    RtFile f;
    ASSERT_TRUE(f.open_read(path(c.label).c_str())) << c.label;
    expect_lines(f, c);
  }
}

TEST(MemFileLines, ReadTextLineGivesTheSameLinesAndNeverWritesTheBlock) {
  for (const LineCase& c : line_cases()) {
    auto block = block_of(c.bytes);
    RtFile f;
    ASSERT_TRUE(f.open_read(name_of(*block).c_str())) << c.label;
    expect_lines(f, c);
    // Compares the whole block, so a terminator written over a CR or LF in place would show up.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->data()), c.bytes.size()), c.bytes);
  }
}

// --- path primitives ---------------------------------------------------------

TEST_F(FileLayer, FileAndDirectoryTestsTellTheKindsApart) {
  test::write_file(path("f"), "x");
  EXPECT_TRUE(is_file(path("f").c_str()));
  EXPECT_FALSE(is_directory(path("f").c_str()));
  EXPECT_TRUE(is_directory(dir_.c_str()));
  EXPECT_FALSE(is_file(dir_.c_str()));
  EXPECT_FALSE(is_file(path("nothing").c_str()));
  EXPECT_FALSE(is_directory(path("nothing").c_str()));
  // Only the last folder of a path is created, never its parents.
  EXPECT_FALSE(make_directory(path("no/parent").c_str()));
  EXPECT_TRUE(make_directory(path("d").c_str()));
  // An existing directory counts as a failure, so false alone does not mean that the directory is
  // absent.
  EXPECT_FALSE(make_directory(path("d").c_str()));
}

TEST_F(FileLayer, DeletePathAnswersMinusOneForMissingAndRemovesWhatItCan) {
  EXPECT_EQ(delete_path(path("missing").c_str()), -1);
  EXPECT_EQ(delete_path(""), -1);
  test::write_file(path("f"), "x");
  // Any non-zero answer will do here; the check that follows proves the removal.
  EXPECT_NE(delete_path(path("f").c_str()), 0);
  EXPECT_FALSE(test::path_exists(path("f")));

  ASSERT_TRUE(make_directory(path("full").c_str()));
  test::write_file(path("full/x"), "x");
  EXPECT_NE(delete_path(path("full").c_str()), -1);  // opened for removal, so non-zero
  EXPECT_TRUE(is_directory(path("full").c_str()));   // but not empty, so it stays

  test::write_file(path("held"), "x");
  RtFile f;
  ASSERT_TRUE(f.open_read(path("held").c_str()));
  EXPECT_EQ(delete_path(path("held").c_str()), 0);  // a file held open stays
  EXPECT_TRUE(is_file(path("held").c_str()));
}

TEST_F(FileLayer, DeletingTheCurrentDirectoryMovesToItsParentFirst) {
  // The current directory belongs to the whole process, so it is saved here and put back for the
  // other tests.
  std::string saved = platform::current_directory();
  ASSERT_TRUE(make_directory(path("here").c_str()));
  char native[kNativePathSize];
  ASSERT_TRUE(native_path(path("here").c_str(), native));
  ASSERT_TRUE(platform::set_current_directory(native));
  std::string here = platform::current_directory();  // the system's own spelling
  EXPECT_NE(delete_path(here.c_str()), -1);
  std::string now = platform::current_directory();
  // Restored before the checks, and so before TearDown removes the folder that the process would
  // otherwise be standing in.
  platform::set_current_directory(saved.c_str());
  EXPECT_FALSE(is_directory(path("here").c_str()));
  EXPECT_NE(now, here);
  // The new directory must be a leading part of the deleted one's path, as a parent is.
  EXPECT_TRUE(here.compare(0, now.size(), now) == 0) << now << " vs " << here;
}

}  // namespace
}  // namespace zbx
