/*
 * Asks Windows for the temporary folder and the running program's own path, giving empty text when
 * a call fails.
 */
#include "runtime/platform/system_paths.h"

#include <windows.h>

namespace zbx::platform {

std::string temp_folder() {
  char buffer[1024];
  DWORD n = GetTempPathA(sizeof buffer, buffer);
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

std::string executable_path() {
  char buffer[1024];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  // A path that is cut short returns the full buffer size, so equality counts as failure too.
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

}  // namespace zbx::platform
