#include "runtime/files/media_archive.h"

#include <cstdint>
#include <cstring>

#include "runtime/core/path_separators.h"
#include "runtime/files/archive_codec.h"
#include "runtime/files/archive_directory.h"
#include "runtime/files/archive_index.h"
#include "runtime/files/directory_walk.h"
#include "runtime/files/mem_file.h"
#include "runtime/files/native_path.h"
#include "runtime/files/process_temp_folder.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

namespace {

ArchiveSlot* slots[2] = {nullptr, nullptr};  // created at start-up

// Drop what the last lookup left: the block, or else the temporary file.
void drop_lookup_result(ArchiveSlot& slot) {
  if (slot.unpacked_block != nullptr) {
    slot.unpacked_block.reset();
  } else if (!slot.temp_file_path.empty()) {
    delete_path(slot.temp_file_path.c_str());
  }
  slot.temp_file_path.clear();
}

// The entry a lookup found, copied out of the directory block.
struct Entry {
  unsigned char name[256];
  std::size_t name_len = 0;
  std::int32_t data_offset = 0;
  std::int32_t packed_size = 0;
};

// Walk the directory from the file's current position, a block at a time;
// true with the first entry whose name matches wanted. A directory cut short
// by the end of the file ends the walk like its end byte.
bool walk_to_entry(RtFile& archive, const char* wanted, Entry& found) {
  const std::size_t wanted_len = std::strlen(wanted);
  bool matched = false;
  walk_directory(archive, [&](const DirectoryEntry& entry) {
    if (!entry_name_matches(entry, wanted, wanted_len)) return true;
    std::memcpy(found.name, entry.name, entry.name_length);
    found.name_len = entry.name_length;
    found.data_offset = entry.data_offset;
    found.packed_size = entry.packed_size;
    matched = true;
    return false;
  });
  return matched;
}

// The first entry named wanted: through the slot's index of the directory
// (archive_index.h), or by a walk when the directory cannot be indexed whole.
bool find_entry(ArchiveSlot& slot, RtFile& archive, std::int32_t directory, const char* wanted,
                Entry& found) {
  const ArchiveIndex* index = archive_index_for(slot.index, slot.archive_path, directory, archive);
  if (index == nullptr) return walk_to_entry(archive, wanted, found);
  const IndexedEntry* entry = index->find(wanted, std::strlen(wanted));
  if (entry == nullptr) return false;
  std::memcpy(found.name, index->name_of(*entry), entry->name_length);
  found.name_len = entry->name_length;
  found.data_offset = entry->data_offset;
  found.packed_size = entry->packed_size;
  return true;
}

// Read and unpack the entry's stream; false when it lies outside the file.
bool unpack_entry(RtFile& archive, std::int64_t origin, const Entry& entry, PackCodec& codec) {
  DirectoryEntry located;
  located.data_offset = entry.data_offset;
  located.packed_size = entry.packed_size;
  std::int64_t start = 0;
  if (!locate_entry_data(located, origin, archive.size, &start)) return false;
  std::vector<unsigned char> packed(static_cast<std::size_t>(entry.packed_size) + 1);
  if (!archive.seek(start, 0) || !archive.read(packed.data(), entry.packed_size)) return false;
  archive.close();
  unpack(codec, packed.data(), static_cast<std::size_t>(entry.packed_size));
  return true;
}

// File mode: "sbx", two letters from the offset and size, the entry's name,
// in this process's own folder.
bool write_temp_file(ArchiveSlot& slot, const Entry& entry, const std::vector<unsigned char>& bytes,
                     char* out) {
  std::string path = process_temp_folder();  // another process's lookups never meet this file
  if (path.empty()) return false;            // no folder: never a file at the root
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
  unsigned char tail[kArchiveTrailerSize];
  std::int32_t directory = 0;
  if (slot.archive_path.empty() || !archive.open_read_shared(slot.archive_path.c_str()) ||
      archive.size < static_cast<std::int64_t>(kArchiveTrailerSize) || !archive.seek(-7, 2) ||
      !archive.read(tail, kArchiveTrailerSize) || !decode_archive_trailer(tail, &directory)) {
    slot.enabled = false;  // no archive here: later lookups skip it
    return false;
  }
  const std::int64_t origin = archive_origin(directory, archive.size);
  if (!archive.seek(origin + directory, 0) || archive.position > archive.size) return false;

  const char* wanted = last_path_component(path);
  Entry entry;
  PackCodec codec;
  if (!find_entry(slot, archive, directory, wanted, entry) || !unpack_entry(archive, origin, entry, codec))
    return false;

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
  slot.index.reset();
  std::size_t n = path == nullptr ? 0 : std::strlen(path);
  slot.archive_path.assign(n <= kArchivePathMax ? path : "", n <= kArchivePathMax ? n : 0);
}

void create_media_archives() {
  for (ArchiveSlot*& slot : slots) {
    if (slot == nullptr) slot = new ArchiveSlot();
  }
}

void set_media_archive_files(const char* archive_path) {
  for (ArchiveSlot* slot : slots) {
    if (slot != nullptr) set_archive_file(*slot, archive_path);
  }
}

void release_media_archives() {
  for (int i = 1; i >= 0; --i) {
    if (slots[i] == nullptr) continue;
    slots[i]->enabled = false;
    drop_lookup_result(*slots[i]);
    delete slots[i];
    slots[i] = nullptr;
  }
}

ArchiveSlot* media_archive_slot(int index) noexcept {
  return index == 0 || index == 1 ? slots[index] : nullptr;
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
  if (!archive_lookup(slots[0], path.c_str(), out, true)) return false;
  path.assign_text(out);
  return true;
}

}  // namespace zbx
