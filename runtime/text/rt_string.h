// RtString: the runtime's text value.
//
// A run of bytes with an explicit length in a heap block the value owns alone.
// Zero bytes inside the text are allowed; data()[length()] is always a zero byte.
// Copies always duplicate the bytes (no sharing, no copy-on-write).
//
// Capacity rule: reserving n bytes gives ((n + 1) & ~15) + 16 bytes; there is no
// doubling, so memory stays close to the text's size. An empty value points at
// one shared, read-only buffer and costs no allocation; every way to write
// (the non-const data(), writable_buffer, reserve) first gives the value a
// block of its own, so the shared buffer is safe to read from any thread.
//
// A "C text" operand is a zero-terminated byte string; a null pointer counts as
// the empty text. Allocation failure throws std::bad_alloc; a value under
// construction is left empty before the exception leaves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zbx {

namespace detail {
// The shared empty buffer: zero-filled, const (so a stray write faults
// instead of changing every empty text), never freed.
extern const char empty_buffer[16];
}  // namespace detail

class RtString {
 public:
  // --- construction -------------------------------------------------------
  constexpr RtString() noexcept : data_(shared_empty()), capacity_(0), length_(0) {}
  RtString(const char* text);                   // copy of a C text
  RtString(const char* bytes, std::int32_t n);  // copy of n bytes (zero bytes kept)
  explicit RtString(const wchar_t* wide);       // multibyte form of a wide text
  RtString(const RtString& other);              // copy of all length() bytes
  RtString(RtString&& other) noexcept;          // takes the block; other becomes empty
  ~RtString() { release(); }

  RtString& operator=(const RtString& other) {
    assign(other);
    return *this;
  }
  RtString& operator=(RtString&& other) noexcept;
  RtString& operator=(const char* text) {
    assign_text(text);
    return *this;
  }

  // --- queries ------------------------------------------------------------
  const char* data() const noexcept { return data_; }
  // Writable bytes: a value without a block first gets one (16 bytes, the
  // text still empty), so a write never reaches the shared empty buffer.
  char* data() {
    if (!owns_block()) reserve(0, false);
    return data_;
  }
  // The bytes, followed by a zero byte (also when the text holds one).
  const char* c_str() const noexcept { return data_; }
  // The bytes the block holds, 0 for the shared empty buffer.
  std::uint32_t capacity() const noexcept { return capacity_; }
  // The number of bytes, zero bytes included.
  std::int32_t length() const noexcept { return length_; }
  // Whether the text has no bytes.
  bool empty() const noexcept { return length_ == 0; }
  // Bytes before the first zero byte (less than length() when the text holds one).
  std::int32_t c_length() const noexcept;
  // Wide copy in one 512-character buffer per thread shared by all values;
  // valid until the thread's next call. Bytes map to code points 0-255;
  // longer texts are cut.
  const wchar_t* to_wide() const;
  // Byte i, unchecked: 0 to length(); length() is the zero byte.
  char operator[](std::int32_t i) const noexcept { return data_[i]; }

  // --- storage ------------------------------------------------------------
  // Make room for n bytes plus terminator. Nothing happens when it fits.
  // keep = false leaves the first four bytes zero and length() as it was.
  void reserve(std::uint32_t n, bool keep);
  // Room for n bytes (contents kept; an empty value gets a block of its own
  // even for n = 0); returns data() for an outside writer, who then calls
  // update_length().
  char* writable_buffer(std::int32_t n);
  // Recount the length up to the first zero byte, terminating inside the block.
  void update_length() noexcept;
  // Set the length directly after writing n bytes into a reserved block.
  void set_length(std::int32_t n) noexcept;

  // --- assignment ---------------------------------------------------------
  void assign(const RtString& other);                    // never gives memory back
  void assign_text(const char* text);                    // text may point into this value
  void assign_bytes(const char* bytes, std::int32_t n);  // n bytes, zero bytes kept
  void assign_text_exact(const char* text);              // block of exactly length + 1 bytes
  void assign_wide(const wchar_t* wide);                 // reuses a large enough block

  // --- appending and shortening -------------------------------------------
  void append(const RtString& other);  // appending to itself doubles the text
  void append_text(const char* text);  // text may point into this value
  void append_bytes(const char* bytes, std::int32_t n);
  void append_char(char c) {  // a zero byte becomes part of the text
    // Room for it and the terminator, and the text stays within the longest
    // length (a capacity past 2^31 must not let the length wrap round).
    // The fields are read once, before the bytes are written: a char store may
    // alias anything, so reading them after it would make the compiler load
    // them again for every character.
    const std::int32_t n = length_;
    char* const bytes = data_;
    if (static_cast<std::uint32_t>(n) + 2 <= capacity_ && n < 0x7FFFFFFF) {
      length_ = n + 1;
      bytes[n] = c;
      bytes[n + 1] = 0;
      return;
    }
    grow_and_append(c);
  }
  void truncate(std::int32_t n) noexcept;  // only when 0 <= n < length()
  void release() noexcept;                 // free the block and become empty

  void swap(RtString& other) noexcept;

 private:
  void grow_and_append(char c);  // append_char when the block is full
  // The shared buffer as the member's type; it is never written through.
  static constexpr char* shared_empty() noexcept { return const_cast<char*>(detail::empty_buffer); }
  bool owns_block() const noexcept { return capacity_ != 0; }
  bool points_into(const char* p) const noexcept {
    return owns_block() && p >= data_ && p < data_ + capacity_;
  }

  char* data_;              // start of the buffer; detail::empty_buffer while capacity_ is 0
  std::uint32_t capacity_;  // bytes allocated for data_; 0 for the shared empty buffer
  std::int32_t length_;     // bytes of text, not counting the terminator
};

// Length of a C text; a null pointer counts as the empty text.
std::int32_t c_text_length(const char* text) noexcept;

}  // namespace zbx
