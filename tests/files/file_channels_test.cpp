/*
 * Checks the numbered file channels, 0 to 7, against real files, memory files and a media archive.
 * A channel is opened with mode 0 to write, 1 to read or -1 to append, used through its number,
 * then closed; the state lies in one table for the process, so the fixture closes it after each
 * test. Commands report trouble through error_code(): 3 for a file or channel that cannot be used,
 * 7 for a channel number out of range or memory that cannot be had. Faults that end the run are
 * tested in a separate probe program, whose output is compared.
 */
#include "runtime/files/file_channels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/error_state.h"
#include "runtime/core/runtime_state.h"
#include "runtime/files/mem_file.h"
#include "tests/files/channel_archive_fixture.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::without_cr;

class FileChannels : public ::testing::Test {
 protected:
  void SetUp() override { temp_ = test::make_temp_dir("channels"); }
  void TearDown() override {
    // The table outlives the test, so open channels are closed here. This comes before the folder
    // is removed, because Windows may refuse to delete files that are still open.
    close_file_channels();
    test::remove_tree(temp_);
  }
  std::string path(const char* name) const { return temp_ + "/" + name; }
  std::string temp_;
};

// --- writing ---------------------------------------------------------------

TEST_F(FileChannels, TextLineTextGivesBytesWithOneCrLf) {
  ASSERT_TRUE(open_channel(1, path("out.txt").c_str(), 0));
  channel_write_text(1, "a");
  // The line end follows the text of channel_write_line only, so "a" and "b" share a line and "c"
  // begins the next one without an end of its own.
  channel_write_line(1, "b");
  channel_write_text(1, "c");
  close_channel(1);
  EXPECT_EQ(test::read_file(path("out.txt")), "ab\r\nc");
}

TEST_F(FileChannels, EmptyLineWritesOnlyCrLfAndEmptyTextNothing) {
  ASSERT_TRUE(open_channel(0, path("out.txt").c_str(), 0));
  channel_write_text(0, "");
  channel_write_line(0, "");
  close_channel(0);
  EXPECT_EQ(test::read_file(path("out.txt")), "\r\n");
}

TEST_F(FileChannels, WriteModeReplacesAnExistingFile) {
  test::write_file(path("out.txt"), "old content");
  ASSERT_TRUE(open_channel(2, path("out.txt").c_str(), 0));
  channel_write_text(2, "new");
  close_channel(2);
  EXPECT_EQ(test::read_file(path("out.txt")), "new");
}

TEST_F(FileChannels, TypedWritesAreLittleEndian) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the channel number
    // comes in as the argument.
    void (*write)(int ch);
    std::string bytes;
  };
  // The low byte comes first: 0x12345 is cut to 0x2345 and written as 45 23, and the single 1.0,
  // 0x3F800000, as 00 00 80 3F. Expected texts that contain zero bytes are given with a length,
  // since a string made from a bare literal would stop at the first zero.
  const std::vector<Case> cases = {
      {"byte keeps the low 8 bits", [](int ch) { channel_write_byte(ch, 0x1FF); }, "\xFF"},
      {"byte of -2", [](int ch) { channel_write_byte(ch, -2); }, "\xFE"},
      {"word keeps the low 16 bits", [](int ch) { channel_write_word(ch, 0x12345); }, "\x45\x23"},
      {"word of -2", [](int ch) { channel_write_word(ch, -2); }, "\xFE\xFF"},
      {"long", [](int ch) { channel_write_long(ch, 0x01020304); }, "\x04\x03\x02\x01"},
      {"long of -1", [](int ch) { channel_write_long(ch, -1); }, "\xFF\xFF\xFF\xFF"},
      {"float of 1", [](int ch) { channel_write_float(ch, 1.0); }, std::string("\x00\x00\x80\x3F", 4)},
      {"float of -2.5", [](int ch) { channel_write_float(ch, -2.5); }, std::string("\x00\x00\x20\xC0", 4)},
      {"double of 1", [](int ch) { channel_write_double(ch, 1.0); },
       std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Mode 0 empties the file on each pass, so only the bytes of the current case are compared.
    ASSERT_TRUE(open_channel(4, path("typed.bin").c_str(), 0));
    c.write(4);
    close_channel(4);
    EXPECT_EQ(test::read_file(path("typed.bin")), c.bytes);
  }
}

