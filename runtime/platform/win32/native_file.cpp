#include "runtime/platform/native_file.h"

#include <windows.h>

namespace zbx::platform {

NativeHandle open_append_exclusive(const char* path) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  SetFilePointer(h, 0, nullptr, FILE_END);
  return h;
}

bool write_bytes(NativeHandle handle, const void* src, std::uint32_t n) {
  DWORD written = 0;
  return WriteFile(static_cast<HANDLE>(handle), src, n, &written, nullptr) != 0 && written == n;
}

void close_handle(NativeHandle handle) {
  if (handle != nullptr) CloseHandle(static_cast<HANDLE>(handle));
}

}  // namespace zbx::platform
