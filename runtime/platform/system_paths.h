// Folders and paths the system reports. Results use the native separator.
#pragma once

#include <string>

#include "runtime/platform/current_directory.h"

namespace zbx::platform {

// The temporary folder as the system reports it, ending in a separator; empty
// on failure. posix: $TMPDIR when it is a directory, else the per-user folder
// /tmp/zembrix-<uid> when it is this user's alone (see make_private_directory),
// else a fresh folder made with mkdtemp for this process; never the shared /tmp.
std::string temp_folder();

// The full path of the running executable; empty on failure.
std::string executable_path();

}  // namespace zbx::platform
