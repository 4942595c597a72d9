// The files layer when the system fails: a full disk, a short write, a read
// error, a file that cannot be created. Each fault replaces one entry of
// platform::file_calls() for the length of a test, so these run everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/core/error_state.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/file_commands.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/file_calls.h"
#include "runtime/program/trace_log.h"
#include "tests/files/archive_builder.h"
#include "tests/support/scoped_call.h"
#include "tests/support/scoped_end_handler.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using platform::FileCalls;
using platform::NativeHandle;
using test::ScopedCall;

// --- the faults ------------------------------------------------------------------

bool full_disk(NativeHandle, const void*, std::uint32_t) { return false; }

// The system takes half of the bytes, then the disk is full.
bool short_write(NativeHandle handle, const void* src, std::uint32_t n) {
  platform::system_file_calls().write_bytes(handle, src, n / 2);
  return false;
}

std::int64_t read_error(NativeHandle, void*, std::uint32_t) { return -1; }

NativeHandle cannot_create(const char*) { return nullptr; }

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = test::make_temp_dir("faults");
    clear_error();
  }
  void TearDown() override {
    close_file_channels();
    clear_error();
    test::remove_tree(temp_);
  }
  std::string path(const char* name) const { return temp_ + "/" + name; }
  RtString rpath(const char* name) const { return RtString(path(name).c_str()); }

  // Run operation with standard output captured (the "error: " notices).
  template <typename Operation>
  std::string notices(Operation operation) {
    ::testing::internal::CaptureStdout();
    operation();
    return test::without_cr(::testing::internal::GetCapturedStdout());
  }

  std::string temp_;
  test::ScopedEndHandler end_;
};

// --- a full disk -------------------------------------------------------------------

TEST_F(FileFaults, AFullDiskEndsTheRunFromAChannelWrite) {
  ASSERT_TRUE(open_channel(1, path("out.txt").c_str(), 0));
  {
    ScopedCall disk(platform::file_calls(), &FileCalls::write_bytes, &full_disk);
    EXPECT_EQ(notices([] { channel_write_line(1, RtString("score")); }), "error: 3\n");
  }
  EXPECT_EQ(error_code(), 3);
  EXPECT_EQ(end_.count(), 1);  // fatal: the line's text failed, its CR LF is never tried
  close_channel(1);
  EXPECT_EQ(test::read_file(path("out.txt")), "");
}

TEST_F(FileFaults, AFullDiskLeavesNoHalfCopy) {
  test::write_file(path("src"), std::string(9000, 'c'));
  test::write_file(path("dst"), "old");
  {
    ScopedCall disk(platform::file_calls(), &FileCalls::write_bytes, &full_disk);
    EXPECT_EQ(notices([&] { copy_file(rpath("src"), rpath("dst")); }), "error: 3\n");
  }
  EXPECT_EQ(error_code(), 3);  // a chunk that cannot be written ends the copy, and says so
  EXPECT_FALSE(test::path_exists(path("dst")));
  EXPECT_EQ(test::read_file(path("src")), std::string(9000, 'c'));
}

TEST_F(FileFaults, AFullDiskDropsATraceLine) {
  ScopedCall disk(platform::file_calls(), &FileCalls::write_bytes, &full_disk);
  append_error_log("dropped\n");  // no report, no crash
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(end_.count(), 0);
}

// --- a short write -----------------------------------------------------------------

TEST_F(FileFaults, AShortWriteEndsTheRunFromAChannelWrite) {
  ASSERT_TRUE(open_channel(2, path("out.bin").c_str(), 0));
  {
    ScopedCall disk(platform::file_calls(), &FileCalls::write_bytes, &short_write);
    EXPECT_EQ(notices([] { channel_write_long(2, 0x01020304); }), "error: 3\n");
  }
  EXPECT_EQ(end_.count(), 1);
  close_channel(2);
  EXPECT_EQ(test::read_file(path("out.bin")), std::string("\x04\x03", 2));  // what the system took
}

TEST_F(FileFaults, AShortWriteLeavesNoHalfCopy) {
  test::write_file(path("src"), std::string(5000, 'h'));
  {
    ScopedCall disk(platform::file_calls(), &FileCalls::write_bytes, &short_write);
    EXPECT_EQ(notices([&] { copy_file(rpath("src"), rpath("dst")); }), "error: 3\n");
  }
  EXPECT_EQ(error_code(), 3);
  EXPECT_FALSE(test::path_exists(path("dst")));  // half a chunk reached the disk, and went again
}

