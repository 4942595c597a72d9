// Archive lookups through the slot's index: the answers of a walk from the
// start of the directory (tests/files/archive_lookup_reference.h) for sound,
// damaged and changing archives, in both modes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "runtime/files/archive_index.h"
#include "runtime/files/media_archive.h"
#include "tests/files/archive_builder.h"
#include "tests/files/archive_lookup_reference.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

// Names that fold together, repeat, or differ only above 127.
const char* const kPool[] = {"a.txt", "A.TXT", "b.png",  "B.png",  "dir/a.txt",
                             "C",     "c",     "\xC4.x", "\xE4.x", "long_name_of_a_sprite.png",
                             "none"};

class ArchiveIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::make_temp_dir("archive_index"); }
  void TearDown() override {
    set_archive_file(slot_, "");
    test::remove_tree(dir_);
  }
  std::string archive() const { return dir_ + "/game.exe"; }
  // Rewrite the archive and move its last-write time on, as a new build would.
  void write_archive(const std::string& bytes) {
    test::write_file(archive(), bytes);
    namespace fs = std::filesystem;
    static int step = 0;
    fs::last_write_time(archive(), fs::file_time_type::clock::now() + std::chrono::seconds(++step));
  }
  std::string random_archive(std::mt19937& random) {
    std::vector<test::ArchiveEntry> entries;
    for (unsigned n = random() % 12; n > 0; --n) {
      std::string name = kPool[random() % (sizeof kPool / sizeof kPool[0] - 1)];
      if (name.find('/') != std::string::npos) name = name.substr(name.find('/') + 1);
      entries.push_back({name, std::string(random() % 40, static_cast<char>('a' + random() % 26))});
    }
    return test::build_archive("MZ" + std::string(random() % 9, 'p'), entries, random() % 2 == 0);
  }
  std::string lookup_all(test::ReferenceArchiveSlot& reference, std::mt19937& random) {
    for (int k = 0; k < 24; ++k) {
      const char* name = kPool[random() % (sizeof kPool / sizeof kPool[0])];
      std::string differs = test::lookup_disagreement(slot_, reference, archive(), name, random() % 4 != 0);
      if (!differs.empty()) return differs;
    }
    return "";
  }
  std::string dir_;
  ArchiveSlot slot_;
};

TEST_F(ArchiveIndexTest, RandomArchivesAnswerAsTheWalk) {
  std::mt19937 random(7);
  for (int run = 0; run < 150; ++run) {
    write_archive(random_archive(random));
    set_archive_file(slot_, archive().c_str());
    test::ReferenceArchiveSlot reference;
    ASSERT_EQ(lookup_all(reference, random), "") << "run " << run;
    ASSERT_NE(slot_.index, nullptr);  // sound archives are indexed by the second lookup
    ASSERT_EQ(slot_.index->state, ArchiveIndex::State::whole);
  }
}

// Cut or damaged directories are walked on every lookup, with the same answers.
TEST_F(ArchiveIndexTest, DamagedArchivesAnswerAsTheWalk) {
  std::mt19937 random(11);
  for (int run = 0; run < 200; ++run) {
    std::string bytes = random_archive(random);
    if (random() % 2 == 0) {
      bytes[random() % bytes.size()] = static_cast<char>(random());
    } else {  // the directory cut short, a trailer put back behind it
      std::string trailer = bytes.substr(bytes.size() - kArchiveTrailerSize);
      bytes.resize(bytes.size() - kArchiveTrailerSize - 1 -
                   random() % 20 % (bytes.size() - kArchiveTrailerSize));
      bytes += trailer;
    }
    write_archive(bytes);
    set_archive_file(slot_, archive().c_str());
    test::ReferenceArchiveSlot reference;
    ASSERT_EQ(lookup_all(reference, random), "") << "run " << run;
  }
}

