/*
 * Settles both names before touching the disk, writes through RtFile, then renames with the native
 * names; a later failure ends in one shared clean-up.
 */
#include "runtime/files/file_replace.h"

#include <string>

#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/file_calls.h"

namespace zbx {

bool replace_file_contents(const char* path, const void* bytes, std::int32_t n) {
  if (path == nullptr || path[0] == 0 || is_memory_path(path) || n < 0) return false;
  std::string temporary = std::string(path) + ".tmp";
  char native_from[kNativePathSize];
  char native_to[kNativePathSize];
  // The suffix adds four bytes, so a path just short enough by itself can still fail here.
  if (!native_path(temporary.c_str(), native_from) || !native_path(path, native_to)) return false;
  bool written = false;
  {
    RtFile file;
    // With n 0 nothing is written and bytes may be null; opening alone counts as success.
    if (file.open_write(temporary.c_str())) written = n == 0 || file.write(bytes, n);
  }  // closed before the rename: Windows renames no open file
  if (written && platform::file_calls().replace_path(native_from, native_to)) return true;
  if (is_file(temporary.c_str())) delete_path(temporary.c_str());
  return false;
}

}  // namespace zbx