TEST_F(FileChannels, AppendWritesAtTheEndAndReportsPositionZero) {
  test::write_file(path("log.txt"), "xyz");
  ASSERT_TRUE(open_channel(3, path("log.txt").c_str(), -1));
  // The position stays 0 although three bytes are already in the file; it does not tell where the
  // next append lands.
  EXPECT_EQ(channel_position(3), 0);
  channel_write_text(3, "12");
  EXPECT_EQ(channel_position(3), 0);  // writes do not advance the position
  close_channel(3);
  EXPECT_EQ(test::read_file(path("log.txt")), "xyz12");
}

TEST_F(FileChannels, AppendCreatesAMissingFile) {
  ASSERT_TRUE(open_channel(3, path("new.txt").c_str(), -1));
  channel_write_line(3, "first");
  close_channel(3);
  EXPECT_EQ(test::read_file(path("new.txt")), "first\r\n");
}

// --- reading ---------------------------------------------------------------

TEST_F(FileChannels, WordReadsFeFfSignedAndUnsigned) {
  test::write_file(path("w.bin"), "\xFE\xFF\xFE\xFF");
  ASSERT_TRUE(open_channel(1, path("w.bin").c_str(), 1));
  // The same two bytes, 0xFFFE with the low byte first, are read twice: as a signed word they give
  // 65534 - 65536 = -2, as an unsigned one 65534. The two reads use up all four bytes.
  EXPECT_EQ(channel_read_word(1), -2);
  EXPECT_EQ(channel_read_uword(1), 65534);
  EXPECT_TRUE(channel_at_end(1));
}

TEST_F(FileChannels, TypedReadsGiveBackWhatTypedWritesWrote) {
  ASSERT_TRUE(open_channel(0, path("values.bin").c_str(), 0));
  channel_write_byte(0, -3);
  // 200 is stored as 0xC8 and has to be read back with the unsigned call; as a signed byte it
  // would be -56.
  channel_write_byte(0, 200);
  channel_write_long(0, -123456789);
  channel_write_float(0, 0.1);
  channel_write_double(0, -1.0 / 3.0);
  close_channel(0);

  ASSERT_TRUE(open_channel(0, path("values.bin").c_str(), 1));
  EXPECT_EQ(channel_read_byte(0), -3);
  EXPECT_EQ(channel_read_ubyte(0), 200);
  EXPECT_EQ(channel_read_long(0), -123456789);
  EXPECT_EQ(channel_read_float(0), static_cast<double>(0.1f));  // the single, widened
  EXPECT_EQ(channel_read_double(0), -1.0 / 3.0);
  // Reads, unlike writes, advance the position: the sum is 18, the whole size of the file.
  EXPECT_EQ(channel_position(0), 1 + 1 + 4 + 4 + 8);
  EXPECT_TRUE(channel_at_end(0));
}

TEST_F(FileChannels, ReadLinesStripLineEnds) {
  // Covers both line ends, an empty line between two "\n", and a last line that ends with the file
  // instead of a line end.
  test::write_file(path("lines.txt"), "ab\r\ncd\n\nlast");
  ASSERT_TRUE(open_channel(5, path("lines.txt").c_str(), 1));
  RtString line;
  std::vector<std::string> lines;
  while (!channel_at_end(5)) lines.push_back(channel_read_line(line, 5).c_str());
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", "", "last"}));
}

TEST_F(FileChannels, LongLineArrivesInPiecesOf1024) {
  std::string long_line(2000, 'q');
  test::write_file(path("long.txt"), long_line + "\r\n");
  ASSERT_TRUE(open_channel(5, path("long.txt").c_str(), 1));
  RtString line;
  // The 2000 characters come as 1024 and 976. The second read also takes the line end, so no empty
  // line is left over and the channel is at its end.
  EXPECT_EQ(channel_read_line(line, 5).length(), 1024);
  EXPECT_EQ(channel_read_line(line, 5).length(), 976);
  EXPECT_TRUE(channel_at_end(5));
}

