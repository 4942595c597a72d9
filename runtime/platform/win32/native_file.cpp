/*
 * Opens, reads, writes, seeks and measures Win32 files behind an opaque handle for which null
 * means that no file was opened. The open functions turn the system's failure value into null, and
 * the other calls pass the handle on, so a caller tests it once after opening. Reads and writes
 * share the handle's file position, which a seek sets and an append open leaves at the end.
 */
#include "runtime/platform/native_file.h"

#include <windows.h>

namespace zbx::platform {

namespace {

// CreateFile fails with INVALID_HANDLE_VALUE, which is -1, so without this step a failed open
// would pass a test for null.
NativeHandle from_win(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }
HANDLE to_win(NativeHandle handle) { return static_cast<HANDLE>(handle); }

}  // namespace

NativeHandle open_read_exclusive(const char* path) {
  return from_win(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

NativeHandle open_read_shared(const char* path) {
  // Other readers may hold the file too, but the open fails while anyone has it open for writing.
  return from_win(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

NativeHandle create_always_exclusive(const char* path) {
  return from_win(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

NativeHandle open_append_exclusive(const char* path) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  // OPEN_ALWAYS starts at position 0, where the first write would overwrite an existing file's
  // beginning.
  SetFilePointer(h, 0, nullptr, FILE_END);
  return h;
}

// The system's temporary folder is the user's own: nothing else to check.
NativeHandle create_always_own(const char* path) { return create_always_exclusive(path); }

NativeHandle open_append_own(const char* path) { return open_append_exclusive(path); }

void close_handle(NativeHandle handle) {
  if (handle != nullptr) CloseHandle(to_win(handle));
}

std::int64_t read_bytes(NativeHandle handle, void* dst, std::uint32_t n) {
  DWORD got = 0;
  // At the end of the file ReadFile succeeds with got at 0, so 0 means the end and -1 a failure.
  if (!ReadFile(to_win(handle), dst, n, &got, nullptr)) return -1;
  return got;
}

bool write_bytes(NativeHandle handle, const void* src, std::uint32_t n) {
  DWORD written = 0;
  return WriteFile(to_win(handle), src, n, &written, nullptr) != 0 && written == n;
}

bool seek_absolute(NativeHandle handle, std::int64_t position) {
  if (position < 0) return false;
  LARGE_INTEGER target;
  target.QuadPart = position;
  return SetFilePointerEx(to_win(handle), target, nullptr, FILE_BEGIN) != 0;
}

std::int64_t handle_file_size(NativeHandle handle) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(to_win(handle), &size)) return -1;
  return size.QuadPart;
}

bool handle_is_disk_file(NativeHandle handle) { return GetFileType(to_win(handle)) == FILE_TYPE_DISK; }

bool handle_last_write_time(NativeHandle handle, std::uint64_t* time_100ns) {
  FILETIME written;
  if (!GetFileTime(to_win(handle), nullptr, nullptr, &written)) return false;
  *time_100ns = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  return true;
}

}  // namespace zbx::platform
