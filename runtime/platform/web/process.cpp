// The browser: a page starts no other programs and has no shell to open
// documents with, so every start fails the way a missing program does.
#include "runtime/platform/process.h"

namespace zbx::platform {

ProcessHandle start_process(char*, WindowShow) { return nullptr; }

std::uint32_t wait_process(ProcessHandle) { return 0; }

void close_process(ProcessHandle) {}

void activate_window(WindowHandle) {}

bool shell_open(const char*) { return false; }

}  // namespace zbx::platform
