// The media archive's directory and trailer, as bytes: entries out of bytes
// and bytes out of entries. Pure: no files, no allocation while decoding.
// The runtime's lookup, zbxpack and the tests' archive builder all use it.
//
// Format (little-endian, signed 32-bit integers):
//   the last 7 bytes: the signature 's' 'b' 'X', then the directory offset D
//   offsets count from the start of the file when D >= 0, from its end when D < 0
//   directory at D: entries of
//     name length (1 byte; 0 ends the directory), name (file name only),
//     data offset (4 bytes), packed size (4 bytes)
//   each entry's packed bytes are one stream of archive_codec.h
//
//   "\x05" "a.txt" <offset> <size>  "\x00"  "sbX" <D>
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zbx {

constexpr std::size_t kArchiveTrailerSize = 7;             // signature and D
constexpr std::size_t kArchiveEntryMaxSize = 1 + 255 + 8;  // the longest encoded entry

// --- decoding ------------------------------------------------------------------

// One decoded entry; name points into the bytes it was decoded from.
struct DirectoryEntry {
  const unsigned char* name = nullptr;  // not zero-terminated
  std::size_t name_length = 0;          // 1 to 255
  std::int32_t data_offset = 0;         // from the origin (see archive_origin)
  std::int32_t packed_size = 0;         // as stored: may be negative in a damaged archive
};

// D of the last 7 bytes of a file; false when they lack the signature.
bool decode_archive_trailer(const unsigned char* trailer, std::int32_t* directory_offset) noexcept;

// Where D and the data offsets count from: 0 when D >= 0, file_size when D < 0.
constexpr std::int64_t archive_origin(std::int32_t directory_offset, std::int64_t file_size) noexcept {
  return directory_offset < 0 ? file_size : 0;
}

enum class DirectoryStep {
  entry,  // an entry was decoded
  end,    // the zero byte that ends the directory
  cut,    // the bytes end inside the entry (or before its length byte)
};

// Decode the entry at the start of bytes[0, size). entry: consumed = its
// encoded length; end: consumed = 1; cut: nothing consumed. (Inline: a
// lookup runs it once per entry of directories with a million of them.)
inline DirectoryStep decode_directory_entry(const unsigned char* bytes, std::size_t size,
                                            DirectoryEntry& entry, std::size_t& consumed) noexcept;

// The entry's packed bytes as an absolute range of a file of file_size bytes;
// false (start untouched) when any of them lies outside the file or the size
// is negative.
bool locate_entry_data(const DirectoryEntry& entry, std::int64_t origin, std::int64_t file_size,
                       std::int64_t* start) noexcept;

// The entry's name equals wanted[0, wanted_length), ignoring ASCII case (inline, as above).
inline bool entry_name_matches(const DirectoryEntry& entry, const char* wanted,
                               std::size_t wanted_length) noexcept;

// --- encoding ------------------------------------------------------------------

// One entry to encode.
struct ArchiveEntry {
  std::string name;              // file name only, 1 to 255 bytes (longer ones are cut)
  std::int32_t data_offset = 0;  // from the origin the trailer's D gives
  // the entry's bytes in the archive
  std::int32_t packed_size = 0;
};

// Bytes encode_directory gives for entries.
std::size_t encoded_directory_size(const std::vector<ArchiveEntry>& entries) noexcept;

// The directory: every entry, then the end byte.
std::string encode_directory(const std::vector<ArchiveEntry>& entries);

// The 7-byte trailer: the signature, then D.
std::string encode_archive_trailer(std::int32_t directory_offset);

// --- inline definitions --------------------------------------------------------

namespace detail {

inline std::int32_t le32(const unsigned char* b) noexcept {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

inline unsigned char lower_ascii(unsigned char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace detail

inline DirectoryStep decode_directory_entry(const unsigned char* bytes, std::size_t size,
                                            DirectoryEntry& entry, std::size_t& consumed) noexcept {
  consumed = 0;
  if (size == 0) return DirectoryStep::cut;
  const std::size_t length = bytes[0];
  if (length == 0) {
    consumed = 1;
    return DirectoryStep::end;
  }
  if (size < 1 + length + 8) return DirectoryStep::cut;
  entry.name = bytes + 1;
  entry.name_length = length;
  entry.data_offset = detail::le32(bytes + 1 + length);
  entry.packed_size = detail::le32(bytes + 1 + length + 4);
  consumed = 1 + length + 8;
  return DirectoryStep::entry;
}

inline bool entry_name_matches(const DirectoryEntry& entry, const char* wanted,
                               std::size_t wanted_length) noexcept {
  if (entry.name_length != wanted_length) return false;
  for (std::size_t i = 0; i < wanted_length; ++i) {
    if (detail::lower_ascii(static_cast<unsigned char>(wanted[i])) != detail::lower_ascii(entry.name[i]))
      return false;
  }
  return true;
}

}  // namespace zbx
