#include "runtime/files/file_channels.h"

#include <cstring>
#include <new>

#include "runtime/core/error_state.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/rt_file.h"
#include "runtime/text/number_text.h"

namespace zbx {

namespace {

constexpr int channel_count = 8;
constexpr int error_file = kErrorNoSuchFile;     // a failed open, read or write
constexpr int error_range = kErrorOutOfMemory;   // a channel number out of range
constexpr int error_memory = kErrorOutOfMemory;  // a text read whose result cannot be stored

// The channel table; constant-initialised, so every slot is closed before
// any static constructor runs.
RtFile channels[channel_count];

bool in_range(int ch) noexcept { return static_cast<unsigned>(ch) < channel_count; }

RtFile& slot(int ch) noexcept { return channels[ch]; }

// raise_fatal; comes back only when an end is already under way.
void fatal(int code) { raise_fatal(code); }

// The slot of ch, or null after the fatal range error.
RtFile* checked_slot(int ch) {
  if (in_range(ch)) return &slot(ch);
  fatal(error_range);
  return nullptr;
}

// Read n bytes into a zero-filled buffer; false after the fatal read error.
bool read_exact(int ch, unsigned char* bytes, std::int32_t n) {
  std::memset(bytes, 0, static_cast<std::size_t>(n));
  RtFile* file = checked_slot(ch);
  if (file == nullptr) return false;
  if (file->read(bytes, n)) return true;
  fatal(error_file);
  return false;
}

void write_exact(int ch, const void* bytes, std::int32_t n) {
  RtFile* file = checked_slot(ch);
  if (file == nullptr) return;
  if (!file->write(bytes, n)) fatal(error_file);
}

std::uint64_t little_endian(const unsigned char* bytes, int n) noexcept {
  std::uint64_t value = 0;
  for (int i = n - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void store_little_endian(unsigned char* bytes, std::uint64_t value, int n) noexcept {
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The n-byte value of the next read as an unsigned number (0 after a fatal error).
std::uint64_t read_unsigned(int ch, int n) {
  unsigned char bytes[8];
  read_exact(ch, bytes, n);  // the buffer stays zero after a failure
  return little_endian(bytes, n);
}

void write_unsigned(int ch, std::uint64_t value, int n) {
  unsigned char bytes[8];
  store_little_endian(bytes, value, n);
  write_exact(ch, bytes, n);
}

void make_empty(RtString& out) noexcept {
  if (!out.empty()) out.truncate(0);
}

}  // namespace

// --- the channel table -----------------------------------------------------

void empty_file_channels() noexcept {
  for (RtFile& file : channels) {
    file.handle = nullptr;  // nothing can be open before the entry
    file.memory = nullptr;
    file.size = 0;
    file.position = 0;
    file.block.reset();
    file.ahead.reset();
    file.may_read_ahead = false;
    file.in_step = false;
  }
}

void close_file_channels() noexcept {
  for (RtFile& file : channels) file.close();
}

RtFile* channel_file(int ch) noexcept { return in_range(ch) ? &slot(ch) : nullptr; }

// --- opening and closing -----------------------------------------------------

bool open_channel(int ch, const RtString& path, int mode) {
  clear_error();
  if (!in_range(ch)) {
    raise_error(error_range);  // the one range error that is not fatal
    return false;
  }
  RtFile& file = slot(ch);
  file.close();
  if (mode == 0) {
    if (!file.open_write(path.c_str())) raise_error(error_file);
  } else if (mode < 0) {
    if (!file.open_append(path.c_str())) raise_error(error_file);  // memory paths fail here too
  } else {
    RtString resolved(path);
    if (!resolve_media_path(resolved)) {
      raise_error(error_file);
      return false;
    }
    return file.open_read(resolved.c_str());  // a failure here raises nothing
  }
  return file.is_open();
}

bool open_channel(int ch, const char* path, int mode) { return open_channel(ch, RtString(path), mode); }

bool open_channel_own(int ch, const RtString& path) {
  clear_error();
  if (!in_range(ch)) {
    raise_error(error_range);
    return false;
  }
  RtFile& file = slot(ch);
  if (!file.open_write_own(path.c_str())) raise_error(error_file);
  return file.is_open();
}

void close_channel(int ch) {
  clear_error();
  if (RtFile* file = checked_slot(ch)) file->close();
}

int free_channel() {
  for (int ch = 0; ch < channel_count; ++ch) {
    if (!slot(ch).is_open()) return ch;
  }
  return -1;
}

// --- position ---------------------------------------------------------------

bool channel_at_end(int ch) {
  RtFile* file = checked_slot(ch);
  if (file == nullptr) return true;
  if (!file->is_open()) {
    raise_error(error_file);
    return true;
  }
  return file->position >= file->size;
}

std::int64_t channel_position(int ch) {
  RtFile* file = checked_slot(ch);
  return file != nullptr ? file->position : 0;
}

void seek_channel(int ch, std::int64_t offset, int mode) {
  RtFile* file = checked_slot(ch);
  if (file == nullptr) return;
  int origin = mode > 0 ? 1 : mode < 0 ? 2 : 0;
  (void)file->seek(offset, origin);  // a failed seek is ignored
}

// --- typed reads --------------------------------------------------------------

int channel_read_byte(int ch) { return static_cast<std::int8_t>(read_unsigned(ch, 1)); }

int channel_read_ubyte(int ch) { return static_cast<std::uint8_t>(read_unsigned(ch, 1)); }

int channel_read_word(int ch) { return static_cast<std::int16_t>(read_unsigned(ch, 2)); }

int channel_read_uword(int ch) { return static_cast<std::uint16_t>(read_unsigned(ch, 2)); }

int channel_read_long(int ch) { return static_cast<std::int32_t>(read_unsigned(ch, 4)); }

double channel_read_float(int ch) {
  std::uint32_t bits = static_cast<std::uint32_t>(read_unsigned(ch, 4));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double channel_read_double(int ch) {
  std::uint64_t bits = read_unsigned(ch, 8);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

RtString& channel_read_line(RtString& out, int ch) {
  RtFile* file = checked_slot(ch);
  if (file == nullptr) {
    make_empty(out);
    return out;
  }
  out.reserve(1040, false);  // the line reader needs 1025 bytes
  if (file->read_text_line(out.data())) {
    out.update_length();
  } else {
    out.data()[0] = 0;
    out.update_length();
    fatal(error_file);
  }
  return out;
}

double channel_read_line_number(int ch) {
  RtString line;
  channel_read_line(line, ch);
  return text_to_real(line.c_str());
}

int channel_read_line_integer(int ch) {
  RtString line;
  channel_read_line(line, ch);
  return text_to_int(line.c_str());
}

RtString& channel_read_text(RtString& out, int ch, std::int32_t n) {
  if (n <= 0) {  // nothing is read, whatever the channel
    make_empty(out);
    return out;
  }
  RtFile* file = checked_slot(ch);
  if (file == nullptr) {
    make_empty(out);
    return out;
  }
  // A native read delivers all n bytes or fails, so a count beyond what is
  // left of the file (a length field of a data file, say) fails at once,
  // without reserving it first. A memory file pads its end with zeros: there
  // the count is the result's size.
  if (file->handle != nullptr && n > file->file_size() - file->position) {
    make_empty(out);
    fatal(error_file);
    return out;
  }
  std::uint32_t room = n < 0x7FFFFFFF - 32 ? static_cast<std::uint32_t>(n) + 32 : 0x7FFFFFFFu;
  try {
    out.reserve(room, false);
  } catch (const std::bad_alloc&) {
    make_empty(out);
    fatal(error_memory);
    return out;
  }
  std::memset(out.data(), 0, room);
  if (file->read(out.data(), n)) {
    out.set_length(n);  // zero bytes inside count: the length is n
  } else {
    out.set_length(0);
    fatal(error_file);
  }
  return out;
}

// --- typed writes --------------------------------------------------------------

void channel_write_byte(int ch, int value) { write_unsigned(ch, static_cast<std::uint32_t>(value), 1); }

void channel_write_word(int ch, int value) { write_unsigned(ch, static_cast<std::uint32_t>(value), 2); }

void channel_write_long(int ch, int value) { write_unsigned(ch, static_cast<std::uint32_t>(value), 4); }

void channel_write_float(int ch, double value) {
  float single = static_cast<float>(value);
  std::uint32_t bits;
  std::memcpy(&bits, &single, sizeof bits);
  write_unsigned(ch, bits, 4);
}

void channel_write_double(int ch, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  write_unsigned(ch, bits, 8);
}

void channel_write_text(int ch, const RtString& text) {
  if (checked_slot(ch) == nullptr) return;
  if (text.empty()) return;  // nothing to write, so nothing can fail
  write_exact(ch, text.data(), text.length());
}

void channel_write_line(int ch, const RtString& text) {
  if (checked_slot(ch) == nullptr) return;
  if (!text.empty()) {
    RtFile& file = slot(ch);
    if (!file.write(text.data(), text.length())) {
      fatal(error_file);
      return;
    }
  }
  write_exact(ch, "\r\n", 2);
}

}  // namespace zbx
