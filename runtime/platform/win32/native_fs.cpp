#include "runtime/platform/native_fs.h"

#include <windows.h>

namespace zbx::platform {

PathKind path_kind(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::directory : PathKind::file;
}

bool make_directory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

bool delete_file(const char* path) { return DeleteFileA(path) != 0; }

bool remove_directory(const char* path) { return RemoveDirectoryA(path) != 0; }

}  // namespace zbx::platform
