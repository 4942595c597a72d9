// The media archive: files packed onto the end of the program's executable,
// found by name when they are not on disk.
//
// The directory and trailer format is in archive_directory.h, the packed
// streams in archive_codec.h. A lookup reads the directory in large blocks:
// the first lookup in an archive walks it from the start to the name; the
// second reads all of it into an index (archive_index.h) that the slot keeps,
// and later lookups find a name in constant time while the file has the
// size, last-write time and directory offset the index was made from (a file
// that changed is walked and indexed again). Only the index is kept between
// lookups.
//
// The archive is outside input: offsets outside the file, a cut directory, a
// packed size beyond the file or negative, or a corrupt stream make a lookup
// fail (or the stream end) cleanly; nothing is read outside the file and no
// buffer larger than the file is allocated for its packed bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text/rt_string.h"

namespace zbx {

class ArchiveIndex;
class MemBlock;

// Room for the name a lookup hands back, terminator included.
constexpr std::size_t kArchiveNameSize = 1040;
// Longest archive or temporary path a slot keeps.
constexpr std::size_t kArchivePathMax = 1023;

// One media archive slot: the file holding the archive and what its last lookup unpacked.
struct ArchiveSlot {
  bool enabled = true;                       // off once the archive proved missing or invalid
  std::string archive_path;                  // the file holding the archive (the executable)
  std::string temp_file_path;                // written by the last file-mode lookup, or empty
  std::shared_ptr<MemBlock> unpacked_block;  // unpacked by the last memory-mode lookup, or none
  std::vector<RtString> entry_cache;         // cached entries; nothing fills it, released with the slot
  std::shared_ptr<ArchiveIndex> index;  // the directory of archive_path, made by a lookup (archive_index.h)
};

// --- slots -------------------------------------------------------------------

// enabled on; drop the unpacked block, or else delete the temporary file;
// empty the entry cache, the index and the temporary path; archive_path = path (a path
// longer than kArchivePathMax is kept empty, so lookups find no archive).
void set_archive_file(ArchiveSlot& slot, const char* path);

// The two slots belong to this module; the lifecycle calls its steps.

// Start-up: create both slots (closed and empty), then point both at archive_path.
void create_media_archives();
void set_media_archive_files(const char* archive_path);

// The release step: the second and then the first slot (block freed, or
// else temporary file deleted; entries dropped; slot freed; pointer cleared).
void release_media_archives();

// Slot 0 or 1; null before start-up, after the release, or for another index.
ArchiveSlot* media_archive_slot(int index) noexcept;

// --- lookup ----------------------------------------------------------------

// Resolve path into out (kArchiveNameSize bytes). Any earlier block or
// temporary file of the slot goes first, so a name handed out before is only
// good until the next lookup (a file still reading that block keeps it alive).
// A memory path, or a path naming an existing file, comes back unchanged.
// Otherwise, when the slot is enabled, its archive is searched for the last
// component of path, ignoring ASCII case (Media/gfx/a.png finds "a.png").
// to_memory: out = the MemFile name of the unpacked entry. Otherwise the
// entry is written to "sbx" + two letters + its name in this process's folder
// of the temporary folder (process_temp_folder.h) and out = that path. False when nothing was found (out then
// holds path or is empty); a missing archive or one without signature also turns the slot off. A null slot
// behaves like a slot that is off.
bool archive_lookup(ArchiveSlot* slot, const char* path, char* out, bool to_memory);

// Empty path: false. Otherwise archive_lookup on the first slot in memory
// mode; on success path becomes the result.
bool resolve_media_path(RtString& path);

}  // namespace zbx
