// The numbered file channels: eight RtFile slots, 0 to 7, that a program opens
// by number and then reads or writes with typed operations.
//
// Channel numbers are unsigned: any number above 7, also a negative one, is out
// of range. Binary values are read and written little-endian; text lines end
// with CR LF.
//
// "Fatal" below means raise_fatal(code): the error, then the end handler; the
// operation only returns (with 0 or an empty text) when the handler does.
//
//   open_channel(1, script_path, 0);        // mode 0: write, mode < 0: append, > 0: read
//   channel_write_line(1, line);            // the text and "\r\n"
//   close_channel(1);
#pragma once

#include <cstdint>

#include "runtime/files/rt_file.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// --- the channel table -----------------------------------------------------
// The table belongs to this module; the lifecycle calls its two steps.

// Empty all eight slots without closing anything (static initialisation).
void empty_file_channels() noexcept;
// Close all eight slots: native files closed, memory bindings dropped (the release step).
void close_file_channels() noexcept;
// The file of channel ch; null when ch is out of range.
RtFile* channel_file(int ch) noexcept;

// --- opening and closing -----------------------------------------------------

// clear_error, then open channel ch on path after closing it. mode 0 creates
// the file empty (an existing one is replaced); mode < 0 appends (created if
// missing; position and size read 0); mode > 0 reads, resolving the path
// through the media archive when it is not on disk. Out of range: error 7 and
// false (not fatal). Write or append failure, or a read path found nowhere:
// error 3. A read open that fails after the lookup raises nothing. Returns
// whether the channel is open.
bool open_channel(int ch, const RtString& path, int mode);
bool open_channel(int ch, const char* path, int mode);

// open_channel with mode 0 for one of the runtime's own files, such as the
// compile script in the temporary folder: only a regular file is opened and
// a link is never followed (RtFile::open_write_own), so a pipe, a device or a
// link planted under that name makes the open fail (error 3).
bool open_channel_own(int ch, const RtString& path);

// clear_error, then close channel ch. Out of range: fatal 7.
void close_channel(int ch);

// The lowest closed channel, or -1 when all eight are open.
int free_channel();

// --- position ---------------------------------------------------------------

// position >= size. Out of range: fatal 7. A closed channel raises error 3
// (not fatal) and answers true.
bool channel_at_end(int ch);

// The channel's tracked position (writes do not advance it, so a write or
// append channel reports 0 or its last seek target). Out of range: fatal 7.
std::int64_t channel_position(int ch);

// Seek: mode > 0 from the position, mode < 0 from the recorded size, mode 0
// from the start. A failed seek is ignored. Out of range: fatal 7.
void seek_channel(int ch, std::int64_t offset, int mode);

// --- typed reads (out of range: fatal 7; a failed read: fatal 3) -------------
// Bytes a memory file cannot deliver at its end read as zero. A channel open
// for reading a disk file reads it ahead in blocks (rt_file.h): a byte or a
// line costs no system call of its own, and every position, end-of-file
// answer and byte stays as with one call per read.

int channel_read_byte(int ch);       // one byte, signed
int channel_read_ubyte(int ch);      // one byte, unsigned
int channel_read_word(int ch);       // two bytes, signed: FE FF gives -2
int channel_read_uword(int ch);      // two bytes, unsigned: FE FF gives 65534
int channel_read_long(int ch);       // four bytes
double channel_read_float(int ch);   // a 4-byte float
double channel_read_double(int ch);  // an 8-byte float

// The next line without its CR LF (at most 1024 characters; a longer line
// arrives in pieces). No line left (end of file, closed channel): fatal 3, so a
// program reads lines while channel_at_end is false.
RtString& channel_read_line(RtString& out, int ch);
double channel_read_line_number(int ch);  // the line read by the text-to-real rules
int channel_read_line_integer(int ch);    // the line read by the text-to-int rules

// Exactly n bytes (zero bytes kept; a memory file's missing tail reads as
// zeros). n <= 0 gives the empty text and touches no channel. A native file
// with fewer than n bytes left fails (fatal 3) before anything is reserved;
// a result that cannot be stored is fatal 7 ("out of memory").
RtString& channel_read_text(RtString& out, int ch, std::int32_t n);

// --- typed writes (out of range: fatal 7; a failed write, also to a closed or
// memory channel: fatal 3) ---------------------------------------------------

void channel_write_byte(int ch, int value);       // the low 8 bits
void channel_write_word(int ch, int value);       // the low 16 bits
void channel_write_long(int ch, int value);       // 4 bytes
void channel_write_float(int ch, double value);   // converted to a 4-byte float
void channel_write_double(int ch, double value);  // 8 bytes
// The text's bytes; an empty text writes nothing and never fails.
void channel_write_text(int ch, const RtString& text);
// The text's bytes (if any), then "\r\n".
void channel_write_line(int ch, const RtString& text);

}  // namespace zbx
