#include "runtime/platform/system_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/platform/native_fs.h"

namespace zbx::platform {

namespace {

bool is_directory(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string user_number() { return std::to_string(static_cast<unsigned long>(getuid())); }

// A shared /tmp must not let another user plant the trace log or the compile
// script, so the folder is one that only this user can use.
std::string per_user_temp_folder() {
  std::string folder = "/tmp/zembrix-" + user_number();
  return make_private_directory(folder.c_str()) ? folder + "/" : std::string();
}

// When the per-user folder cannot be had (another user made it first, or its
// mode lets others in): a fresh folder of this process, made once. Never the
// shared /tmp itself.
std::string process_temp_folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/zembrix-" + user_number() + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) return std::string();
    return std::string(name.data()) + "/";
  }();
  return folder;
}

}  // namespace

std::string temp_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != 0 && is_directory(tmpdir)) {
    std::string folder = tmpdir;
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  std::string folder = per_user_temp_folder();
  return folder.empty() ? process_temp_folder() : folder;
}

std::string executable_path() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace zbx::platform