// The file changes between lookups of one slot: the index made from the old
// file is not used for the new one, also when the size and directory offset stay.
TEST_F(ArchiveIndexTest, AnArchiveThatChangesIsIndexedAgain) {
  write_archive(test::build_archive("MZ", {{"a.txt", "first"}, {"b.txt", "bbbbb"}}));
  set_archive_file(slot_, archive().c_str());
  test::ReferenceArchiveSlot reference;
  ASSERT_EQ(test::lookup_disagreement(slot_, reference, archive(), "a.txt", true), "");
  const ArchiveIndex* first = slot_.index.get();
  ASSERT_NE(first, nullptr);
  // Same size, same offsets: the names and bytes changed.
  write_archive(test::build_archive("MZ", {{"b.txt", "other"}, {"a.txt", "AAAAA"}}));
  EXPECT_EQ(test::lookup_disagreement(slot_, reference, archive(), "a.txt", true), "");
  char out[kArchiveNameSize];
  ASSERT_TRUE(archive_lookup(&slot_, "A.TXT", out, true));
  EXPECT_EQ(test::bytes_of_runtime_file(out), "AAAAA");
  // Grown: a new entry is found.
  write_archive(test::build_archive("MZ", {{"b.txt", "other"}, {"a.txt", "AAAAA"}, {"new.dat", "fresh"}}));
  ASSERT_TRUE(archive_lookup(&slot_, "new.dat", out, true));
  EXPECT_EQ(test::bytes_of_runtime_file(out), "fresh");
  // Gone: the name is not found any more.
  write_archive(test::build_archive("MZ", {{"b.txt", "other"}}));
  EXPECT_FALSE(archive_lookup(&slot_, "new.dat", out, true));
  // No archive at all any more: the slot turns off, as a walk turns it off.
  write_archive("MZ plain executable");
  EXPECT_EQ(test::lookup_disagreement(slot_, reference, archive(), "b.txt", true), "");
  EXPECT_FALSE(slot_.enabled);
}

// The first lookup in a file walks its directory as lookups always did and
// only notes the file; the second makes the index, which the next ones use.
// A slot given another file drops it.
TEST_F(ArchiveIndexTest, TheSecondLookupMakesTheIndexForTheSlotsFile) {
  write_archive(test::build_archive("MZ", {{"a.txt", "one"}, {"b.txt", "two"}}));
  set_archive_file(slot_, archive().c_str());
  char out[kArchiveNameSize];
  ASSERT_TRUE(archive_lookup(&slot_, "a.txt", out, true));
  ASSERT_NE(slot_.index, nullptr);
  EXPECT_EQ(slot_.index->state, ArchiveIndex::State::seen);
  EXPECT_EQ(slot_.index->size(), 0u);
  ASSERT_TRUE(archive_lookup(&slot_, "B.TXT", out, true));
  EXPECT_EQ(test::bytes_of_runtime_file(out), "two");
  EXPECT_EQ(slot_.index->state, ArchiveIndex::State::whole);
  EXPECT_EQ(slot_.index->size(), 2u);
  const ArchiveIndex* made = slot_.index.get();
  ASSERT_TRUE(archive_lookup(&slot_, "gfx/A.txt", out, false));
  EXPECT_EQ(slot_.index.get(), made);
  EXPECT_EQ(test::bytes_of_runtime_file(out), "one");
  set_archive_file(slot_, archive().c_str());
  EXPECT_EQ(slot_.index, nullptr);
}

// A directory cut short is noted as one to walk: every lookup walks it.
TEST_F(ArchiveIndexTest, ACutDirectoryIsWalkedEveryTime) {
  std::string bytes = test::build_archive("MZ", {{"a.txt", "one"}, {"b.txt", "two"}}, false);
  std::string trailer = bytes.substr(bytes.size() - kArchiveTrailerSize);
  bytes.resize(bytes.size() - kArchiveTrailerSize - 1);  // no end byte
  write_archive(bytes + trailer);
  set_archive_file(slot_, archive().c_str());
  test::ReferenceArchiveSlot reference;
  for (const char* name : {"a.txt", "b.txt", "A.TXT", "c.txt", "b.TXT"})
    ASSERT_EQ(test::lookup_disagreement(slot_, reference, archive(), name, true), "") << name;
  ASSERT_NE(slot_.index, nullptr);
  EXPECT_EQ(slot_.index->state, ArchiveIndex::State::walked);
}

}  // namespace
}  // namespace zbx
