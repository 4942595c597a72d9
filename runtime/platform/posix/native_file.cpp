#include "runtime/platform/native_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace zbx::platform {

namespace {

NativeHandle to_handle(int fd) { return reinterpret_cast<NativeHandle>(static_cast<std::intptr_t>(fd) + 1); }
int to_fd(NativeHandle handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1); }

// Share mode 0 on Windows: hold an exclusive lock for as long as the file is open.
bool lock_or_close(int fd) {
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  return true;
}

// Opened without blocking (a pipe without its other end would wait for ever);
// later reads and writes block as usual. Any kind of file unless regular_only.
int open_nonblocking(const char* path, int flags, bool regular_only) {
  int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || (regular_only && !S_ISREG(st.st_mode))) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool is_regular(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

NativeHandle create_always(const char* path, bool regular_only) {
  int fd = open_nonblocking(path, O_RDWR | O_CREAT | O_NOFOLLOW, regular_only);
  if (!lock_or_close(fd)) return nullptr;
  // Truncated only once the lock is ours; a pipe or device is written as it is.
  if (is_regular(fd) && ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  return to_handle(fd);
}

NativeHandle open_append(const char* path, int flags, bool regular_only) {
  int fd = open_nonblocking(path, O_WRONLY | O_CREAT | flags, regular_only);
  if (!lock_or_close(fd)) return nullptr;
  lseek(fd, 0, SEEK_END);
  return to_handle(fd);
}

}  // namespace

NativeHandle open_read_exclusive(const char* path) {
  // Windows will not open a directory (or a device) as a file.
  int fd = open_nonblocking(path, O_RDONLY, true);
  return lock_or_close(fd) ? to_handle(fd) : nullptr;
}

NativeHandle open_read_shared(const char* path) {
  int fd = open_nonblocking(path, O_RDONLY, true);
  if (fd < 0) return nullptr;
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  return to_handle(fd);
}

NativeHandle create_always_exclusive(const char* path) { return create_always(path, false); }

NativeHandle open_append_exclusive(const char* path) { return open_append(path, 0, false); }

NativeHandle create_always_own(const char* path) { return create_always(path, true); }

NativeHandle open_append_own(const char* path) { return open_append(path, O_NOFOLLOW, true); }

void close_handle(NativeHandle handle) {
  if (handle != nullptr) close(to_fd(handle));
}

std::int64_t read_bytes(NativeHandle handle, void* dst, std::uint32_t n) {
  char* p = static_cast<char*>(dst);
  std::uint32_t got = 0;
  while (got < n) {  // ReadFile on a disk file delivers all it can
    ssize_t r = read(to_fd(handle), p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::uint32_t>(r);
  }
  return got;
}

bool write_bytes(NativeHandle handle, const void* src, std::uint32_t n) {
  const char* p = static_cast<const char*>(src);
  std::uint32_t left = n;
  while (left > 0) {
    ssize_t written = write(to_fd(handle), p, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    p += written;
    left -= static_cast<std::uint32_t>(written);
  }
  return true;
}

bool seek_absolute(NativeHandle handle, std::int64_t position) {
  if (position < 0) return false;
  return lseek(to_fd(handle), static_cast<off_t>(position), SEEK_SET) != static_cast<off_t>(-1);
}

std::int64_t handle_file_size(NativeHandle handle) {
  struct stat st;
  if (fstat(to_fd(handle), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool handle_is_disk_file(NativeHandle handle) { return is_regular(to_fd(handle)); }

bool handle_last_write_time(NativeHandle handle, std::uint64_t* time_100ns) {
  struct stat st;
  if (fstat(to_fd(handle), &st) != 0) return false;
  const std::int64_t seconds_1601_to_1970 = 11644473600LL;
  std::int64_t seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) + seconds_1601_to_1970;
  if (seconds < 0) return false;
  *time_100ns =
      static_cast<std::uint64_t>(seconds) * 10000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec / 100);
  return true;
}

}  // namespace zbx::platform
