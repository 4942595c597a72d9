// Builds media archives for the tests: a prefix (standing in for the
// executable), each entry's packed stream, the directory, the trailer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/files/archive_codec.h"

namespace zbx::test {

struct ArchiveEntry {
  std::string name;
  std::string bytes;
};

inline void put_le32(std::string& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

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
  std::string dir;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    dir += static_cast<char>(entries[i].name.size());
    dir += entries[i].name;
    dir += std::string(8, '\0');  // offsets filled in below
  }
  dir += '\0';
  const std::int64_t total = directory + static_cast<std::int64_t>(dir.size()) + 7;
  const std::int64_t origin = from_end ? total : 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    at += 1 + entries[i].name.size();
    std::string numbers;
    put_le32(numbers, static_cast<std::int32_t>(where[i].first - origin));
    put_le32(numbers, static_cast<std::int32_t>(where[i].second));
    dir.replace(at, 8, numbers);
    at += 8;
  }
  file += dir;
  file += "sbX";
  put_le32(file, static_cast<std::int32_t>(directory - origin));
  return file;
}

}  // namespace zbx::test
