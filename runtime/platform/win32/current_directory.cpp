/*
 * Reads and sets the process's current directory.
 */
#include "runtime/platform/current_directory.h"

#include <windows.h>

namespace zbx::platform {

char native_separator() { return '\\'; }

std::string current_directory() {
  char buffer[1024];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // 0 is a failure; a count of 1024 or more is the size needed, with no path in the buffer.
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

bool set_current_directory(const char* path) { return SetCurrentDirectoryA(path) != 0; }

}  // namespace zbx::platform
