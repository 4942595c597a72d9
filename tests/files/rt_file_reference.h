// Native file reads as they were before the read-ahead block: every read,
// line chunk and seek a system call of its own. The differential test and
// fuzzer run the same operations on this and on RtFile over two files of
// the same bytes, and want the same results, positions, bytes and lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/file_calls.h"

namespace zbx::test {

// Holds a file as a handle, a size and a hand-kept position, and drives it in step with RtFile
// from a byte script. file_reads_disagreement decodes one operation at a time, applies it to both
// objects and compares results, counts, positions, sizes and buffers before the next, then the
// contents of both files once they are closed. position and the system's own file pointer are
// separate: a read that falls short, a write or a refused seek leaves them apart, and a successful
// seek brings them together again.
struct ReferenceNativeFile {
  platform::NativeHandle handle = nullptr;
  std::int64_t size = 0;
  std::int64_t position = 0;

  ReferenceNativeFile() = default;
  ReferenceNativeFile(const ReferenceNativeFile&) = delete;
  ReferenceNativeFile& operator=(const ReferenceNativeFile&) = delete;
  ~ReferenceNativeFile() { close(); }

  void close() {
    platform::file_calls().close_handle(handle);
    handle = nullptr;
    size = position = 0;
  }
  bool open_read(const char* path) {
    close();
    char native[kNativePathSize];
    if (!native_path(path, native)) return false;
    handle = platform::file_calls().open_read_exclusive(native);
    if (handle == nullptr) return false;
    std::int64_t n = platform::file_calls().handle_file_size(handle);
    // A snapshot taken at open: bytes appended later do not change it, so seeks with origin 2 keep
    // counting from the old end. A failed size query counts as 0 and the open still succeeds.
    size = n < 0 ? 0 : n;
    return true;
  }
  bool open_write(const char* path) {
    close();
    char native[kNativePathSize];
    if (!native_path(path, native)) return false;
    // Takes the path as given, not the converted one, and its result is ignored: the create below
    // decides. size stays 0 after close(), even once bytes are written.
    delete_path(path);
    handle = platform::file_calls().create_always_exclusive(native);
    return handle != nullptr;
  }
  bool read(void* dst, std::int32_t n) {
    if (n < 0 || handle == nullptr) return false;
    // Moves by the whole count before the outcome is known: 4 bytes asked at the end of a 5-byte
    // file return false and leave position at 9.
    position += n;
    return platform::file_calls().read_bytes(handle, dst, static_cast<std::uint32_t>(n)) == n;
  }
  // Unlike read(), moves position only by what arrived; the end of the file and a failed read both
  // give 0.
  std::int64_t read_up_to(void* dst, std::int32_t n) {
    if (n <= 0 || handle == nullptr) return 0;
    std::int64_t got = platform::file_calls().read_bytes(handle, dst, static_cast<std::uint32_t>(n));
    if (got <= 0) return 0;
    position += got;
    return got;
  }
  // Writes at the system's pointer and leaves position as it was.
  bool write(const void* src, std::int32_t n) {
    if (handle == nullptr || n < 0) return false;
    return platform::file_calls().write_bytes(handle, src, static_cast<std::uint32_t>(n));
  }
  bool seek(std::int64_t offset, int origin) {
    if (handle == nullptr) return false;
    // Origin 1 counts from position, not from the system's pointer: with position 9 and the
    // pointer at 5, an offset of -1 goes to 8.
    std::int64_t base = origin == 1 ? position : origin == 2 ? size : 0;
    // Added as unsigned so that an extreme offset wraps instead of overflowing a signed value. The
    // result is stored before the system is asked, so a refused seek to -3 still leaves position
    // at -3.
    position =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(offset));
    return platform::file_calls().seek_absolute(handle, position);
  }
  std::int64_t file_size() const {
    if (handle == nullptr) return 0;
    std::int64_t n = platform::file_calls().handle_file_size(handle);
    return n < 0 ? 0 : n;
  }
  // dst needs 1025 bytes: up to 1024 of text and a closing zero. False comes only when the very
  // first chunk brings nothing.
  bool read_text_line(char* dst) {
    const std::int32_t kLineChunk = 64, kLinePiece = 1024;
    std::memset(dst, 0, kLinePiece);
    std::int32_t end = kLinePiece;
    for (std::int32_t offset = 0; offset < kLinePiece; offset += kLineChunk) {
      std::int64_t got = read_up_to(dst + offset, kLineChunk);
      if (got <= 0) {
        if (offset == 0) return false;
        end = offset;
        break;
      }
      const void* feed = std::memchr(dst + offset, '\n', static_cast<std::size_t>(got));
      if (feed != nullptr) {
        std::int32_t i = static_cast<std::int32_t>(static_cast<const char*>(feed) - (dst + offset));
        // Gives back what was read beyond the line feed: with 64 bytes read and the feed at index
        // 10, the seek is -53 and the next read starts at byte 11 of the chunk.
        seek(i + 1 - got, 1);
        end = offset + i;
        break;
      }
      // A short chunk ends the line without asking again, so a line still being written comes out
      // in pieces.
      if (got < kLineChunk) {
        end = offset + static_cast<std::int32_t>(got);
        break;
      }
    }
    // A full piece of 1024 keeps a CR in its last place, even when the line feed comes next; that
    // feed then gives an empty line.
    if (end < kLinePiece && end > 0 && dst[end - 1] == '\r') --end;
    // Also wipes the bytes that were read after the line feed, so the buffers compare equal over
    // their whole length.
    std::memset(dst + end, 0, static_cast<std::size_t>(kLinePiece + 1 - end));
    return true;
  }
};

