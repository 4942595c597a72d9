// Indexed line files: a file treated as up to 256 numbered lines (0 to 255),
// cached in memory. One process-wide cache follows the last file selected;
// written lines reach the disk only when another file is selected or the
// process exits (the cache registers its write-back on first use).
//
//   put_line_text("scores.txt", 3, "1200");   // cached, marked dirty
//   get_line_text(out, "scores.txt", 3);      // "1200"
//   get_line_text(out, "scores.txt", 4);      // "NO_DATA"
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

constexpr int line_file_lines = 256;        // lines per file
constexpr int line_file_line_bytes = 1024;  // per line, terminator included
constexpr int line_file_name_bytes = 1024;  // the file name, terminator included

// The cache record. Line texts and the name are zero-terminated.
struct LineFileCache {
  char file_name[line_file_name_bytes];               // file whose lines are cached; empty when none
  char lines[line_file_lines][line_file_line_bytes];  // the line texts
  std::int32_t last_line;                             // highest index loaded or written; 0 when empty
  bool dirty;                                         // a line was written since the last load or flush
  bool writable;  // the file may be written back: read whole by the cache, or not there yet
};

// The process-wide cache, created empty on first use.
LineFileCache& line_file_cache();

// --- the cache's file switch ----------------------------------------------

// clear_error; then make name the cached file. The same name (byte comparison)
// keeps the cached lines, so changes on disk are not seen. Otherwise a dirty
// cache is written back, the cache cleared, and name loaded (no archive
// lookup here). A name that cannot be opened raises error 3 and returns 3 but
// stays selected, so its lines read empty. A name too long for a path (1024
// bytes or more) also raises error 3 but selects nothing, so what is put to it
// is never written back. A null or empty name only clears.
int select_line_file(const char* name);

// Write a dirty cache back (lines 0 to last_line, each followed by CR LF,
// a line of the full 1023 characters by a bare LF so that it reads back as
// one line), then clear the cache. The new lines are written beside the file and replace
// it only when complete (write_beside_and_replace): a write that fails part
// way leaves the old file as it was. Failures are silent.
void flush_line_file();

// --- lines ----------------------------------------------------------------

// clear_error; store text (cut to 1023 characters) as line index of file.
// index above 255 (unsigned): error 7, nothing stored. A file the cache cannot
// hold whole (more than 256 lines, a line over 1023 bytes, a zero byte) or one
// that is there but cannot be read is never written back, since that would
// lose its bytes: the write fails with error 3 and nothing is stored.
void put_line(const char* file, int index, const char* text);

// clear_error; line index of file with all trailing bytes below 32 removed;
// "NO_DATA" when that leaves nothing or index is above 255 (then error 7);
// "NO_FILE" when the file cannot be loaded.
RtString& get_line(RtString& out, const char* file, int index);

// put_line with a text, or with the number rendered by the real-to-text rule.
void put_line_text(const RtString& file, int index, const RtString& text);
void put_line_text(const char* file, int index, const char* text);
void put_line_number(const RtString& file, int index, double value);
void put_line_number(const char* file, int index, double value);

// get_line after resolving file through the media archive. When the name
// resolves nowhere nothing happens: out keeps its value, the number forms
// return 0, and no error is raised.
RtString& get_line_text(RtString& out, const RtString& file, int index);
RtString& get_line_text(RtString& out, const char* file, int index);
double get_line_number(const RtString& file, int index);  // text-to-real rules
double get_line_number(const char* file, int index);
int get_line_integer(const RtString& file, int index);  // text-to-int rules
int get_line_integer(const char* file, int index);

}  // namespace zbx
