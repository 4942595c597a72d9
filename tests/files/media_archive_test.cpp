/*
 * Checks how a name is looked up in an archive appended to a program file. A slot holds the
 * archive's path, and archive_lookup turns a name into a path on disk, the name of a memory block
 * or a temporary file. The next lookup on the slot gives up the block or file of the one before,
 * so a test must read or copy its result first. An archive that cannot be used turns the slot off
 * until set_archive_file is called again. The later tests cover the shared slots behind
 * resolve_media_path and damaged archives.
 */
#include "runtime/files/media_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/core/runtime_state.h"
#include "runtime/files/mem_file.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "tests/files/archive_builder.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

class MediaArchive : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::make_temp_dir("archive"); }
  void TearDown() override {
    set_archive_file(slot_, "");  // frees the block, deletes a temporary file
    test::remove_tree(dir_);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Write an archive file and point the slot at it.
  void use_archive(const std::string& bytes) {
    test::write_file(path("game.exe"), bytes);
    set_archive_file(slot_, path("game.exe").c_str());
  }
  // Failures come back as marker texts that equal no entry's bytes, so a comparison reports them.
  // A file of size zero returns "" without a read.
  std::string read_all(const char* name) {
    RtFile f;
    if (!f.open_read(name)) return "<no open>";
    std::string s(static_cast<std::size_t>(f.size), '\0');
    if (!s.empty() && !f.read(&s[0], static_cast<std::int32_t>(s.size()))) return "<no read>";
    return s;
  }
  std::string dir_;
  ArchiveSlot slot_;
  // Holds only the latest result: each lookup writes here, so a name needed later must be copied
  // first.
  char out_[kArchiveNameSize];
};

// Tests pick the expected bytes by position, [0] for the readme and [1] for the sprite, so the
// order matters.
const std::vector<test::ArchiveEntry> kEntries = {
    {"readme.txt", "read me, read me, read me please"},
    {"sprite.png", std::string(3000, '\x7f') + "PNG tail"},
    {"empty.dat", ""},
};

TEST_F(MediaArchive, FindsEntriesIgnoringCaseAndDirectoryPart) {
  // Both forms of the directory position in the trailer must lead to the same entries; with false
  // it counts from the start of the file.
  for (bool from_end : {true, false}) {
    use_archive(test::build_archive("MZ not really an executable", kEntries, from_end));
    for (const char* name : {"MEDIA\\Sprite.PNG", "Media/gfx/sprite.png", "sprite.png"}) {
      ASSERT_TRUE(archive_lookup(&slot_, name, out_, true)) << name;
      EXPECT_TRUE(is_memory_path(out_));
      EXPECT_EQ(read_all(out_), kEntries[1].bytes) << name;
    }
    ASSERT_TRUE(archive_lookup(&slot_, "x/readme.txt", out_, true));
    EXPECT_EQ(read_all(out_), kEntries[0].bytes);
    // An empty entry is still a find: the lookup succeeds and the block has size 0, unlike the
    // missing name below.
    ASSERT_TRUE(archive_lookup(&slot_, "empty.dat", out_, true));
    EXPECT_EQ(read_all(out_), "");
    EXPECT_FALSE(archive_lookup(&slot_, "missing.txt", out_, true));
    EXPECT_FALSE(archive_lookup(&slot_, "Media/", out_, true));  // empty last component
    // A name that is not found leaves the slot on; only an unusable archive turns it off.
    EXPECT_TRUE(slot_.enabled);
  }
}

TEST_F(MediaArchive, NamesOnDiskComeBackUnchangedWithoutOpeningTheArchive) {
  use_archive(test::build_archive("MZ", {{"here.txt", "archived"}}));
  // The same name exists in both places with different bytes, so the disk must win.
  test::write_file(path("here.txt"), "on disk");
  RtFile holder;  // while the archive is held, opening it would fail and turn the slot off
  ASSERT_TRUE(holder.open_read(path("game.exe").c_str()));
  ASSERT_TRUE(archive_lookup(&slot_, path("here.txt").c_str(), out_, true));
  EXPECT_EQ(std::string(out_), path("here.txt"));
  EXPECT_TRUE(slot_.enabled);
  char name[kMemFileNameSize];
  // The name of a living memory block also passes through unchanged, with the archive still held.
  auto block = MemBlock::make({'z'});
  ASSERT_TRUE(archive_lookup(&slot_, mem_file_name(*block, name), out_, true));
  EXPECT_STREQ(out_, name);
  EXPECT_FALSE(archive_lookup(&slot_, "", out_, true));
  EXPECT_STREQ(out_, "");
  EXPECT_FALSE(archive_lookup(&slot_, nullptr, out_, true));
}

