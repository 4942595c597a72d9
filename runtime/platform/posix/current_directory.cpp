/*
 * Wraps getcwd and chdir; an empty string means the folder could not be read or exceeds the
 * buffer.
 */
#include "runtime/platform/current_directory.h"

#include <unistd.h>

#include <climits>

namespace zbx::platform {

char native_separator() { return '/'; }

std::string current_directory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return std::string();
  return buffer;
}

bool set_current_directory(const char* path) { return chdir(path) == 0; }

}  // namespace zbx::platform
