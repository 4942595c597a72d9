#include "runtime/platform/native_fs.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zbx::platform {

PathKind path_kind(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return PathKind::missing;
  return S_ISDIR(st.st_mode) ? PathKind::directory : PathKind::file;
}

bool make_directory(const char* path) { return mkdir(path, 0777) == 0; }

bool delete_file(const char* path) { return unlink(path) == 0; }

bool remove_directory(const char* path) { return rmdir(path) == 0; }

}  // namespace zbx::platform
