#include "runtime/platform/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace zbx::platform {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Create path and any missing parents with mode 0700; existing ones stay as they are.
void make_private_folders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

}  // namespace

std::string documents_folder(WindowHandle /*owner*/) {
  std::string folder = variable("XDG_DOCUMENTS_DIR");
  if (!folder.empty()) return folder;
  std::string home = variable("HOME");
  return home.empty() ? std::string() : home + "/Documents";
}

std::string local_appdata_folder(WindowHandle /*owner*/) {
  std::string folder = variable("XDG_DATA_HOME");
  if (folder.empty()) {
    std::string home = variable("HOME");
    if (home.empty()) return std::string();
    folder = home + "/.local/share";
  }
  make_private_folders(folder);
  return folder;
}

const char* fallback_temp_folder() { return ""; }  // a shared /tmp would let others plant files

}  // namespace zbx::platform
