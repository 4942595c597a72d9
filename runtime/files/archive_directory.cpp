#include "runtime/files/archive_directory.h"

#include <cstring>

namespace zbx {

namespace {

const unsigned char kSignature[3] = {0x73, 0x62, 0x58};  // "sbX"

std::int32_t le32(const unsigned char* b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                   (static_cast<std::uint32_t>(b[2]) << 16) |
                                   (static_cast<std::uint32_t>(b[3]) << 24));
}

void put_le32(std::string& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

unsigned char lower_ascii(unsigned char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

std::size_t stored_name_length(const ArchiveEntry& entry) noexcept {
  return entry.name.size() < 255 ? entry.name.size() : 255;
}

}  // namespace

// --- decoding ------------------------------------------------------------------

bool decode_archive_trailer(const unsigned char* trailer, std::int32_t* directory_offset) noexcept {
  if (std::memcmp(trailer, kSignature, 3) != 0) return false;
  *directory_offset = le32(trailer + 3);
  return true;
}

DirectoryStep decode_directory_entry(const unsigned char* bytes, std::size_t size, DirectoryEntry& entry,
                                     std::size_t& consumed) noexcept {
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
  entry.data_offset = le32(bytes + 1 + length);
  entry.packed_size = le32(bytes + 1 + length + 4);
  consumed = 1 + length + 8;
  return DirectoryStep::entry;
}

bool locate_entry_data(const DirectoryEntry& entry, std::int64_t origin, std::int64_t file_size,
                       std::int64_t* start) noexcept {
  const std::int64_t first = origin + entry.data_offset;
  if (entry.packed_size < 0 || first < 0 || first > file_size || entry.packed_size > file_size - first) return false;
  *start = first;
  return true;
}

bool entry_name_matches(const DirectoryEntry& entry, const char* wanted, std::size_t wanted_length) noexcept {
  if (entry.name_length != wanted_length) return false;
  for (std::size_t i = 0; i < wanted_length; ++i) {
    if (lower_ascii(static_cast<unsigned char>(wanted[i])) != lower_ascii(entry.name[i])) return false;
  }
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
