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

constexpr std::size_t kArchiveTrailerSize = 7;           // signature and D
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
// encoded length; end: consumed = 1; cut: nothing consumed.
DirectoryStep decode_directory_entry(const unsigned char* bytes, std::size_t size, DirectoryEntry& entry,
                                     std::size_t& consumed) noexcept;

// The entry's packed bytes as an absolute range of a file of file_size bytes;
// false (start untouched) when any of them lies outside the file or the size
// is negative.
bool locate_entry_data(const DirectoryEntry& entry, std::int64_t origin, std::int64_t file_size,
                       std::int64_t* start) noexcept;

// The entry's name equals wanted[0, wanted_length), ignoring ASCII case.
bool entry_name_matches(const DirectoryEntry& entry, const char* wanted, std::size_t wanted_length) noexcept;

// --- encoding ------------------------------------------------------------------

// One entry to encode.
struct ArchiveEntry {
  std::string name;               // file name only, 1 to 255 bytes (longer ones are cut)
  std::int32_t data_offset = 0;   // from the origin the trailer's D gives
  std::int32_t packed_size = 0;
};

// Bytes encode_directory gives for entries.
std::size_t encoded_directory_size(const std::vector<ArchiveEntry>& entries) noexcept;

// The directory: every entry, then the end byte.
std::string encode_directory(const std::vector<ArchiveEntry>& entries);

// The 7-byte trailer: the signature, then D.
std::string encode_archive_trailer(std::int32_t directory_offset);

}  // namespace zbx