TEST_F(FileChannels, LineNumberAndIntegerForms) {
  test::write_file(path("numbers.txt"), "2.5\r\n  -42abc\r\nabc\r\n");
  ASSERT_TRUE(open_channel(6, path("numbers.txt").c_str(), 1));
  EXPECT_EQ(channel_read_line_number(6), 2.5);
  // Leading spaces are skipped and reading stops at the first character that is no digit, which
  // gives -42; a line without a number, as the next one, gives 0.
  EXPECT_EQ(channel_read_line_integer(6), -42);
  EXPECT_EQ(channel_read_line_integer(6), 0);
}

TEST_F(FileChannels, ReadTextGivesExactlyNBytesZerosIncluded) {
  test::write_file(path("raw.bin"), std::string("a\0bcdef", 7));
  ASSERT_TRUE(open_channel(7, path("raw.bin").c_str(), 1));
  RtString text;
  channel_read_text(text, 7, 3);
  EXPECT_EQ(text.length(), 3);
  // Compared by length, because c_str() would seem to end at the zero after "a".
  EXPECT_EQ(std::string(text.data(), 3), std::string("a\0b", 3));
  EXPECT_EQ(channel_read_text(text, 7, 4).c_str(), std::string("cdef"));
  EXPECT_EQ(channel_position(7), 7);
}

TEST_F(FileChannels, ReadTextOfNothingTouchesNoChannel) {
  RtString text("previous");
  // Start from no error, so that the 0 at the end shows that neither call raised one.
  clear_error();
  EXPECT_EQ(channel_read_text(text, 2, 0).length(), 0);   // channel 2 is closed
  EXPECT_EQ(channel_read_text(text, 9, -5).length(), 0);  // even out of range
  EXPECT_EQ(error_code(), 0);
}

TEST_F(FileChannels, SeekCountsFromTheStartThePositionOrTheSize) {
  test::write_file(path("seek.bin"), "0123456789");
  ASSERT_TRUE(open_channel(1, path("seek.bin").c_str(), 1));
  // The last argument chooses the base: 0 the start, 1 the position, -1 the size. Reading '4'
  // moves the position to 5, and 2 more gives 7; 10 - 3 is 7 again, so both reads meet the same
  // byte.
  seek_channel(1, 4, 0);
  EXPECT_EQ(channel_read_ubyte(1), '4');
  seek_channel(1, 2, 1);  // from the position, now 5
  EXPECT_EQ(channel_position(1), 7);
  EXPECT_EQ(channel_read_ubyte(1), '7');
  seek_channel(1, -3, -1);  // from the recorded size
  EXPECT_EQ(channel_read_ubyte(1), '7');
  seek_channel(1, 0, -1);
  EXPECT_TRUE(channel_at_end(1));
}

TEST_F(FileChannels, RelativeSeekOnAWriteChannelCountsFromTheLastTarget) {
  ASSERT_TRUE(open_channel(1, path("w.txt").c_str(), 0));
  channel_write_text(1, "abcdef");
  seek_channel(1, 2, 0);
  EXPECT_EQ(channel_position(1), 2);
  // "XY" goes to offsets 2 and 3, but the recorded position stays 2, as writes do not move it.
  channel_write_text(1, "XY");
  // 2 + 1 gives 3, not 5, so "Z" replaces the "Y" just written and the file ends as "abXZef".
  seek_channel(1, 1, 1);
  EXPECT_EQ(channel_position(1), 3);
  channel_write_text(1, "Z");
  close_channel(1);
  EXPECT_EQ(test::read_file(path("w.txt")), "abXZef");
}

// --- memory files --------------------------------------------------------------

// A living memory block holding bytes, and its MemFile name.
struct MemoryFile {
  explicit MemoryFile(const std::string& bytes)
      : block(MemBlock::make(std::vector<unsigned char>(bytes.begin(), bytes.end()))) {
    // The name only refers to the block and does not own it: it can be opened only while someone
    // holds the block.
    mem_file_name(*block, name);
  }
  // The share this helper holds. When the helper is destroyed, the block lives on only if a
  // channel has taken a share too.
  std::shared_ptr<MemBlock> block;
  char name[kMemFileNameSize];
};

