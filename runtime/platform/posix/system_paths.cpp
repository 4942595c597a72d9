#include "runtime/platform/system_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace zbx::platform {

namespace {

bool is_directory(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A shared /tmp must not let another user plant the trace log or the compile
// script, so the fallback is a private folder that this user owns.
std::string private_temp_folder() {
  std::string folder = "/tmp/zembrix-" + std::to_string(static_cast<unsigned long>(getuid()));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0) return std::string();
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return std::string();
  return folder + "/";
}

}  // namespace

std::string temp_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != 0 && is_directory(tmpdir)) {
    std::string folder = tmpdir;
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  return private_temp_folder();
}

std::string executable_path() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace zbx::platform
