// Test helpers: a file ending in a media archive, and the archive slots
// pointed at it for the length of a test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/files/media_archive.h"

namespace zbx::test {

// The bytes of a file that ends in a media archive holding entries (name,
// content); each content is stored as literals of the packed stream.
inline std::string archive_file_bytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  auto int32 = [](std::size_t v) {
    std::string bytes;
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
    return bytes;
  };
  std::string file = "not an archive: ";  // data before the entries, as in an executable
  std::string directory;
  for (const auto& [name, content] : entries) {
    std::string packed;
    std::size_t i = 0;
    for (; i + 8 <= content.size(); i += 8) packed += '\0' + content.substr(i, 8);  // 8 literals
    std::size_t rest = content.size() - i;
    packed += static_cast<char>(0x80 >> rest);  // the rest, then the end item
    packed += content.substr(i) + '\0';
    directory += static_cast<char>(name.size()) + name + int32(file.size()) + int32(packed.size());
    file += packed;
  }
  std::size_t directory_offset = file.size();
  file += directory + '\0';
  return file + "sbX" + int32(directory_offset);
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