TEST_F(FileChannels, MemoryChannelReadsZerosPastItsEnd) {
  MemoryFile file(std::string("\x01\x02\x03"));
  ASSERT_TRUE(open_channel(1, file.name, 1));
  // The three bytes with a zero behind them make 0x00030201. A native file that is too short fails
  // with error 3 instead, as the process tests below show.
  EXPECT_EQ(channel_read_long(1), 0x030201);  // the missing fourth byte reads as zero
  EXPECT_TRUE(channel_at_end(1));
  EXPECT_EQ(channel_read_word(1), 0);
  EXPECT_EQ(error_code(), 0);
}

TEST_F(FileChannels, MemoryChannelReadsLinesLikeAFile) {
  MemoryFile file("ab\r\ncd\n\nlast");
  ASSERT_TRUE(open_channel(2, file.name, 1));
  RtString line;
  std::vector<std::string> lines;
  while (!channel_at_end(2)) lines.push_back(channel_read_line(line, 2).c_str());
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", "", "last"}));
}

TEST_F(FileChannels, ChannelKeepsItsMemoryBlockAlive) {
  // Held by pointer so that the maker can be destroyed in the middle of the test, after the open
  // and before the read.
  auto file = std::make_unique<MemoryFile>("kept");
  ASSERT_TRUE(open_channel(1, file->name, 1));
  file.reset();  // the maker lets go; the channel still reads the block
  RtString text;
  EXPECT_EQ(std::string(channel_read_text(text, 1, 4).c_str()), "kept");
}

TEST_F(FileChannels, NameOfAGoneBlockOpensNothing) {
  std::string name;
  {
    MemoryFile file("gone");
    // The text of the name is copied out, as the buffer it stands in goes away together with the
    // block.
    name = file.name;
  }
  EXPECT_FALSE(open_channel(1, name.c_str(), 1));
  EXPECT_EQ(error_code(), 0);  // the lookup passes memory names; only the open fails
  EXPECT_EQ(free_channel(), 0);
}

