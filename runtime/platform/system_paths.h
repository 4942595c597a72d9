// Folders and paths the system reports. Results use the native separator.
#pragma once

#include <string>

#include "runtime/platform/current_directory.h"

namespace zbx::platform {

// The temporary folder as the system reports it (posix: $TMPDIR when it is a
// directory, else the private per-user folder /tmp/zembrix-<uid>); empty on failure.
std::string temp_folder();

// The full path of the running executable; empty on failure.
std::string executable_path();

}  // namespace zbx::platform
