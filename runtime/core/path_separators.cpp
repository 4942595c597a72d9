/*
 * Converts and splits paths at their separators by plain character scans, without asking the file
 * system whether a path exists.
 */
#include "runtime/core/path_separators.h"

#include <algorithm>

#include "runtime/platform/current_directory.h"

namespace zbx {

std::string with_forward_slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

int to_forward_slashes(char* text) noexcept {
  if (text == nullptr) return 0;
  int n = 0;
  for (; text[n] != 0; ++n) {
    if (text[n] == '\\') text[n] = '/';
  }
  return n;
}

std::string to_native_separators(std::string path) {
  std::replace(path.begin(), path.end(), '/', platform::native_separator());
  return path;
}

// Writes no terminating zero; a caller that needs a C text adds it after the n bytes.
void copy_with_native_separators(const char* path, std::size_t n, char* out) noexcept {
  const char separator = platform::native_separator();
  for (std::size_t i = 0; i < n; ++i) out[i] = path[i] == '/' ? separator : path[i];
}

// The result points into path, so it lives only as long as that text; path must not be null.
const char* last_path_component(const char* path) noexcept {
  const char* component = path;
  for (const char* p = path; *p != 0; ++p) {
    if (is_path_separator(*p)) component = p + 1;
  }
  return component;
}

std::string without_last_component(std::string path) {
  // A trailing separator counts as the last one: "dir/" becomes "dir".
  std::size_t cut = path.find_last_of("/\\");
  if (cut != std::string::npos) path.erase(cut);  // the separator goes too
  return path;
}

}  // namespace zbx