TEST_F(FileChannels, MemoryPathsCannotBeWrittenOrAppended) {
  MemoryFile file("x");
  // Writing and appending are refused although the block is alive, and with error 3, whereas a
  // name that is gone leaves the error at 0.
  for (int mode : {0, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(open_channel(3, file.name, mode));
    EXPECT_EQ(error_code(), 3);
  }
}

// --- the media archive ---------------------------------------------------------

TEST_F(FileChannels, ReadModeFindsANameInTheMediaArchive) {
  test::write_file(path("game.exe"), test::archive_file_bytes({{"sprite.txt", "packed\r\nbytes"}}));
  // The slots are released when the test body ends, while channel 2 stays open until TearDown
  // closes it. An open channel must therefore bear the release of the archives.
  test::ArchiveScope archive(path("game.exe"));
  ASSERT_TRUE(open_channel(2, "Media/SPRITE.TXT", 1));  // not on disk: the archive has it
  RtString line;
  EXPECT_EQ(std::string(channel_read_line(line, 2).c_str()), "packed");
  EXPECT_EQ(std::string(channel_read_line(line, 2).c_str()), "bytes");
  EXPECT_TRUE(channel_at_end(2));
  EXPECT_FALSE(open_channel(3, "Media/other.txt", 1));  // found nowhere
  EXPECT_EQ(error_code(), 3);
}

// --- opening, channel numbers, the table -----------------------------------

TEST_F(FileChannels, OpenOutOfRangeRaisesSevenAndReturnsFalse) {
  // 8 is the first number past the table, -1 the first before it.
  for (int ch : {8, -1, 1000}) {
    SCOPED_TRACE(ch);
    EXPECT_FALSE(open_channel(ch, path("x.txt").c_str(), 0));
    EXPECT_EQ(error_code(), 7);
  }
  // The number has to be checked before the file is touched: mode 0 would otherwise have created
  // x.txt.
  EXPECT_FALSE(test::path_exists(path("x.txt")));
}

TEST_F(FileChannels, OpenForReadingAMissingFileRaisesThree) {
  EXPECT_FALSE(open_channel(2, path("missing.txt").c_str(), 1));
  EXPECT_EQ(error_code(), 3);
  EXPECT_EQ(free_channel(), 0);
}

TEST_F(FileChannels, OpenClearsTheErrorOnSuccess) {
  // Raises an error on purpose, so that the 0 after the good open can only come from that open
  // clearing it.
  EXPECT_FALSE(open_channel(8, path("x.txt").c_str(), 0));
  ASSERT_EQ(error_code(), 7);
  test::write_file(path("in.txt"), "data");
  EXPECT_TRUE(open_channel(2, path("in.txt").c_str(), 1));
  EXPECT_EQ(error_code(), 0);
}

TEST_F(FileChannels, OpenForWritingInAMissingFolderRaisesThree) {
  EXPECT_FALSE(open_channel(2, path("no/such/out.txt").c_str(), 0));
  EXPECT_EQ(error_code(), 3);
  EXPECT_FALSE(open_channel(2, path("no/such/out.txt").c_str(), -1));
  EXPECT_EQ(error_code(), 3);
}

TEST_F(FileChannels, OpenClosesWhatTheChannelHeld) {
  test::write_file(path("a.txt"), "a");
  ASSERT_TRUE(open_channel(1, path("a.txt").c_str(), 1));
  // The same channel is opened again without a close in between, for another file and in another
  // mode.
  ASSERT_TRUE(open_channel(1, path("b.txt").c_str(), 0));
  // a.txt is free again: the exclusive open of the channel has ended
  ASSERT_TRUE(open_channel(2, path("a.txt").c_str(), 1));
  EXPECT_EQ(channel_read_ubyte(2), 'a');
}

TEST_F(FileChannels, FreeChannelIsTheLowestClosedOne) {
  EXPECT_EQ(free_channel(), 0);
  for (int ch = 0; ch < 8; ++ch) {
    std::string name = "f" + std::to_string(ch) + ".txt";
    ASSERT_TRUE(open_channel(ch, path(name.c_str()).c_str(), 0));
  }
  // With all eight channels open there is none to offer, and the answer is -1.
  EXPECT_EQ(free_channel(), -1);
  // 5 is closed before 3, so the answer 3 shows that the lowest number counts and not the channel
  // that was freed first.
  close_channel(5);
  close_channel(3);
  EXPECT_EQ(free_channel(), 3);
}

TEST_F(FileChannels, AtEndOfAClosedChannelRaisesThreeAndAnswersTrue) {
  clear_error();
  // Answering true on a closed channel lets a loop that reads until the end stop instead of
  // running on.
  EXPECT_TRUE(channel_at_end(4));
  EXPECT_EQ(error_code(), 3);
}

TEST_F(FileChannels, ClosingTheTableFreesEveryChannelAndItsFile) {
  test::write_file(path("shared.txt"), "s");
  ASSERT_TRUE(open_channel(0, path("shared.txt").c_str(), 1));
  ASSERT_TRUE(open_channel(7, path("other.txt").c_str(), 0));
  // TearDown closes the table once more, so closing it twice has to do no harm.
  close_file_channels();
  for (int ch = 0; ch < 8; ++ch) {
    // The table still hands out an entry for each number after it was closed, and the entry is
    // back to zero position and size.
    const RtFile& file = *channel_file(ch);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.position, 0);
    EXPECT_EQ(file.size, 0);
  }
  EXPECT_TRUE(open_channel(3, path("shared.txt").c_str(), 1));
}

// --- as a process ------------------------------------------------------------

class FileChannelsProcess : public FileChannels {
 protected:
  // Runs the probe, or another program when one is named, inside the test's folder and waits for
  // its result. Carriage returns are taken out of the output, so one expected text serves Windows
  // and Linux.
  test::ProgramResult run(const std::vector<std::string>& args, const std::string& program = "") {
    test::ProgramOptions options = test::sandbox_options(temp_);
    options.cwd = temp_;
    test::ProgramResult result =
        test::run_program(program.empty() ? "file_channels_probe" : program, args, options);
    result.out = without_cr(result.out);
    return result;
  }
  // The probe with at most 1 GiB of address space (Linux).
  test::ProgramResult run_limited(std::vector<std::string> args) {
    // prlimit takes its own option first, then the program and that program's arguments, so both
    // go in front of the probe's. 1073741824 bytes are 1 GiB. The list is a copy; the caller's
    // stays as it was.
    args.insert(args.begin(), {"--as=1073741824", test::bin_dir() + "/file_channels_probe"});
    return run(args, "/usr/bin/prlimit");
  }
};

// The address sanitizer reserves far more address space than any limit a test could set.
// The address and thread sanitizers reserve terabytes of address space, which
// a process memory limit refuses.
bool under_a_sanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // With a sanitizer built in, the memory tests below run without the limit or are skipped.
  return true;