// Appends bytes to a file another "program" is reading (POSIX only: Windows
// shares an open file with nobody). False when it cannot.
inline bool append_behind_the_reader(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed after a short write too.
  return std::fclose(f) == 0 && ok;
}

// Runs a script of reads, line reads, seeks, writes, size queries and (when
// others_may_write) appends by another writer on RtFile over path_a and on
// the reference over path_b, both files first holding the same bytes drawn
// from the script. Empty when every answer agreed, else the first difference.
inline std::string file_reads_disagreement(const std::uint8_t* data, std::size_t size,
                                           const std::string& path_a, const std::string& path_b,
                                           bool others_may_write) {
  std::size_t at = 0;
  // Past the end of the script this gives zeros, so an operation begun by the last byte still gets
  // its operands.
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  auto next16 = [&]() -> std::int32_t { return next() | (next() << 8); };
  // The file: runs of bytes with line feeds, CRs and zero bytes among them.
  auto some_bytes = [&](std::int32_t n) {
    std::string bytes;
    std::uint8_t kind = next();
    for (std::int32_t i = 0; i < n; ++i) {
      std::uint32_t r = (static_cast<std::uint32_t>(i) * 2654435761u) ^ kind;
      // kind sets how dense the special bytes are: modulus 3 gives nothing but feeds, CRs and
      // zeros, 40 gives short lines, and 300 gives long ones.
      int pick = static_cast<int>((r >> 7) % (kind % 4 == 0 ? 3 : kind % 4 == 1 ? 40 : 300));
      bytes += pick == 0 ? '\n' : pick == 1 ? '\r' : pick == 2 ? '\0' : static_cast<char>('a' + r % 26);
    }
    return bytes;
  };
  const bool write_mode = next() % 8 == 0;
  std::string initial = some_bytes(next16() % 12000);
  ReferenceNativeFile ref;
  RtFile file;
  if (write_mode) {
    if (!file.open_write(path_a.c_str()) || !ref.open_write(path_b.c_str())) return "";  // nothing to compare
  } else {
    for (const std::string* p : {&path_a, &path_b}) {
      std::FILE* f = std::fopen(p->c_str(), "wb");
      if (f == nullptr) return "";
      std::fwrite(initial.data(), 1, initial.size(), f);
      std::fclose(f);
    }
    if (!file.open_read(path_a.c_str()) || !ref.open_read(path_b.c_str())) return "";
  }
  std::vector<char> got_a(1100), got_b(1100);
  for (int step = 0; at < size; ++step) {
    std::string what = "step " + std::to_string(step) + ": ";
    std::uint8_t op = next();
    bool a = false, b = false;
    std::int64_t na = 0, nb = 0;
    // The same filler on both sides shows up a byte that only one of them wrote.
    std::fill(got_a.begin(), got_a.end(), '\x55');
    std::fill(got_b.begin(), got_b.end(), '\x55');
    switch (op % 8) {
      case 0:
      case 1: {  // small reads, as the typed reads make them
        std::int32_t n = op % 8 == 0 ? 1 << (next() % 4) : next() % 200;
        a = file.read(got_a.data(), n);
        b = ref.read(got_b.data(), n);
        what += "read " + std::to_string(n);
        break;
      }
      case 2: {  // a big read
        // 1000 to 9999 bytes, so some reads are larger than the 8 KiB block.
        std::int32_t n = 1000 + next16() % 9000;
        std::vector<char> big_a(static_cast<std::size_t>(n)), big_b(static_cast<std::size_t>(n));
        a = file.read(big_a.data(), n);
        b = ref.read(big_b.data(), n);
        if (big_a != big_b) return what + "big read bytes differ";
        what += "big read";
        break;
      }
      case 3:
      case 4:
        a = file.read_text_line(got_a.data());
        b = ref.read_text_line(got_b.data());
        what += "line";
        break;
      case 5: {
        std::int32_t n = next() % 100;
        na = file.read_up_to(got_a.data(), n);
        nb = ref.read_up_to(got_b.data(), n);
        what += "read_up_to";
        break;
      }
      case 6: {
        int origin = next() % 3;
        std::int64_t offset = static_cast<std::int64_t>(next16()) - 16000;
        // Reaches up to 99 bytes past the initial end; the added 100 also keeps the divisor above
        // zero for an empty file.
        if (origin == 0) offset = next16() % (static_cast<std::int32_t>(initial.size()) + 100);
        if (origin == 1) offset = static_cast<std::int64_t>(next()) - 128;
        a = file.seek(offset, origin);
        b = ref.seek(offset, origin);
        what += "seek " + std::to_string(offset) + " from " + std::to_string(origin);
        break;
      }
      default: {
        std::uint8_t kind = next();
        // Tried on files opened for reading as well, where both sides must answer alike.
        if (kind % 3 == 0) {
          std::string bytes = some_bytes(next() % 300);
          a = file.write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
          b = ref.write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
          what += "write";
        } else if (kind % 3 == 1 && others_may_write && !write_mode) {
          std::string bytes = some_bytes(next16() % 3000);
          if (!append_behind_the_reader(path_a, bytes) || !append_behind_the_reader(path_b, bytes)) return "";
          what += "appended";
        } else {
          na = file.file_size();
          nb = ref.file_size();
          what += "file_size";
        }
        break;
      }
    }
    // Operations that do not set a result or a count leave both sides at false or 0, so these
    // checks suit every case.
    if (a != b) return what + " results " + std::to_string(a) + "/" + std::to_string(b);
    if (na != nb) return what + " counts " + std::to_string(na) + "/" + std::to_string(nb);
    if (file.position != ref.position)
      return what + " positions " + std::to_string(file.position) + "/" + std::to_string(ref.position);
    if (file.size != ref.size) return what + " sizes";
    if (got_a != got_b) return what + " bytes differ";
  }
  // Both handles were opened exclusively, so they are closed before the files are opened again by
  // path.
  file.close();
  ref.close();
  auto contents = [](const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      char chunk[4096];
      for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
      std::fclose(f);
    }
    return bytes;
  };
  if (contents(path_a) != contents(path_b)) return "the files differ at the end";
  return "";
}

}  // namespace zbx::test
