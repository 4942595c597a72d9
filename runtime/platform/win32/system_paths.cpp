#include "runtime/platform/system_paths.h"

#include <windows.h>

namespace zbx::platform {

char native_separator() { return '\\'; }

std::string temp_folder() {
  char buffer[1024];
  DWORD n = GetTempPathA(sizeof buffer, buffer);
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

std::string executable_path() {
  char buffer[1024];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

std::string current_directory() {
  char buffer[1024];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

bool set_current_directory(const char* path) { return SetCurrentDirectoryA(path) != 0; }

}  // namespace zbx::platform