TEST_F(MediaArchive, TheNextLookupReleasesTheBlockButNotWhileAFileReadsIt) {
  use_archive(test::build_archive("MZ", kEntries));
  // Counts are compared with this starting value, so blocks owned elsewhere in the process do not
  // matter.
  const std::size_t before = living_mem_blocks();
  ASSERT_TRUE(archive_lookup(&slot_, "readme.txt", out_, true));
  std::string first = out_;
  RtFile reading;
  ASSERT_TRUE(reading.open_read(first.c_str()));
  // This lookup drops the slot's hold on the readme block, but the open reader keeps it alive
  // until close.
  ASSERT_TRUE(archive_lookup(&slot_, "sprite.png", out_, true));
  std::string text(static_cast<std::size_t>(reading.size), '\0');
  ASSERT_TRUE(reading.read(&text[0], static_cast<std::int32_t>(text.size())));
  EXPECT_EQ(text, kEntries[0].bytes);
  reading.close();
  RtFile late;
  EXPECT_FALSE(late.open_read(first.c_str()));  // released: the old name names nothing
  EXPECT_EQ(living_mem_blocks(), before + 1);   // only the sprite's block
  // A lookup that finds nothing releases the previous block too.
  archive_lookup(&slot_, "nothing", out_, true);
  EXPECT_EQ(living_mem_blocks(), before);
}

TEST_F(MediaArchive, AnArchiveWithoutSignatureTurnsTheSlotOff) {
  test::write_file(path("plain.exe"), "MZ just a program, nothing appended");
  set_archive_file(slot_, path("plain.exe").c_str());
  EXPECT_FALSE(archive_lookup(&slot_, "readme.txt", out_, true));
  EXPECT_FALSE(slot_.enabled);
  // Even once the file gains an archive, the slot stays off until it is given again.
  test::write_file(path("plain.exe"), test::build_archive("MZ", kEntries));
  EXPECT_FALSE(archive_lookup(&slot_, "readme.txt", out_, true));
  // Giving the same path again is enough to turn the slot back on.
  set_archive_file(slot_, path("plain.exe").c_str());
  EXPECT_TRUE(archive_lookup(&slot_, "readme.txt", out_, true));

  set_archive_file(slot_, path("missing.exe").c_str());
  EXPECT_FALSE(archive_lookup(&slot_, "readme.txt", out_, true));
  EXPECT_FALSE(slot_.enabled);
  set_archive_file(slot_, "");
  EXPECT_FALSE(archive_lookup(&slot_, "readme.txt", out_, true));
  EXPECT_FALSE(slot_.enabled);
  EXPECT_FALSE(archive_lookup(nullptr, "readme.txt", out_, true));
}

TEST_F(MediaArchive, FileModeWritesATemporaryFileThatTheNextLookupDeletes) {
  use_archive(test::build_archive("MZ", kEntries));
  ASSERT_TRUE(archive_lookup(&slot_, "Sprite.png", out_, false));
  std::string temp = out_;
  // The slot remembers the path, which is how the next lookup knows what to delete.
  EXPECT_EQ(temp, slot_.temp_file_path);
  const std::string tail = temp.substr(temp.find_last_of('/') + 1);
  // Three letters of prefix, two derived letters and the entry's name: 5 + 10 = 15 characters
  // here.
  ASSERT_EQ(tail.size(), 5 + std::strlen("sprite.png"));
  EXPECT_EQ(tail.substr(0, 3), "sbx");
  // 'A' + (data offset mod 256) mod 26, then the same of the packed size.
  const std::string archive = test::read_file(path("game.exe"));
  // In the directory a length byte stands before the name: 0x0A is 10, the length of "sprite.png".
  // The escape ends there only because 's' is no hex digit.
  const std::size_t entry = archive.find("\x0Asprite.png");
  ASSERT_NE(entry, std::string::npos);
  // One length byte and ten name bytes put the data offset at entry + 11 and the packed size four
  // bytes later. Both are little-endian, so the first byte is the value mod 256; a low byte of 30
  // gives 30 % 26 = 4, the letter 'E'.
  const unsigned char offset_low = static_cast<unsigned char>(archive[entry + 11]);
  const unsigned char size_low = static_cast<unsigned char>(archive[entry + 15]);
  EXPECT_EQ(tail[3], static_cast<char>('A' + offset_low % 26));
  EXPECT_EQ(tail[4], static_cast<char>('A' + size_low % 26));
  EXPECT_EQ(tail.substr(5), "sprite.png");  // the entry's own spelling
  EXPECT_EQ(test::read_file(temp), kEntries[1].bytes);
  ASSERT_TRUE(archive_lookup(&slot_, "empty.dat", out_, false));
  EXPECT_FALSE(test::path_exists(temp));
  EXPECT_TRUE(is_file(out_));
  std::string empty = out_;
  // A failed lookup deletes the last temporary file as well and empties the stored path.
  archive_lookup(&slot_, "nothing", out_, false);
  EXPECT_FALSE(test::path_exists(empty));
  EXPECT_TRUE(slot_.temp_file_path.empty());
}

