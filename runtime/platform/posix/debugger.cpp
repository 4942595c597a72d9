#include "runtime/platform/debugger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zbx::platform {

bool debugger_attached() {
  // Read afresh on every call: a debugger may attach or detach at any time.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      attached = std::strtol(line + 10, nullptr, 10) != 0;
      break;
    }
  }
  std::fclose(status);
  return attached;
}

void debugger_write(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

}  // namespace zbx::platform
