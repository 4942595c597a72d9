// RtFile: one file of the file access layer, a native file or a read-only
// memory block named "mem://" (a MemFile, see mem_file.h).
//
// The layer raises no runtime errors: every operation answers with a result
// that the caller turns into an error code or ignores.
//
//   RtFile f;
//   if (f.open_read("Media/level.txt")) {
//     char line[1025];
//     while (f.read_text_line(line)) use(line);
//   }                                   // closed when it goes out of scope
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "runtime/platform/native_handle.h"

namespace zbx {

namespace platform {
struct FileCalls;  // the open calls that open_native chooses from (file_calls.h)
}

class MemBlock;

// Bytes of a native file read ahead of the reads asking for them (see RtFile).
struct ReadAhead {
  static constexpr std::int32_t kSize = 8192;  // the block's bytes
  std::int64_t start = 0;                      // the file offset of bytes[0]
  std::int32_t length = 0;                     // bytes held; the system pointer is at start + length
  std::int32_t offset = 0;     // the next byte to hand out: at start + offset the reads have reached
  unsigned char bytes[kSize];  // the block
};

// Small reads of a native file opened with open_read go through a block of
// 8 KiB read ahead, so reading a file a byte or a line at a time costs one
// system read per block instead of a read (and for lines a seek) each. What
// a program can see stays as without it: position after every read, seek
// and write, the end-of-file answers, the bytes of a file another program is
// still writing (a read beyond the bytes held asks the system again, so it
// sees what has been written by then). The block is used only while the
// system pointer, as it would stand without the block, is at position; a
// failed read, a write or a failed seek sets the system pointer there and
// leaves every later operation to the system calls themselves.
struct RtFile {
  platform::NativeHandle handle = nullptr;  // set while a native file is open
  const unsigned char* memory = nullptr;    // set while a MemFile is open
  std::int64_t size = 0;                    // size at open_read (0 after open_write/open_append)
  std::int64_t position = 0;                // the position as the layer tracks it
  // The open MemFile's block: a file being read keeps it alive even after its
  // maker (the media archive) has let go of it.
  std::shared_ptr<const MemBlock> block;
  // The layer's own: the bytes read ahead (allocated on the first small read),
  // whether the file may be read ahead (a disk file opened by open_read), and
  // whether the system pointer, as it would stand without the block, is at
  // position.
  std::unique_ptr<ReadAhead> ahead;
  bool may_read_ahead = false;
  bool in_step = false;

  constexpr RtFile() noexcept = default;
  RtFile(const RtFile&) = delete;
  RtFile& operator=(const RtFile&) = delete;
  ~RtFile() { close(); }

  // Whether the file is open, natively or in memory.
  bool is_open() const noexcept { return handle != nullptr || memory != nullptr; }

  // Open for reading. Native: an existing file, shared with nobody (a second
  // open of it fails while this one lasts); size = its size, position 0.
  // Memory path: the living block it names (a name the runtime never handed
  // out, or one whose block is gone, fails like a missing file). "" fails.
  // On failure the file is closed with size and position 0.
  bool open_read(const char* path);
  // A native file as open_read, but shared with other readers (never with a
  // writer): for a file that several copies of a program read at once, the
  // media archive. A memory path fails.
  bool open_read_shared(const char* path);
  // delete_path(path) first (an existing file or empty directory goes), then
  // create it empty, shared with nobody. size and position 0 either way.
  // A memory path fails. posix: a named pipe or a device is neither deleted
  // nor emptied but opened as it is; no open ever blocks.
  bool open_write(const char* path);
  // Open for writing, created if missing, system pointer at the end; size and
  // position read 0. A memory path fails.
  bool open_append(const char* path);
  // The runtime's own files (trace log, unpacked archive entries): as
  // open_write and open_append, but only a regular file is opened and a link
  // is never followed (posix), so nobody can point them elsewhere.
  bool open_write_own(const char* path);
  bool open_append_own(const char* path);

  // Read exactly n bytes. Native: position += n before the system read, so a
  // failed read still moves it. Memory: n is cut at the block's end; succeeds
  // with fewer (or no) bytes there, fails when position is past the end.
  bool read(void* dst, std::int32_t n) {
    if (ahead != nullptr && in_step && n >= 0 && n <= ahead->length - ahead->offset) {  // held: no call
      std::memcpy(dst, ahead->bytes + ahead->offset, static_cast<std::size_t>(n));
      ahead->offset += n;
      position += n;
      return true;
    }
    return read_slow(dst, n);
  }
  // Read up to n bytes (fewer only at the end): the count delivered, 0 at
  // the end or on a failed read; position grows by that count.
  std::int64_t read_up_to(void* dst, std::int32_t n);
  // Native only: all n bytes written. Never moves position or size.
  bool write(const void* src, std::int32_t n);
  // origin 1 = from position, 2 = from size, else from the start. The target
  // is stored first, even when out of range; a memory file succeeds only for
  // 0 <= target <= size, a native one when the system accepts it.
  bool seek(std::int64_t offset, int origin);
  // Native: the system's current size (0 when the query fails); memory: size; closed: 0.
  std::int64_t file_size() const;
  // Close any handle, forget any block; all fields cleared. Safe when closed.
  void close() noexcept;
  // The next line into dst (at least 1025 bytes): read in 64-byte chunks,
  // position left just after the line feed, CR before it dropped, at most 1024
  // bytes per call (a longer line arrives in pieces). False when no byte is left.
  bool read_text_line(char* dst);

 private:
  // Reads of up to this many bytes go through the block.
  static constexpr std::int32_t kReadAheadMost = 1024;
  bool reads_ahead(std::int32_t n) const noexcept { return may_read_ahead && in_step && n <= kReadAheadMost; }
  // The bytes held run out before n more: keep the rest, fill the block
  // behind them; the system read's result.
  std::int64_t refill(std::int32_t n);
  // The block, made on first use; an empty one starts at position.
  ReadAhead& block_at_position();
  // Give the system pointer back its place without the block, and drop the block.
  void settle() noexcept;
  bool read_ahead(void* dst, std::int32_t n);
  bool read_slow(void* dst, std::int32_t n);
  bool read_line_ahead(char* dst);
  std::int64_t read_ahead_up_to(void* dst, std::int32_t n);
  // One of the file call table's opens, after the checks every open makes.
  using OpenCall = platform::NativeHandle (*platform::FileCalls::*)(const char*);
  bool open_native(const char* path, OpenCall open, bool delete_first);
};

}  // namespace zbx
