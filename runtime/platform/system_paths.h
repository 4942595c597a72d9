// Folders and paths the system reports. Results use the native separator.
#pragma once

#include <string>

namespace zbx::platform {

// The native path separator: '\\' on win32, '/' on posix.
char native_separator();

// The temporary folder as the system reports it (posix: $TMPDIR when it is a
// directory, else the private per-user folder /tmp/zembrix-<uid>); empty on failure.
std::string temp_folder();

// The full path of the running executable; empty on failure.
std::string executable_path();

// The current directory; empty on failure.
std::string current_directory();

// Make path (native form) the current directory; true on success.
bool set_current_directory(const char* path);

}  // namespace zbx::platform
