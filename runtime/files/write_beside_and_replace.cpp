/*
 * Replaces a file as a whole: the new contents go to a neighbour named path plus kBesideSuffix,
 * which takes the target's place only after the callback reports success.
 */
#include "runtime/files/write_beside_and_replace.h"

#include <string>

#include "runtime/files/native_path.h"
#include "runtime/platform/file_calls.h"

namespace zbx {

bool write_beside_and_replace(const char* path, const std::function<bool(RtFile&)>& write) {
  if (path == nullptr || path[0] == 0 || is_memory_path(path)) return false;
  const std::string beside = std::string(path) + kBesideSuffix;
  char native_beside[kNativePathSize];
  char native_target[kNativePathSize];
  // Checked before opening anything, since the suffix can push a fitting path over the limit.
  if (!native_path(beside.c_str(), native_beside) || !native_path(path, native_target)) return false;
  RtFile file;
  if (!file.open_write_own(beside.c_str())) return false;
  bool written = write(file);
  // Windows can refuse to move or delete a file that is still open.
  file.close();
  if (written && platform::file_calls().replace_path(native_beside, native_target)) return true;
  delete_path(beside.c_str());  // the old file stays as it was
  return false;
}

bool replace_file_contents(const char* path, const void* bytes, std::int32_t n) {
  if (n < 0) return false;
  return write_beside_and_replace(path, [bytes, n](RtFile& file) { return n == 0 || file.write(bytes, n); });
}

}  // namespace zbx
