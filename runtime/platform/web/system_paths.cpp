// The browser: Emscripten's in-memory file system has one user and no other
// process, so the shared /tmp is private to the program and is the temporary
// folder as it stands.
#include "runtime/platform/system_paths.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace zbx::platform {

char native_separator() { return '/'; }

std::string temp_folder() { return "/tmp/"; }

// A page has no executable file; the program's files live at the root, where
// the preloaded Media folder is mounted.
std::string executable_path() { return "/"; }

std::string current_directory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return std::string();
  return buffer;
}

bool set_current_directory(const char* path) { return chdir(path) == 0; }

}  // namespace zbx::platform
