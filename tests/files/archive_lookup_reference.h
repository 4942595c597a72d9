// The media archive search as it was before the index: every lookup opens
// the file, reads the trailer and walks the directory from its start to the
// first entry of the wanted name (ASCII case ignored). The differential test
// and fuzzer want the same answers from the indexed lookup.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/path_separators.h"
#include "runtime/files/archive_codec.h"
#include "runtime/files/archive_directory.h"
#include "runtime/files/rt_file.h"

namespace zbx::test {

struct ReferenceArchiveSlot {
  bool enabled = true;
};

struct ReferenceFound {
  std::string name;                  // as stored in the directory
  std::vector<unsigned char> bytes;  // unpacked
};

// The archive part of a lookup (the name is not on disk): true with the
// entry's stored name and unpacked bytes.
inline bool reference_archive_search(ReferenceArchiveSlot& slot, const std::string& archive_path,
                                     const char* path, ReferenceFound* found) {
  if (!slot.enabled) return false;
  RtFile archive;
  unsigned char tail[kArchiveTrailerSize];
  std::int32_t directory = 0;
  if (archive_path.empty() || !archive.open_read(archive_path.c_str()) ||
      archive.size < static_cast<std::int64_t>(kArchiveTrailerSize) || !archive.seek(-7, 2) ||
      !archive.read(tail, kArchiveTrailerSize) || !decode_archive_trailer(tail, &directory)) {
    slot.enabled = false;
    return false;
  }
  const std::int64_t origin = archive_origin(directory, archive.size);
  if (!archive.seek(origin + directory, 0) || archive.position > archive.size) return false;
  const char* wanted = last_path_component(path);
  const std::size_t wanted_len = std::strlen(wanted);
  // The whole rest of the file, then the walk over it.
  std::vector<unsigned char> rest;
  unsigned char chunk[4096];
  for (std::int64_t got; (got = archive.read_up_to(chunk, sizeof chunk)) > 0;)
    rest.insert(rest.end(), chunk, chunk + got);
  std::size_t at = 0;
  DirectoryEntry entry;
  for (;;) {
    std::size_t used = 0;
    if (decode_directory_entry(rest.data() + at, rest.size() - at, entry, used) != DirectoryStep::entry)
      return false;
    at += used;
    if (entry_name_matches(entry, wanted, wanted_len)) break;
  }
  std::int64_t start = 0;
  if (!locate_entry_data(entry, origin, archive.size, &start)) return false;
  std::vector<unsigned char> packed(static_cast<std::size_t>(entry.packed_size) + 1);
  if (!archive.seek(start, 0) || !archive.read(packed.data(), entry.packed_size)) return false;
  PackCodec codec;
  unpack(codec, packed.data(), static_cast<std::size_t>(entry.packed_size));
  found->name.assign(reinterpret_cast<const char*>(entry.name), entry.name_length);
  found->bytes = codec.output;
  return true;
}

}  // namespace zbx::test

#include "runtime/files/media_archive.h"
#include "runtime/files/native_path.h"

namespace zbx::test {

// The bytes of a file the runtime can open (native or memory), or "<none>".
inline std::string bytes_of_runtime_file(const char* name) {
  RtFile file;
  if (!file.open_read(name)) return "<none>";
  std::string bytes(static_cast<std::size_t>(file.size), '\0');
  if (!bytes.empty() && !file.read(&bytes[0], static_cast<std::int32_t>(bytes.size()))) return "<unread>";
  return bytes;
}

// One lookup through slot against the reference: the same answer, and the
// same bytes (memory mode) or a file ending in the stored name that holds
// them (file mode). Empty when they agree, else what differed.
inline std::string lookup_disagreement(ArchiveSlot& slot, ReferenceArchiveSlot& reference,
                                       const std::string& archive_path, const char* name, bool to_memory) {
  char out[kArchiveNameSize];
  bool found = archive_lookup(&slot, name, out, to_memory);
  ReferenceFound want;
  bool wanted = reference_archive_search(reference, archive_path, name, &want);
  if (found != wanted) return std::string(name) + (found ? ": found, not by the walk" : ": not found");
  if (!found) return slot.enabled == reference.enabled ? "" : std::string(name) + ": enabled differs";
  std::string bytes = bytes_of_runtime_file(out);
  if (bytes != std::string(want.bytes.begin(), want.bytes.end())) return std::string(name) + ": other bytes";
  if (to_memory != is_memory_path(out)) return std::string(name) + ": wrong mode";
  if (!to_memory) {
    std::string path = out;
    if (path.size() < want.name.size() ||
        path.compare(path.size() - want.name.size(), want.name.size(), want.name) != 0)
      return std::string(name) + ": file named " + path;
  }
  return "";
}

}  // namespace zbx::test
