// Writing a whole file so that a failure never loses the old one.
#pragma once

#include <cstdint>

namespace zbx {

// Write n bytes as the new contents of path: into path + ".tmp" beside it
// first, which is renamed over path only once every byte is written. When
// anything fails the temporary file is removed and path keeps its old
// contents (or stays missing); false then. A memory path is never written.
bool replace_file_contents(const char* path, const void* bytes, std::int32_t n);

}  // namespace zbx
