#include "runtime/files/line_file_cache.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/core/error_state.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/files/write_beside_and_replace.h"
#include "runtime/platform/process_exit.h"
#include "runtime/text/number_text.h"

namespace zbx {

namespace {

constexpr int error_file = kErrorNoSuchFile;
constexpr int error_range = kErrorOutOfMemory;  // a line index above 255
constexpr std::size_t max_line_chars = line_file_line_bytes - 1;

LineFileCache* cache = nullptr;  // created on first use, never freed (the exit hook needs it)

void clear_cache(LineFileCache& c) noexcept {
  std::memset(c.lines, 0, sizeof c.lines);
  c.file_name[0] = 0;
  c.last_line = 0;
  c.dirty = false;
  c.writable = true;
}

// Whether the cache can hold the open file's bytes whole, so that writing it
// back changes no byte of a line the program did not touch (only line ends
// become CR LF): at most 256 lines, none over 1023 bytes before its line feed
// (a carriage return counts), no zero byte. Leaves the file at its start.
bool cache_holds_whole(RtFile& file) {
  char chunk[4096];
  std::int64_t lines = 0;
  std::int64_t line_bytes = 0;  // bytes of the current line so far
  bool whole = true;
  for (std::int64_t got; whole && (got = file.read_up_to(chunk, sizeof chunk)) > 0;) {
    for (std::int64_t i = 0; i < got && whole; ++i) {
      if (lines == line_file_lines) {
        whole =
            false;  // any byte after the 256th line feed starts a line beyond the last slot, an empty one too
      } else if (chunk[i] == '\n') {
        ++lines;
        line_bytes = 0;
      } else if (chunk[i] == 0 || ++line_bytes > static_cast<std::int64_t>(max_line_chars)) {
        whole = false;  // a zero byte or a line too long
      }
    }
  }
  file.seek(0, 0);
  return whole;
}

// The end written after a line of n characters: CR LF, but a bare LF after
// a full 1023: with the CR the line reader would take 1023 characters and
// the CR as a piece, then the LF as an empty line, and every later line
// would move down one.
const char* line_end_for(std::int32_t n) noexcept {
  return n == static_cast<std::int32_t>(max_line_chars) ? "\n" : "\r\n";
}

// The exit-time write-back: runs after the program's end, once.
void flush_at_exit() { flush_line_file(); }

void copy_cut(char* dst, const char* src, std::size_t limit) noexcept {
  std::size_t n = std::strlen(src);
  if (n > limit) n = limit;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Load up to 256 lines of the open file into the cache.
void load_lines(LineFileCache& c, RtFile& file) {
  char line[1040];  // the line reader needs 1025 bytes
  for (int index = 0; index < line_file_lines; ++index) {
    if (!file.read_text_line(line)) break;
    copy_cut(c.lines[index], line, max_line_chars);  // a 1024-byte piece loses its last byte
    c.last_line = index;
  }
}

bool index_out_of_range(int index) noexcept { return static_cast<unsigned>(index) >= line_file_lines; }

}  // namespace

LineFileCache& line_file_cache() {
  if (cache == nullptr) {
    cache = new LineFileCache;
    clear_cache(*cache);
    platform::at_process_exit(flush_at_exit);
  }
  return *cache;
}

// --- the cache's file switch ----------------------------------------------

int select_line_file(const char* name) {
  clear_error();
  LineFileCache& c = line_file_cache();
  bool named = name != nullptr && name[0] != 0;
  // A memory name is never taken as cached: the archive may hand the same
  // block address, and so the same name, to a different entry later.
  if (named && std::strcmp(name, c.file_name) == 0 && !is_memory_path(name)) return 0;
  if (c.file_name[0] != 0 && c.dirty) flush_line_file();  // flushing also clears
  clear_cache(c);
  if (!named) return 0;
  if (std::strlen(name) > max_line_chars) {
    // Too long for a path, so it names no file. Cut, it could name another
    // one, and the write-back would overwrite that: nothing stays selected.
    raise_error(error_file);
    return error_file;
  }
  std::strcpy(c.file_name, name);
  RtFile file;
  if (!file.open_read(name)) {
    // The name stays selected: its lines read empty. A file that is there but
    // could not be read must not be overwritten by those empty lines; a
    // missing one is created by the write-back.
    c.writable = !is_file(name) && !is_directory(name);
    raise_error(error_file);
    return error_file;
  }
  c.writable = cache_holds_whole(file);
  load_lines(c, file);
  file.close();
  return 0;
}

void flush_line_file() {
  if (cache == nullptr) return;  // never used: nothing to write
  LineFileCache& c = *cache;
  if (c.file_name[0] != 0 && c.dirty && c.writable) {
    // Written beside the old file and put in its place only when complete:
    // a full disk leaves the old file as it was. A failed write-back is silent.
    write_beside_and_replace(c.file_name, [&c](RtFile& file) {
      for (int index = 0; index <= c.last_line; ++index) {
        const char* text = c.lines[index];
        std::int32_t n = static_cast<std::int32_t>(std::strlen(text));
        if (n > 0 && !file.write(text, n)) return false;
        const char* end = line_end_for(n);
        if (!file.write(end, static_cast<std::int32_t>(std::strlen(end)))) return false;
      }
      return true;
    });
  }
  clear_cache(c);
}

// --- lines ----------------------------------------------------------------

void put_line(const char* file, int index, const char* text) {
  clear_error();
  if (index_out_of_range(index)) {
    raise_error(error_range);
    return;
  }
  int loaded = select_line_file(file);  // a failed load leaves error 3, the line is kept all the same
  LineFileCache& c = line_file_cache();
  if (!c.writable) {  // it could never be written back: the write fails
    if (loaded == 0) raise_error(error_file);
    return;
  }
  copy_cut(c.lines[index], text != nullptr ? text : "", max_line_chars);
  if (index > c.last_line) c.last_line = index;
  c.dirty = true;
}

RtString& get_line(RtString& out, const char* file, int index) {
  clear_error();
  if (index_out_of_range(index)) {
    out.assign_text("NO_DATA");
    raise_error(error_range);
    return out;
  }
  if (select_line_file(file) != 0) {
    out.assign_text("NO_FILE");
    return out;
  }
  const char* text = line_file_cache().lines[index];
  std::size_t n = std::strlen(text);
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32) --n;  // CR, tabs, other controls
  if (n == 0) {
    out.assign_text("NO_DATA");
  } else {
    out.assign_bytes(text, static_cast<std::int32_t>(n));
  }
  return out;
}

void put_line_text(const RtString& file, int index, const RtString& text) {
  put_line(file.c_str(), index, text.c_str());
}

void put_line_text(const char* file, int index, const char* text) { put_line(file, index, text); }

void put_line_number(const RtString& file, int index, double value) {
  put_line_number(file.c_str(), index, value);
}

void put_line_number(const char* file, int index, double value) {
  RtString text;
  real_to_text(text, value);
  put_line(file, index, text.c_str());
}

RtString& get_line_text(RtString& out, const RtString& file, int index) {
  RtString resolved(file);
  if (!resolve_media_path(resolved)) return out;  // found nowhere: out keeps its value
  return get_line(out, resolved.c_str(), index);
}

RtString& get_line_text(RtString& out, const char* file, int index) {
  return get_line_text(out, RtString(file), index);
}

double get_line_number(const RtString& file, int index) {
  RtString line;
  get_line_text(line, file, index);
  return text_to_real(line.c_str());
}

double get_line_number(const char* file, int index) { return get_line_number(RtString(file), index); }

int get_line_integer(const RtString& file, int index) {
  RtString line;
  get_line_text(line, file, index);
  return text_to_int(line.c_str());
}

int get_line_integer(const char* file, int index) { return get_line_integer(RtString(file), index); }

}  // namespace zbx
