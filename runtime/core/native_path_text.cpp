/*
 * Replaces path separators one character for one in a by-value copy, so the length stays and the
 * caller's string is untouched.
 */
#include "runtime/core/native_path_text.h"

#include <algorithm>

#include "runtime/platform/system_paths.h"

namespace zbx {

std::string with_forward_slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string to_native_separators(std::string path) {
  std::replace(path.begin(), path.end(), '/', platform::native_separator());
  return path;
}

}  // namespace zbx
