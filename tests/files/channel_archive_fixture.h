// Test helpers: a file ending in a media archive, and the archive slots
// pointed at it for the length of a test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/files/media_archive.h"
#include "tests/files/archive_builder.h"

namespace zbx::test {

// The bytes of a file that ends in a media archive holding entries (name,
// content), with data before the entries as in an executable. Offsets count
// from the start of the file.
inline std::string archive_file_bytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<ArchiveEntry> listed;
  for (const auto& [name, content] : entries) listed.push_back({name, content});
  return build_archive("not an archive: ", listed, false);
}

// Both archive slots pointed at archive while the scope lasts.
struct ArchiveScope {
  explicit ArchiveScope(const std::string& archive) {
    create_media_archives();
    set_media_archive_files(archive.c_str());
  }
  ~ArchiveScope() { release_media_archives(); }
  ArchiveScope(const ArchiveScope&) = delete;
  ArchiveScope& operator=(const ArchiveScope&) = delete;
};

}  // namespace zbx::test
