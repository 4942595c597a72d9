// The browser: Emscripten's in-memory file system has one user and no other
// process, so the shared /tmp is private to the program and is the temporary
// folder as it stands.
#include "runtime/platform/system_paths.h"

#include <string>

namespace zbx::platform {

std::string temp_folder() { return "/tmp/"; }

// A page has no executable file; the program's files live at the root, where
// the preloaded Media folder is mounted.
std::string executable_path() { return "/"; }

}  // namespace zbx::platform
