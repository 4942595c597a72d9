/*
 * Lists the process's environment and sets variables in it.
 */
#include "runtime/platform/environment.h"

#include <windows.h>

namespace zbx::platform {

std::vector<std::string> environment_entries() {
  std::vector<std::string> entries;
  char* block = GetEnvironmentStringsA();
  if (block == nullptr) return entries;
  // The block is a run of terminated strings closed by an empty one: "A=1" moves entry on by 4,
  // its terminator included.
  for (const char* entry = block; *entry != 0;) {
    std::string text(entry);
    entry += text.size() + 1;
    entries.push_back(std::move(text));
  }
  FreeEnvironmentStringsA(block);
  return entries;
}

int put_variable(const char* assignment, int /*name_length: _putenv finds it itself*/) {
  return _putenv(assignment) == 0 ? 0 : -1;
}

}  // namespace zbx::platform