#else
  return false;
#endif
}

// A fault in a channel command ends the run with its error (the run's own
// end then writes "exit"); opening channel 8 only raises 7 and the run goes on.
TEST_F(FileChannelsProcess, FaultsEndTheRunWithTheirError) {
  test::write_file(path("short.txt"), "one\r\ntwo\r\n");
  // Six bytes hold one whole long, 1, and half of a second. The probe therefore prints 1 before
  // the next read fails; the explicit length keeps the zero bytes in the text.
  test::write_file(path("six.bin"), std::string("\x01\x00\x00\x00\x02\x00", 6));
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"reading a line past the end",
       {"read-line-past-end", path("short.txt")},
       "one\ntwo\nerror: 3\nexit\n"},
      {"a short native read", {"read-long-past-end", path("six.bin")}, "1\nerror: 3\nexit\n"},
      {"writing to a closed channel", {"write-closed"}, "before\nerror: 3\nexit\n"},
      {"writing to a memory channel", {"write-memory"}, "opened 1\nerror: 3\nexit\n"},
      {"opening channel 8", {"open-8"}, "error: 7\nopened 0\ncontinued\nexit\n"},
      {"closing channel 8", {"close-8"}, "before\nerror: 7\nexit\n"},
      {"the end of channel 8", {"at-end-8"}, "before\nerror: 7\nexit\n"},
  };
  for (const auto& c : cases) {
    test::ProgramResult result = run(c.args);
    // The exit code is 0 even after a fault, so only the printed error tells the cases apart.
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.err;
    EXPECT_EQ(result.out, c.out) << c.what;
  }
}

// A count from outside (a length field in a data file) beyond what the file
// holds fails the read at once with error 3; no 2 GiB are reserved for it, so
// on Linux it holds even when the process may have only 1 GiB of memory.
TEST_F(FileChannelsProcess, ReadTextBeyondTheFileFailsWithoutReservingTheCount) {
  test::write_file(path("ten.bin"), "0123456789");
  // Where no limit can be set the probe still runs, and the answers have to be the same; the limit
  // only adds the proof that the count is not reserved.
  bool limited = !test::on_windows() && !under_a_sanitizer() && test::path_exists("/usr/bin/prlimit");
  // 10 is exactly what the file holds and 11 one byte more. The last is the largest signed 32-bit
  // value, the one before it 32 less.
  for (const char* count : {"10", "11", "2147483615", "2147483647"}) {
    SCOPED_TRACE(count);
    test::ProgramResult result = limited ? run_limited({"read-text", path("ten.bin"), count})
                                         : run({"read-text", path("ten.bin"), count});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, std::string(count) == "10" ? "read 10\nexit\n" : "error: 3\nexit\n");
  }
}

// A memory file pads its end with zeros, so there the count is the result's
// size: one that cannot be stored is the runtime's "out of memory", error 7.
TEST_F(FileChannelsProcess, ReadTextThatCannotBeStoredFailsWithSeven) {
  // Unlike the test above, this one has no meaning without the limit: a machine with enough memory
  // could really store the 2 GiB.
  if (test::on_windows() || under_a_sanitizer() || !test::path_exists("/usr/bin/prlimit")) {
    GTEST_SKIP() << "needs a memory limit for the process (prlimit, no address or thread sanitizer)";
  }
  // A small count under the same limit must succeed first, which shows that the probe itself can
  // run in 1 GiB and that the failure below comes from the count.
  test::ProgramResult small = run_limited({"read-text-memory", "100"});
  EXPECT_EQ(small.out, "read 100\nexit\n") << small.err;
  test::ProgramResult result = run_limited({"read-text-memory", "2147483647"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "error: 7\nexit\n");
}

TEST_F(FileChannelsProcess, ReleasingTheRuntimeClosesEveryChannel) {
  test::ProgramResult result = run({"release", temp_});
  EXPECT_EQ(result.exit_code, 0);
  // -1 means that every channel was open before the release and 0 that the lowest is closed after
  // it; "reopened 1" shows that the channels can be used again.
  EXPECT_EQ(result.out, "free -1\nfree 0\nreopened 1\nexit\n");
}

}  // namespace
}  // namespace zbx
