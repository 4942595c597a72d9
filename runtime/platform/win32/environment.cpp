#include "runtime/platform/environment.h"

#include <windows.h>

#include <cstdlib>

namespace zbx::platform {

bool get_variable(const char* name, std::string& value) {
  const char* found = std::getenv(name);
  if (found == nullptr) return false;
  value = found;
  return true;
}

std::vector<std::string> environment_entries() {
  std::vector<std::string> entries;
  char* block = GetEnvironmentStringsA();
  if (block == nullptr) return entries;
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
