// The current directory and the native path separator.
#pragma once

#include <string>

namespace zbx::platform {

// The native path separator: '\\' on win32, '/' on posix.
char native_separator();

// The current directory; empty on failure.
std::string current_directory();

// Make path (native form) the current directory; true on success.
bool set_current_directory(const char* path);

}  // namespace zbx::platform
