#include "runtime/files/native_path.h"

#include <cstring>
#include <string>

#include "runtime/platform/native_fs.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

bool native_path(const char* path, char (&out)[kNativePathSize]) noexcept {
  out[0] = 0;
  if (path == nullptr) return false;
  const void* end = std::memchr(path, 0, kNativePathSize);
  if (end == nullptr) return false;  // 1024 bytes or more: no such path
  std::size_t n = static_cast<const char*>(end) - path;
  const char separator = platform::native_separator();
  for (std::size_t i = 0; i < n; ++i) out[i] = path[i] == '/' ? separator : path[i];
  out[n] = 0;
  return true;
}

bool is_memory_path(const char* path) noexcept {
  return path != nullptr && std::strncmp(path, "mem://", 6) == 0;
}

bool is_file(const char* path) {
  char native[kNativePathSize];
  return native_path(path, native) && platform::path_kind(native) == platform::PathKind::file;
}

bool is_directory(const char* path) {
  char native[kNativePathSize];
  return native_path(path, native) && platform::path_kind(native) == platform::PathKind::directory;
}

bool make_directory(const char* path) {
  char native[kNativePathSize];
  return native_path(path, native) && native[0] != 0 && platform::make_directory(native);
}

bool make_private_directory(const char* path) {
  char native[kNativePathSize];
  return native_path(path, native) && native[0] != 0 && platform::make_private_directory(native);
}

int delete_path(const char* path) {
  char native[kNativePathSize];
  if (!native_path(path, native) || native[0] == 0) return -1;
  switch (platform::path_kind(native)) {
    case platform::PathKind::missing:
      return -1;
    case platform::PathKind::file:
      return platform::delete_file(native) ? 1 : 0;
    case platform::PathKind::directory:
      break;
  }
  // A directory cannot go while it is the current one: step out to its parent.
  if (platform::current_directory() == native) {
    std::string parent = std::string(native) + platform::native_separator() + "..";
    platform::set_current_directory(parent.c_str());
  }
  return platform::remove_directory_while_open(native);
}

}  // namespace zbx
