/*
 * Turns directory entries and the trailer into bytes, and checks both the signature and an entry's
 * data range when reading. A reader takes the directory offset from the trailer, derives the
 * origin from it, then locates each entry's data.
 */
#include "runtime/files/archive_directory.h"

#include <cstring>

namespace zbx {

namespace {

const unsigned char kSignature[3] = {0x73, 0x62, 0x58};  // "sbX"

void put_le32(std::string& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  // Shifting the unsigned copy keeps negative offsets intact: -2 becomes FE FF FF FF.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The length must fit one byte; sizing and encoding share this cut so they agree.
std::size_t stored_name_length(const ArchiveEntry& entry) noexcept {
  return entry.name.size() < 255 ? entry.name.size() : 255;
}

}  // namespace

// --- decoding ------------------------------------------------------------------

bool decode_archive_trailer(const unsigned char* trailer, std::int32_t* directory_offset) noexcept {
  if (std::memcmp(trailer, kSignature, 3) != 0) return false;
  *directory_offset = detail::le32(trailer + 3);
  return true;
}

bool locate_entry_data(const DirectoryEntry& entry, std::int64_t origin, std::int64_t file_size,
                       std::int64_t* start) noexcept {
  const std::int64_t first = origin + entry.data_offset;
  // Testing first beforehand keeps the subtraction from going negative: origin 100, offset -30,
  // file size 100 leaves at most 30 bytes.
  if (entry.packed_size < 0 || first < 0 || first > file_size || entry.packed_size > file_size - first)
    return false;
  *start = first;
  return true;
}

// --- encoding ------------------------------------------------------------------

std::size_t encoded_directory_size(const std::vector<ArchiveEntry>& entries) noexcept {
  std::size_t size = 1;  // the end byte
  for (const ArchiveEntry& entry : entries) size += 1 + stored_name_length(entry) + 8;
  return size;
}

std::string encode_directory(const std::vector<ArchiveEntry>& entries) {
  std::string out;
  out.reserve(encoded_directory_size(entries));
  for (const ArchiveEntry& entry : entries) {
    const std::size_t length = stored_name_length(entry);
    // Names must not be empty, since a zero length reads back as the directory's end.
    out += static_cast<char>(length);
    out.append(entry.name, 0, length);
    put_le32(out, entry.data_offset);
    put_le32(out, entry.packed_size);
  }
  out += '\0';
  return out;
}

std::string encode_archive_trailer(std::int32_t directory_offset) {
  std::string out(reinterpret_cast<const char*>(kSignature), 3);
  put_le32(out, directory_offset);
  return out;
}

}  // namespace zbx
