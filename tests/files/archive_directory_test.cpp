/*
 * Checks the archive's directory and trailer as bytes and as values. Entries are encoded and
 * decoded again, compared with bytes written by hand, and cut at each length to see that the
 * decoder reports it. The rest covers how an entry's offset becomes a place in the file and how
 * its name is compared. Output variables are often given an odd value first, to show whether a
 * call wrote them.
 */
#include "runtime/files/archive_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zbx {
namespace {

// The pointer is valid only while s lives unchanged, so callers pass named strings and not
// temporaries.
const unsigned char* bytes_of(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Every entry up to the end byte; stops at a cut.
std::vector<ArchiveEntry> decoded(const std::string& directory, DirectoryStep* last = nullptr) {
  // Each step reports in used how many bytes it took, and the next one starts there. The step that
  // ends the loop, end or cut, goes to last.
  std::vector<ArchiveEntry> entries;
  std::size_t at = 0;
  for (;;) {
    DirectoryEntry entry;
    std::size_t used = 0;
    DirectoryStep step = decode_directory_entry(bytes_of(directory) + at, directory.size() - at, entry, used);
    if (step != DirectoryStep::entry) {
      if (last != nullptr) *last = step;
      return entries;
    }
    entries.push_back({std::string(reinterpret_cast<const char*>(entry.name), entry.name_length),
                       entry.data_offset, entry.packed_size});
    at += used;
  }
}

TEST(ArchiveDirectory, EncodedEntriesDecodeToTheSameEntries) {
  // The limits of the fields: 255 is the longest name a single length byte can describe, and the
  // two numbers are the largest and smallest 32-bit values. The smallest is written as a
  // subtraction because 2147483648 does not fit an int.
  const std::vector<ArchiveEntry> entries = {
      {"a.txt", -120, 14}, {"Sprite.PNG", 0, 0}, {std::string(255, 'n'), 2147483647, -2147483647 - 1}};
  const std::string directory = encode_directory(entries);
  EXPECT_EQ(directory.size(), encoded_directory_size(entries));
  // Starts as entry, a value decoded never stores, so the check for end proves that it was set.
  DirectoryStep last = DirectoryStep::entry;
  const std::vector<ArchiveEntry> back = decoded(directory, &last);
  EXPECT_EQ(last, DirectoryStep::end);
  ASSERT_EQ(back.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(back[i].name, entries[i].name);
    EXPECT_EQ(back[i].data_offset, entries[i].data_offset);
    EXPECT_EQ(back[i].packed_size, entries[i].packed_size);
  }
}

TEST(ArchiveDirectory, TheBytesAreLittleEndianAfterTheName) {
  // One length byte, 2 for the name, 4 for each number and the end byte make 12. -2 is stored in
  // two's complement as fe ff ff ff.
  EXPECT_EQ(encode_directory({{"ab", 0x04030201, -2}}), std::string("\x02"
                                                                    "ab"
                                                                    "\x01\x02\x03\x04"
                                                                    "\xfe\xff\xff\xff"
                                                                    "\x00",
                                                                    12));
  // An empty directory is just the end byte, which stands where a name length would be.
  EXPECT_EQ(encode_directory({}), std::string(1, '\0'));
}

TEST(ArchiveDirectory, ABlockEndingInsideAnEntryIsCut) {
  const std::string directory = encode_directory({{"level.dat", 7, 9}});
  for (std::size_t n = 0; n < 1 + 9 + 8; ++n) {  // every length short of the whole entry
    DirectoryEntry entry;
    // Not zero, so that the check below shows a cut sets it to 0.
    std::size_t used = 99;
    EXPECT_EQ(decode_directory_entry(bytes_of(directory), n, entry, used), DirectoryStep::cut) << n;
    EXPECT_EQ(used, 0u);
  }
}

TEST(ArchiveDirectory, TheTrailerCarriesTheSignatureAndTheOffset) {
  const std::string trailer = encode_archive_trailer(-300);
  ASSERT_EQ(trailer.size(), kArchiveTrailerSize);
  EXPECT_EQ(trailer.substr(0, 3), "sbX");
  std::int32_t d = 0;
  EXPECT_TRUE(decode_archive_trailer(bytes_of(trailer), &d));
  EXPECT_EQ(d, -300);
  std::string wrong = trailer;
  wrong[2] = 'x';  // "sbx": not the signature
  // A refused trailer must leave the caller's value alone.
  d = 5;
  EXPECT_FALSE(decode_archive_trailer(bytes_of(wrong), &d));
  EXPECT_EQ(d, 5);
  // A negative directory offset makes the file size the origin, so offsets count back from the
  // end; otherwise the origin is 0.
  EXPECT_EQ(archive_origin(-300, 1000), 1000);
  EXPECT_EQ(archive_origin(0, 1000), 0);
}

TEST(ArchiveDirectory, EntryDataMustLieInsideTheFile) {
  struct Case {
    std::int32_t offset, packed;
    std::int64_t origin, file_size;
    bool inside;
    std::int64_t start;
  };
  // Data is inside when its start is not negative and its end is at most the file size: 100 - 20 =
  // 80 and 80 + 20 = 100 fits, 96 + 5 = 101 does not. An empty entry may start right at the end.
  // The last sum, 4294967294, is too large for 32 bits and must still be refused.
  const Case cases[] = {
      {10, 5, 0, 100, true, 10},   {-20, 20, 100, 100, true, 80},  // from the end
      {95, 5, 0, 100, true, 95},   {96, 5, 0, 100, false, 0},      // one byte past the end
      {100, 0, 0, 100, true, 100}, {-101, 1, 100, 100, false, 0},  // before the start
      {0, -1, 0, 100, false, 0},   {2147483647, 2147483647, 0, 100, false, 0},
  };
  for (const Case& c : cases) {
    DirectoryEntry entry;
    entry.data_offset = c.offset;
    entry.packed_size = c.packed;
    std::int64_t start = -7;
    EXPECT_EQ(locate_entry_data(entry, c.origin, c.file_size, &start), c.inside)
        << c.offset << " " << c.packed;
    EXPECT_EQ(start, c.inside ? c.start : -7);
  }
}

TEST(ArchiveDirectory, NamesMatchIgnoringAsciiCaseOnly) {
  const std::string directory = encode_directory({{"Sprite.PNG", 0, 0}, {"\xc4pfel", 0, 0}});
  DirectoryEntry entry;
  std::size_t used = 0;
  decode_directory_entry(bytes_of(directory), directory.size(), entry, used);
  EXPECT_TRUE(entry_name_matches(entry, "sprite.png", 10));
  EXPECT_TRUE(entry_name_matches(entry, "SPRITE.PNG", 10));
  // A shorter name is no match even though all its characters agree.
  EXPECT_FALSE(entry_name_matches(entry, "sprite.pn", 9));
  EXPECT_FALSE(entry_name_matches(entry, "sprite.pnh", 10));
  // used still holds the size of the first entry here, so this decodes the second one into the
  // same variable.
  decode_directory_entry(bytes_of(directory) + used, directory.size() - used, entry, used);
  EXPECT_TRUE(entry_name_matches(entry, "\xc4PFEL", 5));
  EXPECT_FALSE(entry_name_matches(entry, "\xe4pfel", 5));  // not ASCII: no case
}

}  // namespace
}  // namespace zbx
