#include "runtime/platform/native_fs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zbx::platform {

PathKind path_kind(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return PathKind::missing;
  return S_ISDIR(st.st_mode) ? PathKind::directory : PathKind::file;
}

bool make_directory(const char* path) { return mkdir(path, 0777) == 0; }

bool make_private_directory(const char* path) {
  if (mkdir(path, 0700) != 0 && errno != EEXIST) return false;
  // Made just now or found: either way it must be ours alone. Another user
  // may have made it first (in a shared folder) to plant files in it.
  struct stat st;
  return lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool make_new_private_directory(const char* path) { return mkdir(path, 0700) == 0; }

bool path_identity(const char* path, std::uint64_t (&id)[2]) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  id[0] = static_cast<std::uint64_t>(st.st_dev);
  id[1] = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

namespace {

// Windows refuses to delete or replace a file opened without sharing; the
// runtime's exclusive opens hold a lock, so a held lock refuses it here too.
bool held_open(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  bool held = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

}  // namespace

bool delete_file(const char* path) {
  struct stat st;
  if (lstat(path, &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return unlink(path) == 0;  // the link goes, never what it names
  if (!S_ISREG(st.st_mode)) return false;             // a pipe or device is no file to replace
  return !held_open(path) && unlink(path) == 0;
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

bool replace_path(const char* from, const char* to) { return !held_open(to) && std::rename(from, to) == 0; }

}  // namespace zbx::platform
