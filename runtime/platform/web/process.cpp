// The browser: a page starts no other programs and has no shell to open
// documents with, so every start fails the way a missing program does.
#include "runtime/platform/process.h"

namespace zbx::platform {

ProcessHandle start_process(char*, WindowShow) { return nullptr; }

bool wait_process(ProcessHandle, std::uint32_t& code) {
  code = 0;
  return false;  // nothing ever starts here
}

void close_process(ProcessHandle) {}

void activate_window(WindowHandle) {}

bool shell_open(const char*) { return false; }

}  // namespace zbx::platform
