// Builds media archives for the tests: a prefix (standing in for the
// executable), each entry's packed stream, the directory and the trailer
// (encoded by archive_directory.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/files/archive_codec.h"
#include "runtime/files/archive_directory.h"

namespace zbx::test {

struct ArchiveEntry {
  std::string name;
  std::string bytes;
};

inline std::string packed(const std::string& bytes) {
  if (bytes.size() < 2) {  // too short for the compressor: literals by hand
    std::string s;
    s += static_cast<char>(bytes.empty() ? 0x80 : 0x40);
    s += bytes;
    s += '\0';
    return s;
  }
  PackCodec codec;
  pack(codec, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return std::string(codec.output.begin(), codec.output.end());
}

// from_end: offsets count from the end of the file (D < 0), as zbxpack writes them.
inline std::string build_archive(const std::string& prefix, const std::vector<ArchiveEntry>& entries,
                                 bool from_end = true) {
  std::string file = prefix;
  std::vector<std::pair<std::int64_t, std::int64_t>> where;
  for (const ArchiveEntry& e : entries) {
    std::string p = packed(e.bytes);
    where.emplace_back(static_cast<std::int64_t>(file.size()), static_cast<std::int64_t>(p.size()));
    file += p;
  }
  const std::int64_t directory = static_cast<std::int64_t>(file.size());
  std::vector<zbx::ArchiveEntry> listed(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) listed[i].name = entries[i].name;
  const std::int64_t total =
      directory + static_cast<std::int64_t>(encoded_directory_size(listed) + kArchiveTrailerSize);
  const std::int64_t origin = from_end ? total : 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    listed[i].data_offset = static_cast<std::int32_t>(where[i].first - origin);
    listed[i].packed_size = static_cast<std::int32_t>(where[i].second);
  }
  file += encode_directory(listed);
  file += encode_archive_trailer(static_cast<std::int32_t>(directory - origin));
  return file;
}

}  // namespace zbx::test
