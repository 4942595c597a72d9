// Any bytes as an archive directory: decoding must stay inside the bytes, and
// the entries it finds must encode back to exactly the bytes they came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/archive_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<zbx::ArchiveEntry> entries;
  std::size_t at = 0;
  for (;;) {
    zbx::DirectoryEntry entry;
    std::size_t used = 0;
    const zbx::DirectoryStep step = zbx::decode_directory_entry(data + at, size - at, entry, used);
    if (step == zbx::DirectoryStep::cut) {
      if (used != 0) std::abort();
      return 0;  // a cut directory encodes nothing to compare with
    }
    if (step == zbx::DirectoryStep::end) break;
    if (used > size - at || entry.name_length == 0 || entry.name != data + at + 1) std::abort();
    entries.push_back({std::string(reinterpret_cast<const char*>(entry.name), entry.name_length),
                       entry.data_offset, entry.packed_size});
    std::int64_t start = 0;
    zbx::locate_entry_data(entry, static_cast<std::int64_t>(size), static_cast<std::int64_t>(size), &start);
    at += used;
  }
  const std::string encoded = zbx::encode_directory(entries);
  if (encoded.size() != at + 1 || std::memcmp(encoded.data(), data, at + 1) != 0) std::abort();
  if (size >= zbx::kArchiveTrailerSize) {
    std::int32_t d = 0;
    if (zbx::decode_archive_trailer(data + size - zbx::kArchiveTrailerSize, &d) &&
        zbx::encode_archive_trailer(d) != std::string(reinterpret_cast<const char*>(data) + size - 7, 7))
      std::abort();
  }
  return 0;
}
