// The browser: no debugger attaches the way the runtime asks for one (the
// file system has no /proc/self/status, so the POSIX answer is false too);
// answering at once keeps the file reading out of every page.
#include "runtime/platform/debugger.h"

#include <cstdio>

namespace zbx::platform {

bool debugger_attached() { return false; }

void debugger_write(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

}  // namespace zbx::platform
