// The directory of one media archive file as an index: made by one walk over
// the directory, then asked for a name in constant time. An archive lookup
// keeps it in its slot and makes it again when the file is not the one it
// was made from. It is made by the second lookup in a file: the first walks
// the directory as far as the name, as a lookup always did, so a program
// that looks up one name pays nothing for an index it never uses.
//
// Answers are those of a walk from the start: the first entry whose name
// equals the wanted name ignoring ASCII case, the entries after the
// directory's end byte unseen. Only a walk that reached the end byte makes an
// index that is kept; a directory cut short by the end of the file, or by a
// read that failed, is walked again on every lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zbx {

struct RtFile;

// Which file an index was made from: a lookup uses it only while they all match.
struct ArchiveStamp {
  std::string path;            // the slot's archive_path
  std::int64_t size = 0;       // the file's size when opened
  std::uint64_t written = 0;   // its last-write time (100 ns units)
  std::int32_t directory = 0;  // D of its trailer

  bool operator==(const ArchiveStamp& other) const {  // the same file, unchanged
    return size == other.size && written == other.written && directory == other.directory &&
           path == other.path;
  }
};

// One directory entry as the index keeps it.
struct IndexedEntry {
  std::uint32_t name_at = 0;     // the name's bytes, as stored, in the index's name buffer
  std::uint32_t hash = 0;        // of the name with A-Z as a-z
  std::uint8_t name_length = 0;  // the name's bytes
  std::int32_t data_offset = 0;  // where its data starts in the file
  std::int32_t packed_size = 0;  // its data's bytes
};

// The directory of one archive file, looked up by name: made once per file.
class ArchiveIndex {
 public:
  // How far the index has come with its file.
  enum class State {
    seen,   // one lookup walked this file; the next makes the index
    whole,  // every entry up to the end byte is in it
    walked  // the directory cannot be indexed whole: every lookup walks it
  };
  ArchiveStamp stamp;         // the file it was made from
  State state = State::seen;  // how far it has come

  // The first entry named name[0, length) ignoring ASCII case, or null.
  const IndexedEntry* find(const char* name, std::size_t length) const noexcept;
  // The stored bytes of an entry's name.
  const unsigned char* name_of(const IndexedEntry& entry) const noexcept {
    return reinterpret_cast<const unsigned char*>(names_.data()) + entry.name_at;
  }
  std::size_t size() const noexcept { return entries_.size(); }

  // Add an entry behind the others; a name already there keeps its first
  // entry. False (nothing added) when the index is full: 4 GiB of names.
  bool add(const unsigned char* name, std::size_t length, std::int32_t data_offset, std::int32_t packed_size);

 private:
  bool same_name(const IndexedEntry& entry, std::uint32_t hash, const unsigned char* name,
                 std::size_t length) const noexcept;
  void grow_table();

  std::string names_;                  // every kept name, one after the other
  std::vector<IndexedEntry> entries_;  // first of each name, in directory order
  std::vector<std::uint32_t> table_;   // open addressing: entry number + 1, 0 for free
};

// Walk the directory from the archive's current position to its end byte,
// adding every entry to index. True when the end byte was reached; false
// when the directory was cut short or the index is full.
bool index_directory(RtFile& archive, ArchiveIndex& index);

// The index of the archive open in archive, its position at the directory
// of trailer offset directory: kept when it was made from this file (same
// path, size, last-write time and directory offset), else made now and kept
// when kept says the file was seen by a lookup before. Null, with the
// position at the directory, when the caller is to walk the directory
// itself: the first lookup in a file (kept then notes the file as seen), a
// directory that cannot be indexed whole, a file whose time cannot be read.
const ArchiveIndex* archive_index_for(std::shared_ptr<ArchiveIndex>& kept, const std::string& path,
                                      std::int32_t directory, RtFile& archive);

}  // namespace zbx
