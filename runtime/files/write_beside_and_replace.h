// Replacing a whole file so that a failed write never costs the old one.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/files/rt_file.h"

namespace zbx {

// The name of the file written beside path: path followed by this.
constexpr const char* kBesideSuffix = ".zbx-new";

// Give the file at path a whole new content without ever leaving it cut
// short: write fills a new file beside it (path + ".zbx-new", one of the
// runtime's own files), and only once every byte is written does that file
// take path's place in one step. Any failure on the way (the new file cannot
// be made, write returns false for a full disk or a size limit, the old file
// cannot be replaced) leaves the old file exactly as it was and removes the
// new one. True when path now holds the new content. A memory path fails.
//   write_beside_and_replace("scores.txt", [](RtFile& f) { return f.write("10\r\n", 4); });
bool write_beside_and_replace(const char* path, const std::function<bool(RtFile&)>& write);

// write_beside_and_replace with n bytes as the whole new content (n >= 0).
bool replace_file_contents(const char* path, const void* bytes, std::int32_t n);

}  // namespace zbx