TEST_F(MediaArchive, ResolveMediaPathUsesTheFirstSlotInMemoryMode) {
  // The slots are global to the process, so this holds only while no other test leaves them
  // created; the release at the end restores it.
  ASSERT_EQ(media_archive_slot(0), nullptr);  // no start-up in this process
  create_media_archives();
  EXPECT_NE(media_archive_slot(0), nullptr);
  EXPECT_NE(media_archive_slot(1), nullptr);
  test::write_file(path("game.exe"), test::build_archive("MZ", kEntries));
  set_media_archive_files(path("game.exe").c_str());
  RtString name("Media/README.TXT");
  // On success the name is replaced in place by that of the memory block; on failure, as with
  // "nope.txt" below, it keeps its text.
  EXPECT_TRUE(resolve_media_path(name));
  EXPECT_TRUE(is_memory_path(name.c_str()));
  EXPECT_EQ(read_all(name.c_str()), kEntries[0].bytes);
  RtString empty;
  EXPECT_FALSE(resolve_media_path(empty));
  RtString missing("nope.txt");
  EXPECT_FALSE(resolve_media_path(missing));
  EXPECT_STREQ(missing.c_str(), "nope.txt");
  release_media_archives();
  EXPECT_EQ(media_archive_slot(0), nullptr);
  EXPECT_EQ(media_archive_slot(1), nullptr);
}

// --- hostile archives ----------------------------------------------------------------

std::string with_le32(std::string s, std::size_t at, std::int32_t value) {
  // The trailer is three signature bytes and then the number, so dropping three leaves just the
  // number. The string is a copy and keeps its length, so the caller's archive and its other
  // offsets stay valid.
  const std::string v = encode_archive_trailer(value).substr(3);  // the four bytes of D
  return s.replace(at, 4, v);
}

TEST_F(MediaArchive, HostileArchivesFailCleanly) {
  const std::string good = test::build_archive("MZ", {{"a.txt", "aaaa bbbb aaaa bbbb"}}, false);
  const std::size_t n = good.size();
  // Reads only the lowest byte of the directory position, which is right while that position is
  // below 256. A larger payload would need all four bytes.
  const std::size_t dir = static_cast<std::size_t>(static_cast<unsigned char>(good[n - 4]));  // small file
  // The data offset starts here and the packed size four bytes on, which is where the cases below
  // write.
  const std::size_t entry_numbers = dir + 1 + 5;  // after length byte and "a.txt"
  struct Case {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"directory past the end", with_le32(good, n - 4, 1 << 30)},
      {"directory before the start", with_le32(good, n - 4, -(1 << 30))},
      {"data offset past the end", with_le32(good, entry_numbers, 1 << 30)},
      {"data offset negative", with_le32(good, entry_numbers, -5)},
      {"packed size negative", with_le32(good, entry_numbers + 4, -1)},
      {"packed size beyond the file", with_le32(good, entry_numbers + 4, 0x7FFFFFFF)},
      {"cut directory", good.substr(0, dir + 3) + "sbX" + good.substr(n - 4)},
      {"only a trailer", good.substr(n - 7)},
      {"shorter than a trailer", "sbX"},
  };
  for (const Case& c : cases) {
    // Giving the archive again turns the slot back on; otherwise every case after the first would
    // fail just because the slot was off.
    use_archive(c.bytes);
    EXPECT_FALSE(archive_lookup(&slot_, "a.txt", out_, true)) << c.label;
  }
  // The undamaged archive is found, so the refusals above come from the damage and not from the
  // setup.
  use_archive(good);
  EXPECT_TRUE(archive_lookup(&slot_, "a.txt", out_, true));
}

TEST_F(MediaArchive, ACorruptStreamEndsWithWhatItHas) {
  std::string bytes = test::build_archive("MZ", {{"a.txt", "abcdefgh"}}, false);
  // Index 2 is the first byte after "MZ", where the packed data begins.
  bytes[2] = '\x01';  // the first flag byte: its last item becomes a match
  use_archive(bytes);
  ASSERT_TRUE(archive_lookup(&slot_, "a.txt", out_, true));
  // The lookup succeeds although the stream is damaged, so the test fixes no exact content, only
  // an upper limit of 25 bytes.
  EXPECT_LE(read_all(out_).size(), 8u + 17u);
}

}  // namespace
}  // namespace zbx
