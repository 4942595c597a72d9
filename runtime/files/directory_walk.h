// Walking a media archive's directory from the file's current position, a
// block at a time, so that an entry crossing a block's end is read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/files/archive_directory.h"
#include "runtime/files/rt_file.h"

namespace zbx {

// Directory bytes read per system read: large blocks, so a walk over a big
// archive costs a few reads instead of three per entry.
constexpr std::size_t kDirectoryBlock = 64 * 1024;

// Hands each entry to visit, which answers false to stop the walk. Answers
// DirectoryStep::end at the directory's end byte, cut where the file ends
// inside an entry, and entry when visit stopped it.
template <typename Visit>
DirectoryStep walk_directory(RtFile& archive, Visit&& visit) {
  std::vector<unsigned char> block(kDirectoryBlock + kArchiveEntryMaxSize);
  std::size_t at = 0, filled = 0;
  bool file_ended = false;
  for (;;) {
    if (filled - at < kArchiveEntryMaxSize && !file_ended) {  // the next entry may cross the block's end
      std::memmove(block.data(), block.data() + at, filled - at);
      filled -= at;
      at = 0;
      std::int64_t got =
          archive.read_up_to(block.data() + filled, static_cast<std::int32_t>(kDirectoryBlock));
      if (got <= 0) file_ended = true;
      filled += got > 0 ? static_cast<std::size_t>(got) : 0;
      continue;
    }
    DirectoryEntry entry;
    std::size_t used = 0;
    const DirectoryStep step = decode_directory_entry(block.data() + at, filled - at, entry, used);
    if (step != DirectoryStep::entry) return step;
    at += used;
    if (!visit(static_cast<const DirectoryEntry&>(entry))) return DirectoryStep::entry;
  }
}

}  // namespace zbx
