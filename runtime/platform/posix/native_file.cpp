#include "runtime/platform/native_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace zbx::platform {

namespace {

NativeHandle to_handle(int fd) { return reinterpret_cast<NativeHandle>(static_cast<std::intptr_t>(fd) + 1); }
int to_fd(NativeHandle handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1); }

// Share mode 0 on Windows: hold an exclusive lock for as long as the file is open.
NativeHandle locked(int fd) {
  if (fd < 0) return nullptr;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  return to_handle(fd);
}

}  // namespace

NativeHandle open_append_exclusive(const char* path) {
  NativeHandle handle = locked(open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (handle != nullptr) lseek(to_fd(handle), 0, SEEK_END);
  return handle;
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

void close_handle(NativeHandle handle) {
  if (handle != nullptr) close(to_fd(handle));
}

}  // namespace zbx::platform