// --- a read error ------------------------------------------------------------------

TEST_F(FileFaults, AReadErrorEndsTheRunFromTypedReadsAndLines) {
  test::write_file(path("in.bin"), std::string(64, '\x7f'));
  ASSERT_TRUE(open_channel(3, path("in.bin").c_str(), 1));
  ScopedCall failing(platform::file_calls(), &FileCalls::read_bytes, &read_error);
  int value = -1;
  EXPECT_EQ(notices([&] { value = channel_read_long(3); }), "error: 3\n");
  EXPECT_EQ(value, 0);  // the neutral value
  RtString line("previous");
  EXPECT_EQ(notices([&] { channel_read_line(line, 3); }), "error: 3\n");
  EXPECT_STREQ(line.c_str(), "");
  EXPECT_EQ(end_.count(), 2);
}

TEST_F(FileFaults, AReadErrorInTheArchiveFindsNothing) {
  test::write_file(path("game.exe"), test::build_archive("MZ", {{"a.txt", "archived bytes"}}));
  ArchiveSlot slot;
  set_archive_file(slot, path("game.exe").c_str());
  char out[kArchiveNameSize];
  {
    ScopedCall failing(platform::file_calls(), &FileCalls::read_bytes, &read_error);
    EXPECT_FALSE(archive_lookup(&slot, "a.txt", out, true));
  }
  EXPECT_EQ(slot.unpacked_block, nullptr);
  set_archive_file(slot, path("game.exe").c_str());  // the archive itself is sound
  EXPECT_TRUE(archive_lookup(&slot, "a.txt", out, true));
  set_archive_file(slot, "");
}

TEST_F(FileFaults, AReadErrorEndsALineFileLoadWithWhatItHas) {
  test::write_file(path("lines.txt"), "one\r\ntwo\r\n");
  RtFile file;
  ASSERT_TRUE(file.open_read(path("lines.txt").c_str()));
  ScopedCall failing(platform::file_calls(), &FileCalls::read_bytes, &read_error);
  char line[1040];
  EXPECT_FALSE(file.read_text_line(line));  // no bytes: no line, and nothing read outside
  EXPECT_FALSE(file.read(line, 4));
}

// --- a file that cannot be created ----------------------------------------------------

TEST_F(FileFaults, AChannelThatCannotCreateItsFileRaisesThree) {
  ScopedCall refuse(platform::file_calls(), &FileCalls::create_always_exclusive, &cannot_create);
  bool opened = true;
  EXPECT_EQ(notices([&] { opened = open_channel(4, path("new.txt").c_str(), 0); }), "error: 3\n");
  EXPECT_FALSE(opened);
  EXPECT_EQ(end_.count(), 0);  // not fatal
  EXPECT_EQ(free_channel(), 0);
}

TEST_F(FileFaults, ACopyWhoseDestinationCannotBeCreatedKeepsTheSource) {
  test::write_file(path("src"), "precious");
  ScopedCall refuse(platform::file_calls(), &FileCalls::create_always_exclusive, &cannot_create);
  EXPECT_EQ(notices([&] { copy_file(rpath("src"), rpath("dst")); }), "error: 3\n");
  EXPECT_EQ(test::read_file(path("src")), "precious");
}

TEST_F(FileFaults, AnArchiveEntryThatCannotBeWrittenOutIsNotHandedOut) {
  test::write_file(path("game.exe"), test::build_archive("MZ", {{"level.dat", "level bytes"}}));
  ArchiveSlot slot;
  set_archive_file(slot, path("game.exe").c_str());
  char out[kArchiveNameSize];
  {
    // The unpacked entry is one of the runtime's own files.
    ScopedCall refuse(platform::file_calls(), &FileCalls::create_always_own, &cannot_create);
    EXPECT_FALSE(archive_lookup(&slot, "level.dat", out, false));  // file mode needs a temporary file
  }
  EXPECT_TRUE(slot.temp_file_path.empty());
  EXPECT_TRUE(slot.enabled);  // the archive is fine; only the copy failed
  set_archive_file(slot, "");
}

}  // namespace
}  // namespace zbx
