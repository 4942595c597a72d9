// Any bytes as a text file read line by line (CR-only ends, no final line
// end, zero bytes, lines far beyond 1024 bytes): every reader must stay
// inside its buffers and the file, end after the last byte, and agree with
// the others; the line cache must hold the lines the file has, and a write
// back must lose none of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "runtime/core/error_state.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/line_file_cache.h"
#include "runtime/files/mem_file.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"
#include "runtime/text/rt_string.h"

namespace {

const std::string& text_file() { return zbx::fuzz::process_scratch_file("line-read-fuzz", "lines.txt"); }

int ends = 0;
void count_end() { ++ends; }

// Every line of an open file by read_text_line; aborts on a reader that
// overruns, stands still or reads on past the end.
std::vector<std::string> lines_of(zbx::RtFile& file, std::size_t size) {
  std::vector<std::string> lines;
  std::vector<char> line(1025 + 64, '\x55');  // bytes past the room a reader may use
  for (std::size_t calls = 0;; ++calls) {
    if (calls > size + 1) std::abort();  // every line takes at least one byte
    const std::int64_t before = file.position;
    if (!file.read_text_line(line.data())) break;
    if (file.position <= before || file.position > static_cast<std::int64_t>(size)) std::abort();
    for (std::size_t i = 1025; i < line.size(); ++i) {
      if (line[i] != '\x55') std::abort();
    }
    const std::size_t n = std::strlen(line.data());
    if (n > 1024 || std::memchr(line.data(), '\n', n) != nullptr) std::abort();
    lines.emplace_back(line.data(), n);
  }
  if (file.position != static_cast<std::int64_t>(size)) std::abort();
  return lines;
}

std::string cache_form(const zbx::RtString& s) { return std::string(s.c_str()); }

// A line as get_line answers it: trailing bytes below 32 removed, "NO_DATA" when that leaves nothing.
std::string answered(std::string line) {
  while (!line.empty() && static_cast<unsigned char>(line.back()) < 32) line.pop_back();
  return line.empty() ? std::string("NO_DATA") : line;
}

// Whether the cache can hold the file whole: at most 256 lines, none over
// 1023 bytes before its line feed (a CR counts), no zero byte.
bool holds_whole(const std::uint8_t* data, std::size_t size) {
  std::size_t lines = 0, bytes = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (lines == 256) return false;  // a 257th line, also an empty one
    if (data[i] == '\n') {
      ++lines;
      bytes = 0;
    } else if (data[i] == 0 || ++bytes > 1023) {
      return false;
    }
  }
  return true;
}

std::string file_bytes(const char* path) {
  zbx::RtFile file;
  if (!file.open_read(path)) std::abort();
  std::string bytes(static_cast<std::size_t>(file.size), '\0');
  if (!bytes.empty() && !file.read(&bytes[0], static_cast<std::int32_t>(bytes.size()))) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zbx::set_end_handler(&count_end);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const char* path = text_file().c_str();
  zbx::select_line_file(nullptr);  // the same name keeps its lines: forget the last input's
  {
    zbx::RtFile file;
    if (!file.open_write(path)) return 0;
    if (size != 0 && !file.write(data, static_cast<std::int32_t>(size))) return 0;
  }

  std::vector<std::string> native;
  {
    zbx::RtFile file;
    if (!file.open_read(path)) std::abort();
    native = lines_of(file, size);
  }
  {
    // The same bytes as a memory file read the same lines.
    auto block = zbx::MemBlock::make(std::vector<unsigned char>(data, data + size));
    if (block == nullptr) std::abort();
    char name[zbx::kMemFileNameSize];
    zbx::RtFile file;
    if (!file.open_read(zbx::mem_file_name(*block, name))) std::abort();
    if (lines_of(file, size) != native) std::abort();
  }
  {
    // A channel reads the same lines while it is not at its end.
    zbx::clear_error();
    ends = 0;
    if (!zbx::open_channel(5, path, 1)) std::abort();
    zbx::RtString line;
    std::size_t i = 0;
    while (!zbx::channel_at_end(5)) {
      zbx::channel_read_line(line, 5);
      if (i >= native.size() || std::string(line.c_str()) != native[i]) std::abort();
      ++i;
    }
    if (i != native.size() || ends != 0) std::abort();
    zbx::close_channel(5);
  }

  // The line cache: what it loads, then a change written back.
  zbx::clear_error();
  zbx::select_line_file(path);
  std::vector<std::string> cached;
  zbx::RtString line;
  for (int index = 0; index < zbx::line_file_lines; ++index) {
    zbx::get_line(line, path, index);
    if (line.length() > zbx::line_file_line_bytes - 1) std::abort();
    cached.push_back(cache_form(line));
  }
  const bool whole = holds_whole(data, size);
  if (whole) {  // every line as the readers gave it, the rest empty
    for (std::size_t index = 0; index < cached.size(); ++index) {
      if (cached[index] != (index < native.size() ? answered(native[index]) : std::string("NO_DATA")))
        std::abort();
    }
  }
  const int changed = size == 0 ? 0 : data[size / 2] % zbx::line_file_lines;
  zbx::clear_error();
  zbx::put_line(path, changed, "fuzz");
  const bool stored = zbx::error_code() == 0;
  if (stored != whole) std::abort();  // only a file held whole is ever written back
  zbx::flush_line_file();
  // Lines 0 to the last one, each ended by CR LF (a full 1023 characters by
  // LF); untouched lines byte for byte.
  if (whole) {
    std::string expected;
    const std::size_t last =
        std::max<std::size_t>(native.empty() ? 0 : native.size() - 1, static_cast<std::size_t>(changed));
    for (std::size_t index = 0; index <= last; ++index) {
      const std::string text = index == static_cast<std::size_t>(changed) ? std::string("fuzz")
                               : index < native.size()                    ? native[index]
                                                                          : std::string();
      expected += text + (text.size() == zbx::line_file_line_bytes - 1 ? "\n" : "\r\n");
    }
    if (file_bytes(path) != expected) std::abort();
  }
  zbx::select_line_file(path);
  for (int index = 0; index < zbx::line_file_lines; ++index) {
    zbx::get_line(line, path, index);
    const std::string expected =
        stored && index == changed ? std::string("fuzz") : cached[static_cast<std::size_t>(index)];
    if (cache_form(line) != expected) std::abort();
  }
  zbx::select_line_file(nullptr);
  zbx::clear_error();
  return 0;
}
