#include "runtime/files/media_archive.h"

#include <cstdint>
#include <cstring>

#include "runtime/core/native_path_text.h"
#include "runtime/core/runtime_state.h"
#include "runtime/files/archive_codec.h"
#include "runtime/files/mem_file.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

namespace {

const unsigned char kSignature[3] = {0x73, 0x62, 0x58};  // "sbX"

std::int32_t le32(const unsigned char* b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                   (static_cast<std::uint32_t>(b[2]) << 16) |
                                   (static_cast<std::uint32_t>(b[3]) << 24));
}

bool same_name_ignoring_case(const char* a, std::size_t a_len, const unsigned char* b, std::size_t b_len) {
  if (a_len != b_len) return false;
  for (std::size_t i = 0; i < a_len; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Drop what the last lookup left: the block, or else the temporary file.
void drop_lookup_result(ArchiveSlot& slot) {
  if (slot.unpacked_block != nullptr) {
    slot.unpacked_block.reset();
  } else if (!slot.temp_file_path.empty()) {
    delete_path(slot.temp_file_path.c_str());
  }
  slot.temp_file_path.clear();
}

struct Entry {
  unsigned char name[256];
  std::size_t name_len = 0;
  std::int32_t data_offset = 0;
  std::int32_t packed_size = 0;
};

// Walk the directory from the file's current position; true with the first
// entry whose name matches wanted.
bool find_entry(RtFile& archive, const char* wanted, Entry& entry) {
  const std::size_t wanted_len = std::strlen(wanted);
  for (;;) {
    unsigned char len = 0;
    if (!archive.read(&len, 1) || archive.position > archive.size || len == 0) return false;
    unsigned char numbers[8];
    if (!archive.read(entry.name, len) || !archive.read(numbers, 8) || archive.position > archive.size) return false;
    entry.name_len = len;
    entry.data_offset = le32(numbers);
    entry.packed_size = le32(numbers + 4);
    if (same_name_ignoring_case(wanted, wanted_len, entry.name, len)) return true;
  }
}

// Read and unpack the entry's stream; false when it lies outside the file.
bool unpack_entry(RtFile& archive, std::int64_t origin, const Entry& entry, PackCodec& codec) {
  const std::int64_t start = origin + entry.data_offset;
  const std::int64_t size = archive.size;
  if (entry.packed_size < 0 || start < 0 || start > size || entry.packed_size > size - start) return false;
  std::vector<unsigned char> packed(static_cast<std::size_t>(entry.packed_size) + 1);
  if (!archive.seek(start, 0) || !archive.read(packed.data(), entry.packed_size)) return false;
  archive.close();
  unpack(codec, packed.data(), static_cast<std::size_t>(entry.packed_size));
  return true;
}

// File mode: "sbx", two letters from the offset and size, the entry's name.
bool write_temp_file(ArchiveSlot& slot, const Entry& entry, const std::vector<unsigned char>& bytes,
                     char* out) {
  std::string path = with_forward_slashes(platform::temp_folder());
  if (path.empty()) return false;  // no temporary folder: never a file at the root
  if (path.back() != '/') path += '/';
  path += "sbx";
  path += static_cast<char>('A' + (static_cast<std::uint32_t>(entry.data_offset) & 255u) % 26);
  path += static_cast<char>('A' + (static_cast<std::uint32_t>(entry.packed_size) & 255u) % 26);
  path.append(reinterpret_cast<const char*>(entry.name), entry.name_len);
  if (path.size() >= kArchiveNameSize) return false;
  RtFile file;
  if (!file.open_write_own(path.c_str())) return false;
  bool written = bytes.empty() || file.write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  file.close();
  if (!written) {
    delete_path(path.c_str());
    return false;
  }
  slot.temp_file_path = path;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

bool search_archive(ArchiveSlot& slot, const char* path, char* out, bool to_memory) {
  RtFile archive;
  unsigned char tail[7];
  if (slot.archive_path.empty() || !archive.open_read(slot.archive_path.c_str()) || archive.size < 7 ||
      !archive.seek(-7, 2) || !archive.read(tail, 7) || std::memcmp(tail, kSignature, 3) != 0) {
    slot.enabled = false;  // no archive here: later lookups skip it
    return false;
  }
  const std::int32_t directory = le32(tail + 3);
  const std::int64_t origin = directory < 0 ? archive.size : 0;
  if (!archive.seek(origin + directory, 0) || archive.position > archive.size) return false;

  const char* wanted = path;
  for (const char* p = path; *p != 0; ++p) {
    if (*p == '/' || *p == '\\') wanted = p + 1;
  }
  Entry entry;
  PackCodec codec;
  if (!find_entry(archive, wanted, entry) || !unpack_entry(archive, origin, entry, codec)) return false;

  if (!to_memory) return write_temp_file(slot, entry, codec.output, out);
  std::shared_ptr<MemBlock> block = MemBlock::make(std::move(codec.output));
  if (block == nullptr) return false;
  char name[kMemFileNameSize];
  std::strcpy(out, mem_file_name(*block, name));
  slot.unpacked_block = std::move(block);
  return true;
}

}  // namespace

// --- slots ---------------------------------------------------------------------

void set_archive_file(ArchiveSlot& slot, const char* path) {
  slot.enabled = true;
  drop_lookup_result(slot);
  slot.entry_cache.clear();
  slot.entry_cache.shrink_to_fit();
  std::size_t n = path == nullptr ? 0 : std::strlen(path);
  slot.archive_path.assign(n <= kArchivePathMax ? path : "", n <= kArchivePathMax ? n : 0);
}

void create_media_archives() {
  for (ArchiveSlot*& slot : runtime_state().media_archives) {
    if (slot == nullptr) slot = new ArchiveSlot();
  }
}

void set_media_archive_files(const char* archive_path) {
  for (ArchiveSlot* slot : runtime_state().media_archives) {
    if (slot != nullptr) set_archive_file(*slot, archive_path);
  }
}

void release_media_archives() {
  ArchiveSlot** slots = runtime_state().media_archives;
  for (int i = 1; i >= 0; --i) {
    if (slots[i] == nullptr) continue;
    slots[i]->enabled = false;
    drop_lookup_result(*slots[i]);
    delete slots[i];
    slots[i] = nullptr;
  }
}

// --- lookup --------------------------------------------------------------------

bool archive_lookup(ArchiveSlot* slot, const char* path, char* out, bool to_memory) {
  if (slot != nullptr) drop_lookup_result(*slot);
  out[0] = 0;
  if (path == nullptr || path[0] == 0) return false;
  const std::size_t n = std::strlen(path);
  if (n >= kArchiveNameSize) return false;  // could name nothing: native paths stop at 1023
  std::memcpy(out, path, n + 1);
  if (is_memory_path(path) || is_file(path)) return true;
  if (slot == nullptr || !slot->enabled) return false;
  return search_archive(*slot, path, out, to_memory);
}

bool resolve_media_path(RtString& path) {
  if (path.empty()) return false;
  char out[kArchiveNameSize];
  if (!archive_lookup(runtime_state().media_archives[0], path.c_str(), out, true)) return false;
  path.assign_text(out);
  return true;
}

}  // namespace zbx
