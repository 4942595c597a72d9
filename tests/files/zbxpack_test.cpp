// zbxpack and a program reading its media through the archive appended to
// its own executable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zbx {
namespace {

namespace fs = std::filesystem;

// Looks on disk for the .exe instead of asking for the platform: "zbxpack" becomes "zbxpack.exe"
// only if the bin folder holds that file.
std::string exe_name(const std::string& name) {
  return test::path_exists(test::bin_dir() + "/" + name + ".exe") ? name + ".exe" : name;
}

// 32-bit FNV-1a; the multiplication is meant to wrap. The loop variable is unsigned because a
// negative char would be sign-extended and spoil the upper bits of the hash. "1" hashes to
// 340ca71c.
std::uint32_t fnv1a(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Has to match the line archive_reader prints for a "read" character by character: name, size in
// bytes, hash as eight hex digits. For gfx/one.byte that is "gfx/one.byte: 1 340ca71c".
std::string read_line_for(const std::string& name, const std::string& bytes) {
  char text[64];
  std::snprintf(text, sizeof text, ": %zu %08x", bytes.size(), fnv1a(bytes));
  return name + text;
}

class Zbxpack : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::make_temp_dir("zbxpack");
    options_ = test::sandbox_options(root_);
    fs::create_directories(root_ + "/app");
    fs::create_directories(root_ + "/media/gfx/deep");
    // Appending changes the executable it is given, so each test works on its own copy and the one
    // in the bin folder stays usable for the others.
    exe_ = root_ + "/app/" + exe_name("archive_reader");
    fs::copy_file(test::bin_dir() + "/" + exe_name("archive_reader"), exe_);
    text_ = "first line\r\nsecond line\n\nlast without feed";
    // Every seventh byte is the low byte of i * 31 (0, 217, 178, ...), the rest are 'r'. These
    // bytes run through all 256 values, so a text-mode read or a stop at a zero byte would change
    // the size or the hash.
    for (int i = 0; i < 20000; ++i) binary_ += static_cast<char>(i % 7 == 0 ? i * 31 : 'r');
    test::write_file(root_ + "/media/hello.txt", text_);
    test::write_file(root_ + "/media/gfx/deep/Sprite.bin", binary_);
    test::write_file(root_ + "/media/gfx/one.byte", "1");
    test::write_file(root_ + "/media/gfx/empty.dat", "");
  }
  void TearDown() override { test::remove_tree(root_); }

  test::ProgramResult zbxpack(const std::vector<std::string>& args) {
    return test::run_program(exe_name("zbxpack"), args, options_);
  }

  std::string root_, exe_, text_, binary_;
  test::ProgramOptions options_;
};

TEST_F(Zbxpack, AppendedMediaIsReadThroughTheArchive) {
  test::ProgramResult packed = zbxpack({"append", exe_, root_ + "/media"});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  test::remove_tree(root_ + "/media");  // only the archive has them now

  // The names differ from the packed paths on purpose: Sprite.bin lies in gfx/deep but is asked
  // for as "sprite.bin" and "Media/sprite.bin". Finding it shows that neither case nor folder
  // counts in a lookup.
  test::ProgramResult run = test::run_program(
      exe_,
      {"read", "Media/Hello.TXT", "read", "sprite.bin", "read", "gfx/one.byte", "read", "empty.dat", "lines",
       "hello.txt", "find", "nothing.txt", "copy", "Media/sprite.bin", root_ + "/copied.bin"},
      options_);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string out;
  for (char c : run.out)
    if (c != '\r') out += c;
  // The "lines" part expects four lines from text_: the empty one in the middle counts, and so
  // does the last one, which has no line feed.
  const std::string expected = read_line_for("Media/Hello.TXT", text_) + "\n" +
                               read_line_for("sprite.bin", binary_) + "\n" +
                               read_line_for("gfx/one.byte", "1") + "\n" + read_line_for("empty.dat", "") +
                               "\n" + "> first line\n> second line\n> \n> last without feed\n" +
                               "nothing.txt: not found\n" + "copy Media/sprite.bin: error 0\n" + "exit\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(test::read_file(root_ + "/copied.bin"), binary_);
}

TEST_F(Zbxpack, ListAndExtract) {
  const std::string archive = root_ + "/media.pak";
  ASSERT_EQ(zbxpack({"pack", archive, root_ + "/media/hello.txt", root_ + "/media/gfx"}).exit_code, 0);
  test::ProgramResult list = zbxpack({"list", archive});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  std::string out;
  for (char c : list.out)
    if (c != '\r') out += c;
  // The tabs on both sides pin the whole size field: text_ has 42 bytes, and "\t42\t" would not
  // match 420.
  EXPECT_NE(out.find("hello.txt\t" + std::to_string(text_.size()) + "\t"), std::string::npos) << out;
  EXPECT_NE(out.find("Sprite.bin\t20000\t"), std::string::npos) << out;
  EXPECT_NE(out.find("empty.dat\t0\t"), std::string::npos) << out;
  EXPECT_NE(out.find("one.byte\t1\t"), std::string::npos) << out;

  // No folder x was packed; as in the reader, only the file name is compared, without regard to
  // case.
  ASSERT_EQ(zbxpack({"extract", archive, "x/SPRITE.BIN", root_ + "/out.bin"}).exit_code, 0);
  EXPECT_EQ(test::read_file(root_ + "/out.bin"), binary_);
  test::ProgramResult missing = zbxpack({"extract", archive, "nope", root_ + "/nope"});
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_NE(missing.err.find("nope"), std::string::npos);
  // A failed extract must not leave an empty output file behind.
  EXPECT_FALSE(test::path_exists(root_ + "/nope"));
}

TEST_F(Zbxpack, FailedAppendsLeaveTheExecutableAsItWas) {
  const std::string before = test::read_file(exe_);
  // This file lies in another folder than hello.txt, yet it clashes: lookups ignore folder and
  // case, so the two could not be told apart in the archive.
  test::write_file(root_ + "/media/gfx/HELLO.txt", "same name, other case");
  test::ProgramResult duplicate = zbxpack({"append", exe_, root_ + "/media"});
  EXPECT_EQ(duplicate.exit_code, 1);
  EXPECT_NE(duplicate.err.find("two files named hello.txt"), std::string::npos) << duplicate.err;

  // The first folder is fine and only the second is missing, so the comparison below also catches
  // an append that starts writing before it has found all its inputs.
  test::ProgramResult missing = zbxpack({"append", exe_, root_ + "/media/gfx/deep", root_ + "/no-such"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("no-such"), std::string::npos) << missing.err;
  EXPECT_EQ(test::read_file(exe_), before);

  // Exit code 2 stands for a wrong command line, 1 for a proper command that failed.
  EXPECT_EQ(zbxpack({"append", exe_}).exit_code, 2);
  EXPECT_EQ(zbxpack({"frobnicate"}).exit_code, 2);
  EXPECT_EQ(zbxpack({"list", exe_}).exit_code, 1);  // no archive in it
  EXPECT_EQ(test::read_file(exe_), before);
}

}  // namespace
}  // namespace zbx
