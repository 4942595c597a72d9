#include "runtime/platform/native_fs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace zbx::platform {

PathKind path_kind(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return PathKind::missing;
  return S_ISDIR(st.st_mode) ? PathKind::directory : PathKind::file;
}

bool make_directory(const char* path) { return mkdir(path, 0777) == 0; }

bool delete_file(const char* path) {
  // Windows refuses to delete a file opened without sharing; the runtime's
  // exclusive opens hold a lock, so a held lock refuses the deletion here too.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd >= 0) {
    struct stat st;
    bool held = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    if (held) return false;
  }
  return unlink(path) == 0;
}

bool remove_directory(const char* path) { return rmdir(path) == 0; }

int remove_directory_while_open(const char* path) {
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  rmdir(path);  // a non-empty directory stays; the result is still the close's
  close(fd);
  return 1;
}

bool move_path(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool replace_path(const char* from, const char* to) { return std::rename(from, to) == 0; }

}  // namespace zbx::platform
