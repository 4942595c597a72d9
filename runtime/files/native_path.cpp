/*
 * Converts runtime paths to native form and passes them to the platform layer to query, create or
 * remove what they name. The file system operations each convert into a stack buffer through
 * native_path first, so a null or overlong path stops there. An empty path converts successfully,
 * so creating, identifying and deleting refuse it separately.
 */
#include "runtime/files/native_path.h"

#include <cstring>
#include <string>

#include "runtime/core/path_separators.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/native_fs.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

bool native_path(const char* path, char (&out)[kNativePathSize]) noexcept {
  out[0] = 0;
  if (path == nullptr) return false;
  // The search ends at the first zero byte, so a short path is not read past its terminator. With
  // 1023 characters the zero is at index 1023 and fits; with 1024 none is found.
  const void* end = std::memchr(path, 0, kNativePathSize);
  if (end == nullptr) return false;  // 1024 bytes or more: no such path
  std::size_t n = static_cast<const char*>(end) - path;
  copy_with_native_separators(path, n, out);
  out[n] = 0;
  return true;
}

bool is_memory_path(const char* path) noexcept {
  return path != nullptr && std::strncmp(path, "mem://", 6) == 0;
}

bool is_file(const char* path) {
  char native[kNativePathSize];
  return native_path(path, native) && platform::file_calls().path_kind(native) == platform::PathKind::file;
}

bool is_directory(const char* path) {
  char native[kNativePathSize];
  return native_path(path, native) &&
         platform::file_calls().path_kind(native) == platform::PathKind::directory;
}

bool path_identity(const char* path, std::uint64_t (&id)[2]) {
  char native[kNativePathSize];
  return native_path(path, native) && native[0] != 0 && platform::path_identity(native, id);
}

bool make_directory(const char* path) {
  char native[kNativePathSize];
  return native_path(path, native) && native[0] != 0 && platform::file_calls().make_directory(native);
}

bool make_private_directory(const char* path) {
  char native[kNativePathSize];
  return native_path(path, native) && native[0] != 0 && platform::file_calls().make_private_directory(native);
}

int delete_path(const char* path) {
  char native[kNativePathSize];
  // Null, overlong and empty paths count as missing, hence -1 and not 0.
  if (!native_path(path, native) || native[0] == 0) return -1;
  switch (platform::file_calls().path_kind(native)) {
    case platform::PathKind::missing: return -1;
    case platform::PathKind::file: return platform::file_calls().delete_file(native) ? 1 : 0;
    case platform::PathKind::directory: break;
  }
  // A directory cannot go while it is the current one: step out to its parent.
  if (platform::file_calls().current_directory() == native) {
    // For "a/b" on posix this gives "a/b/.."; the longer text might not fit a kNativePathSize
    // buffer, so it is a std::string.
    std::string parent = std::string(native) + platform::native_separator() + "..";
    platform::file_calls().set_current_directory(parent.c_str());
  }
  return platform::file_calls().remove_directory_while_open(native);
}

}  // namespace zbx
