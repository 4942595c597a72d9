// RtFile: one file of the file access layer, a native file or a read-only
// memory block named "mem://" (a MemFile).
//
// The layer raises no runtime errors: every operation answers with a result
// that the caller turns into an error code or ignores.
#pragma once

#include <cstdint>

#include "runtime/platform/native_handle.h"

namespace zbx {

struct RtFile {
  platform::NativeHandle handle = nullptr;   // set while a native file is open
  const unsigned char* memory = nullptr;     // set while a MemFile is open
  std::int64_t size = 0;                     // size at open_read (0 after open_write/open_append)
  std::int64_t position = 0;                 // the position as the layer tracks it

  constexpr RtFile() noexcept = default;
  RtFile(const RtFile&) = delete;
  RtFile& operator=(const RtFile&) = delete;
  ~RtFile() { close(); }

  bool is_open() const noexcept { return handle != nullptr || memory != nullptr; }

  bool open_read(const char* path);     // exclusive; memory paths open the block they name
  bool open_write(const char* path);    // delete_path first, then create empty
  bool open_append(const char* path);   // created if missing, system pointer at the end
  bool read(void* dst, std::int32_t n); // native: position += n before the system read
  bool write(const void* src, std::int32_t n);  // native only; never moves position
  bool seek(std::int64_t offset, int origin);   // 1 = from position, 2 = from size, else start
  std::int64_t file_size() const;
  void close() noexcept;
  bool read_text_line(char* dst);       // dst holds at least 1025 bytes
};

}  // namespace zbx
