#include "runtime/files/rt_file.h"

#include <cstring>

#include "runtime/files/mem_file.h"
#include "runtime/files/native_path.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/native_file.h"

namespace zbx {

namespace {

constexpr std::int32_t kLineChunk = 64;
constexpr std::int32_t kLinePiece = 1024;

}  // namespace

// --- opening and closing -------------------------------------------------------

bool RtFile::open_read(const char* path) {
  close();
  if (path == nullptr || path[0] == 0) return false;
  if (is_memory_path(path)) {
    std::int64_t named_size = 0;
    std::shared_ptr<const MemBlock> found = find_mem_block(path, &named_size);
    if (found == nullptr) return false;  // not a block the runtime holds
    memory = found->data();
    size = named_size;
    block = std::move(found);
    return true;
  }
  char native[kNativePathSize];
  if (!native_path(path, native)) return false;
  handle = platform::file_calls().open_read_exclusive(native);
  if (handle == nullptr) return false;
  std::int64_t n = platform::file_calls().handle_file_size(handle);
  size = n < 0 ? 0 : n;
  may_read_ahead = platform::file_calls().handle_is_disk_file(handle);  // never a device or pipe
  in_step = true;
  return true;
}

bool RtFile::open_read_shared(const char* path) {
  close();
  if (path == nullptr || path[0] == 0 || is_memory_path(path)) return false;
  char native[kNativePathSize];
  if (!native_path(path, native)) return false;
  handle = platform::open_read_shared(native);
  if (handle == nullptr) return false;
  std::int64_t n = platform::file_calls().handle_file_size(handle);
  size = n < 0 ? 0 : n;
  return true;
}

bool RtFile::open_native(const char* path, OpenCall open, bool delete_first) {
  close();
  if (path == nullptr || is_memory_path(path)) return false;
  char native[kNativePathSize];
  if (!native_path(path, native) || native[0] == 0) return false;
  if (delete_first) delete_path(path);  // a pipe or device stays and is opened as it is
  handle = (platform::file_calls().*open)(native);
  return handle != nullptr;
}

bool RtFile::open_write(const char* path) {
  return open_native(path, &platform::FileCalls::create_always_exclusive, true);
}

bool RtFile::open_append(const char* path) {
  return open_native(path, &platform::FileCalls::open_append_exclusive, false);
}

bool RtFile::open_write_own(const char* path) {
  return open_native(path, &platform::FileCalls::create_always_own, true);
}

bool RtFile::open_append_own(const char* path) {
  return open_native(path, &platform::FileCalls::open_append_own, false);
}

void RtFile::close() noexcept {
  platform::file_calls().close_handle(handle);
  handle = nullptr;
  memory = nullptr;
  size = 0;
  position = 0;
  block.reset();
  ahead.reset();
  may_read_ahead = false;
  in_step = false;
}

// --- reading ahead ----------------------------------------------------------------

void RtFile::settle() noexcept {
  if (ahead == nullptr) return;
  if (ahead->offset != ahead->length &&
      !platform::file_calls().seek_absolute(handle, ahead->start + ahead->offset))
    in_step = false;
  ahead->start += ahead->offset;
  ahead->length = 0;
  ahead->offset = 0;
}

ReadAhead& RtFile::block_at_position() {
  if (ahead == nullptr) ahead.reset(new ReadAhead);
  if (ahead->length == 0) {  // empty: it starts where the reads are (in step, the system pointer too)
    ahead->start = position;
    ahead->offset = 0;
  }
  return *ahead;
}

std::int64_t RtFile::refill(std::int32_t n) {
  ReadAhead& a = *ahead;
  std::int32_t held = a.length - a.offset;
  if (a.offset + n > ReadAhead::kSize) {  // no room behind: the held bytes move to the front
    std::memmove(a.bytes, a.bytes + a.offset, static_cast<std::size_t>(held));
    a.start += a.offset;
    a.offset = 0;
    a.length = held;
  }
  std::int64_t got = platform::file_calls().read_bytes(
      handle, a.bytes + a.length, static_cast<std::uint32_t>(ReadAhead::kSize - a.length));
  if (got > 0) a.length += static_cast<std::int32_t>(got);
  return got;
}

// In step, n <= kReadAheadMost: what read does, from the block.
bool RtFile::read_ahead(void* dst, std::int32_t n) {
  ReadAhead& a = block_at_position();
  position += n;  // moved first, as a read without the block moves it
  if (a.length - a.offset < n && refill(n) < 0) {
    settle();  // the failed read moved nothing: the system pointer stays where the reads reached
    in_step = false;
    return false;
  }
  std::int32_t count = a.length - a.offset < n ? a.length - a.offset : n;
  std::memcpy(dst, a.bytes + a.offset, static_cast<std::size_t>(count));
  a.offset += count;
  if (count == n) return true;
  // The end of the file: the system pointer after what was there, position n on.
  settle();
  in_step = false;
  return false;
}

// In step, n <= kReadAheadMost: what read_up_to does, from the block.
std::int64_t RtFile::read_ahead_up_to(void* dst, std::int32_t n) {
  ReadAhead& a = block_at_position();
  if (a.length - a.offset < n && refill(n) < 0) {
    settle();
    return 0;  // nothing moved
  }
  std::int32_t count = a.length - a.offset < n ? a.length - a.offset : n;
  if (count <= 0) return 0;
  std::memcpy(dst, a.bytes + a.offset, static_cast<std::size_t>(count));
  a.offset += count;
  position += count;
  return count;
}

// --- reading and writing ---------------------------------------------------------

bool RtFile::read_slow(void* dst, std::int32_t n) {
  if (n < 0) return false;  // a count is never negative
  if (handle != nullptr) {
    if (reads_ahead(n)) return read_ahead(dst, n);
    settle();
    position += n;  // moved first: a failed read still advances it
    bool whole = platform::file_calls().read_bytes(handle, dst, static_cast<std::uint32_t>(n)) == n;
    if (!whole) in_step = false;
    return whole;
  }
  if (memory == nullptr) return false;
  // A failed seek may have stored a position outside the block.
  if (position < 0 || position > size) return false;
  std::int64_t count = n;
  if (position + count > size) count = size - position;  // cut at the end, still a success
  std::memcpy(dst, memory + position, static_cast<std::size_t>(count));
  position += count;
  return true;
}

std::int64_t RtFile::read_up_to(void* dst, std::int32_t n) {
  if (n <= 0) return 0;
  if (handle != nullptr) {
    if (reads_ahead(n)) return read_ahead_up_to(dst, n);
    settle();
    std::int64_t got = platform::file_calls().read_bytes(handle, dst, static_cast<std::uint32_t>(n));
    if (got <= 0) return 0;
    position += got;
    return got;
  }
  if (memory == nullptr || position < 0 || position >= size) return 0;
  std::int64_t count = n;
  if (position + count > size) count = size - position;
  std::memcpy(dst, memory + position, static_cast<std::size_t>(count));
  position += count;
  return count;
}

bool RtFile::write(const void* src, std::int32_t n) {
  if (handle == nullptr || n < 0) return false;
  settle();
  in_step = false;  // the system pointer moves, position does not
  return platform::file_calls().write_bytes(handle, src, static_cast<std::uint32_t>(n));
}

// --- position ---------------------------------------------------------------

bool RtFile::seek(std::int64_t offset, int origin) {
  if (!is_open()) return false;
  std::int64_t base = origin == 1 ? position : origin == 2 ? size : 0;
  // Wrapping arithmetic: a hostile offset must not be undefined behaviour.
  position = static_cast<std::int64_t>(static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(offset));
  if (handle == nullptr) return position >= 0 && position <= size;
  if (ahead != nullptr && ahead->length > 0 && in_step && position >= ahead->start &&
      position <= ahead->start + ahead->length) {
    ahead->offset = static_cast<std::int32_t>(position - ahead->start);  // inside the block: no system seek
    return true;
  }
  settle();  // a failed seek leaves the system pointer where the reads reached
  in_step = platform::file_calls().seek_absolute(handle, position);
  return in_step;
}

std::int64_t RtFile::file_size() const {
  if (handle != nullptr) {
    std::int64_t n = platform::file_calls().handle_file_size(handle);
    return n < 0 ? 0 : n;
  }
  return memory != nullptr ? size : 0;
}

// --- lines ------------------------------------------------------------------

// In step: what the chunk loop below does, with the chunks taken straight
// from the block (the same refills, the same bytes, the same position).
bool RtFile::read_line_ahead(char* dst) {
  ReadAhead& a = block_at_position();
  std::int32_t end = kLinePiece;
  for (std::int32_t offset = 0; offset < kLinePiece; offset += kLineChunk) {
    std::int32_t got = 0;
    if (a.length - a.offset >= kLineChunk || refill(kLineChunk) >= 0) {
      got = a.length - a.offset < kLineChunk ? a.length - a.offset : kLineChunk;
    } else {
      settle();  // the chunk's read failed: nothing delivered
    }
    if (got <= 0) {
      if (offset == 0) {
        std::memset(dst, 0, kLinePiece);
        return false;
      }
      end = offset;
      break;
    }
    const unsigned char* chunk = a.bytes + a.offset;
    const void* feed = std::memchr(chunk, '\n', static_cast<std::size_t>(got));
    if (feed != nullptr) {
      std::int32_t i = static_cast<std::int32_t>(static_cast<const unsigned char*>(feed) - chunk);
      std::memcpy(dst + offset, chunk, static_cast<std::size_t>(i));
      a.offset += i + 1;
      position += i + 1;
      end = offset + i;
      break;
    }
    std::memcpy(dst + offset, chunk, static_cast<std::size_t>(got));
    a.offset += got;
    position += got;
    if (got < kLineChunk) {
      end = offset + got;
      break;
    }
  }
  if (end < kLinePiece && end > 0 && dst[end - 1] == '\r') --end;
  std::memset(dst + end, 0, static_cast<std::size_t>(kLinePiece + 1 - end));
  return true;
}

bool RtFile::read_text_line(char* dst) {
  if (handle != nullptr && reads_ahead(kLineChunk)) return read_line_ahead(dst);
  std::memset(dst, 0, kLinePiece);
  std::int32_t end = kLinePiece;  // a full piece without a line feed unless found below
  for (std::int32_t offset = 0; offset < kLinePiece; offset += kLineChunk) {
    std::int64_t got = read_up_to(dst + offset, kLineChunk);
    if (got <= 0) {
      if (offset == 0) return false;  // nothing left: no line
      end = offset;
      break;
    }
    const void* feed = std::memchr(dst + offset, '\n', static_cast<std::size_t>(got));
    if (feed != nullptr) {
      std::int32_t i = static_cast<std::int32_t>(static_cast<const char*>(feed) - (dst + offset));
      seek(i + 1 - got, 1);  // give back what was read beyond the line feed
      end = offset + i;
      break;
    }
    if (got < kLineChunk) {  // the data ends inside this chunk
      end = offset + static_cast<std::int32_t>(got);
      break;
    }
  }
  if (end < kLinePiece && end > 0 && dst[end - 1] == '\r')
    --end;  // also when the CR closed the previous chunk
  std::memset(dst + end, 0, static_cast<std::size_t>(kLinePiece + 1 - end));
  return true;
}

}  // namespace zbx
