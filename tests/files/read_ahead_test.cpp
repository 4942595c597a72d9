// Native files read through the read-ahead block: every answer, position and
// byte as when each read was a system call of its own
// (tests/files/rt_file_reference.h), and the channel behaviour at the edges
// the block touches: seeks and writes between reads, the end of the file, a
// file another program is still writing, lines across block boundaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/error_state.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/rt_file.h"
#include "tests/files/rt_file_reference.h"
#include "tests/support/scoped_end_handler.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::text_of;

class ReadAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::make_temp_dir("read_ahead");
    clear_error();
  }
  void TearDown() override {
    close_file_channels();
    clear_error();
    test::remove_tree(dir_);
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string line(int ch) {
    RtString out;
    return text_of(channel_read_line(out, ch));
  }
  std::string dir_;
  test::ScopedEndHandler end_;
};

TEST_F(ReadAhead, RandomScriptsAgreeWithOneSystemCallPerRead) {
  std::mt19937 random(4242);
  const bool others_may_write = !test::on_windows();
  for (int run = 0; run < 400; ++run) {
    std::vector<std::uint8_t> script(2 + random() % 600);
    for (std::uint8_t& b : script) b = static_cast<std::uint8_t>(random());
    ASSERT_EQ(
        test::file_reads_disagreement(script.data(), script.size(), path("a"), path("b"), others_may_write),
        "")
        << "run " << run;
  }
}

// Bytes, then a seek back, a relative seek and one from the size: each read
// after them starts where the position says.
TEST_F(ReadAhead, ReadsAfterSeeksStartAtThePosition) {
  test::write_file(path("bytes.bin"), "0123456789");
  ASSERT_TRUE(open_channel(1, path("bytes.bin").c_str(), 1));
  EXPECT_EQ(channel_read_ubyte(1), '0');
  EXPECT_EQ(channel_read_ubyte(1), '1');
  EXPECT_EQ(channel_position(1), 2);
  seek_channel(1, 7, 0);
  EXPECT_EQ(channel_read_ubyte(1), '7');
  seek_channel(1, -5, 1);
  EXPECT_EQ(channel_position(1), 3);
  EXPECT_EQ(channel_read_word(1), '3' | ('4' << 8));
  seek_channel(1, -1, -1);
  EXPECT_EQ(channel_read_ubyte(1), '9');
  EXPECT_TRUE(channel_at_end(1));
  seek_channel(1, -3, 0);  // refused by the system: position -3, the reads go on from 10
  EXPECT_EQ(channel_position(1), -3);
  EXPECT_FALSE(channel_at_end(1));
  EXPECT_EQ(end_.count(), 0);
}

// The end of the file: at_end after the last byte, a read past it fatal 3
// with the position moved on by the whole count, as without the block.
TEST_F(ReadAhead, TheEndOfTheFileAnswersAsBefore) {
  test::write_file(path("five.bin"), "abcde");
  ASSERT_TRUE(open_channel(2, path("five.bin").c_str(), 1));
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(channel_at_end(2));
    EXPECT_EQ(channel_read_ubyte(2), 'a' + i);
  }
  EXPECT_TRUE(channel_at_end(2));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(channel_read_long(2), 0);
  EXPECT_EQ(test::without_cr(::testing::internal::GetCapturedStdout()), "error: 3\n");
  EXPECT_EQ(channel_position(2), 9);
  EXPECT_EQ(end_.count(), 1);
}

// A line, then bytes, then a line again: the byte after a line is the one
// after its line feed, also across the block's 8 KiB boundary.
TEST_F(ReadAhead, LinesAndBytesShareOnePosition) {
  std::string text = std::string(8190, 'x') + "\r\n" + "yz\n" + std::string(1500, 'w') + "\r\nlast";
  test::write_file(path("lines.txt"), text);
  ASSERT_TRUE(open_channel(3, path("lines.txt").c_str(), 1));
  EXPECT_EQ(line(3), std::string(1024, 'x'));
  for (int piece = 1; piece < 7; ++piece) EXPECT_EQ(line(3), std::string(1024, 'x'));
  EXPECT_EQ(line(3), std::string(8190 - 7 * 1024, 'x'));  // the CR before the LF dropped
  EXPECT_EQ(channel_position(3), 8192);
  EXPECT_EQ(channel_read_ubyte(3), 'y');
  EXPECT_EQ(line(3), "z");
  EXPECT_EQ(line(3), std::string(1024, 'w'));
  EXPECT_EQ(line(3), std::string(476, 'w'));
  EXPECT_EQ(line(3), "last");
  EXPECT_TRUE(channel_at_end(3));
  EXPECT_EQ(channel_position(3), static_cast<std::int64_t>(text.size()));
}

// Another program appends while the channel reads: what it has written by
// each read is read, lines and bytes alike (POSIX: Windows shares an open
// file with nobody).
TEST_F(ReadAhead, AFileStillBeingWrittenGivesWhatIsThereByEachRead) {
  if (test::on_windows()) GTEST_SKIP() << "an open file is shared with nobody";
  test::write_file(path("log.txt"), "one\n");
  ASSERT_TRUE(open_channel(4, path("log.txt").c_str(), 1));
  EXPECT_EQ(line(4), "one");
  ASSERT_TRUE(test::append_behind_the_reader(path("log.txt"), "two\nthr"));
  EXPECT_EQ(line(4), "two");
  EXPECT_EQ(line(4), "thr");  // what is there of the third line
  ASSERT_TRUE(test::append_behind_the_reader(path("log.txt"), "ee\n!"));
  EXPECT_EQ(line(4), "ee");
  EXPECT_EQ(channel_read_ubyte(4), '!');
  ::testing::internal::CaptureStdout();
  channel_read_ubyte(4);  // nothing more yet: fatal 3, the position one on
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(end_.count(), 1);
  ASSERT_TRUE(test::append_behind_the_reader(path("log.txt"), "?"));
  EXPECT_EQ(channel_read_ubyte(4), '?');  // read where the system pointer stayed (15)
  EXPECT_EQ(channel_position(4), 17);     // while the failed read moved the position on
}

// A channel opened for writing reads what it wrote after a seek; a write on
// a reading channel fails without moving anything the reads rely on.
TEST_F(ReadAhead, WritesBetweenReadsOnTheSameChannel) {
  ASSERT_TRUE(open_channel(5, path("rw.bin").c_str(), 0));
  channel_write_text(5, RtString("hello"));
  EXPECT_EQ(channel_position(5), 0);
  seek_channel(5, 1, 0);
  EXPECT_EQ(channel_read_ubyte(5), 'e');
  channel_write_text(5, RtString("XY"));  // at the system pointer: after the 'e'
  seek_channel(5, 0, 0);
  RtString all;
  EXPECT_EQ(text_of(channel_read_text(all, 5, 5)), "heXYo");

  test::write_file(path("ro.bin"), "abc");
  ASSERT_TRUE(open_channel(6, path("ro.bin").c_str(), 1));
  EXPECT_EQ(channel_read_ubyte(6), 'a');
  ::testing::internal::CaptureStdout();
  channel_write_byte(6, 'z');  // a reading channel: fatal 3
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(end_.count(), 1);
  EXPECT_EQ(channel_read_ubyte(6), 'b');
  EXPECT_EQ(channel_position(6), 2);
}

}  // namespace
}  // namespace zbx
