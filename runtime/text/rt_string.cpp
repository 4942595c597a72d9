#include "runtime/text/rt_string.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace zbx {

namespace detail {
extern const char empty_buffer[16] = {};
}  // namespace detail

namespace {

// The capacity rule: needed rounded down to 16, plus 16.
constexpr std::uint32_t capacity_for(std::uint32_t needed) { return (needed & ~15u) + 16u; }

// The bytes a block of a given capacity really has: the capacity itself up to
// 512, above that rounded up to an eighth of its power of two. Growing by the
// capacity rule's 16-byte steps then moves a long text only every eighth of
// its size, not every 16 bytes, while the capacity a program sees keeps the
// rule's values and the spare room stays under an eighth.
//   100 -> 100    1000 -> 1024    1040 -> 1152    70000 -> 73728
constexpr unsigned highest_bit(std::uint32_t x) {  // x > 0
#if defined(__GNUC__) || defined(__clang__)
  return 31u - static_cast<unsigned>(__builtin_clz(x));
#else
  unsigned k = 0;
  while (x >>= 1) ++k;
  return k;
#endif
}

constexpr std::uint64_t block_size(std::uint32_t capacity) {
  if (capacity <= 512) return capacity;
  const std::uint64_t step = std::uint64_t(1)
                             << (highest_bit(capacity) - 3);  // an eighth of its power of two
  return (capacity + step - 1) & ~(step - 1);
}
static_assert(block_size(1000) == 1024 && block_size(1040) == 1152 && block_size(0x80000000u) == 0x80000000u,
              "");

char* allocate_block(std::uint32_t capacity) {
  void* block = std::malloc(static_cast<std::size_t>(block_size(capacity)));
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<char*>(block);
}

}  // namespace

std::int32_t c_text_length(const char* text) noexcept {
  return text == nullptr ? 0 : static_cast<std::int32_t>(std::strlen(text));
}

// --- construction ---------------------------------------------------------

RtString::RtString(const char* text) : RtString() { assign_bytes(text, c_text_length(text)); }

RtString::RtString(const char* bytes, std::int32_t n) : RtString() { assign_bytes(bytes, n); }

RtString::RtString(const wchar_t* wide) : RtString() { assign_wide(wide); }

RtString::RtString(const RtString& other) : RtString() { assign_bytes(other.data_, other.length_); }

RtString::RtString(RtString&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_), length_(other.length_) {
  other.data_ = shared_empty();
  other.capacity_ = 0;
  other.length_ = 0;
}

RtString& RtString::operator=(RtString&& other) noexcept {
  if (this != &other) {
    release();
    swap(other);
  }
  return *this;
}

std::int32_t RtString::c_length() const noexcept {
  return data_ == nullptr ? 0 : static_cast<std::int32_t>(std::strlen(data_));
}

const wchar_t* RtString::to_wide() const {
  thread_local wchar_t wide[512];  // one per thread: see docs/threads.md
  std::int32_t n = length_ < 511 ? length_ : 511;
  for (std::int32_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(data_[i]);
  wide[n] = 0;
  return wide;
}

// --- storage --------------------------------------------------------------

void RtString::reserve(std::uint32_t n, bool keep) {
  // Lengths are signed 32-bit: a bigger text (or a negative count cast here)
  // fails like an allocation, before n + 1 or the capacity can wrap round.
  if (n > 0x7FFFFFFFu) throw std::bad_alloc();
  std::uint32_t needed = n + 1;
  if (needed <= capacity_) return;  // fits: nothing changes, not even when keep is false
  std::uint32_t new_capacity = capacity_for(needed);
  if (keep && length_ > 0) {
    if (block_size(new_capacity) == block_size(capacity_)) {  // the block has the room already
      capacity_ = new_capacity;
      return;
    }
    // Contents kept: let the allocator grow the block in place when it can.
    void* grown = std::realloc(data_, static_cast<std::size_t>(block_size(new_capacity)));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = new_capacity;
    data_[length_] = 0;
    return;
  }
  char* block = allocate_block(new_capacity);
  std::memset(block, 0, 4);
  if (owns_block()) std::free(data_);
  data_ = block;
  capacity_ = new_capacity;
}

char* RtString::writable_buffer(std::int32_t n) {
  reserve(static_cast<std::uint32_t>(n), true);  // also for 0: the caller will write the terminator
  return data_;
}

void RtString::update_length() noexcept {
  length_ = 0;
  if (capacity_ == 0 || data_[0] == 0) return;
  const void* zero = std::memchr(data_, 0, capacity_ - 1);
  if (zero == nullptr) {
    length_ = static_cast<std::int32_t>(capacity_ - 1);
    data_[capacity_ - 1] = 0;  // the outside writer filled the block: terminate it
  } else {
    length_ = static_cast<std::int32_t>(static_cast<const char*>(zero) - data_);
  }
}

void RtString::set_length(std::int32_t n) noexcept {
  if (!owns_block()) return;
  length_ = n;
  data_[n] = 0;
}

// --- assignment -----------------------------------------------------------

void RtString::assign(const RtString& other) {
  if (other.data_ == data_) return;  // itself, or both empty
  if (other.length_ > 0) {
    reserve(static_cast<std::uint32_t>(other.length_), false);
    std::memcpy(data_, other.data_, static_cast<std::size_t>(other.length_) + 1);
    length_ = other.length_;
  } else {
    if (owns_block()) data_[0] = 0;
    length_ = 0;
  }
}

void RtString::assign_text(const char* text) {
  // Built aside and swapped in, so text may point into this value's own block.
  RtString copy(text);
  swap(copy);
}

void RtString::assign_bytes(const char* bytes, std::int32_t n) {
  if (n <= 0) {
    if (owns_block()) data_[0] = 0;
    length_ = 0;
    return;
  }
  if (points_into(bytes)) {
    RtString copy(bytes, n);
    swap(copy);
    return;
  }
  reserve(static_cast<std::uint32_t>(n), false);
  std::memcpy(data_, bytes, static_cast<std::size_t>(n));
  data_[n] = 0;
  length_ = n;
}

void RtString::assign_text_exact(const char* text) {
  std::int32_t n = c_text_length(text);
  char* block = nullptr;
  if (n > 0) {
    // Copied before the own block goes, in case text points into it.
    block = allocate_block(static_cast<std::uint32_t>(n) + 1);
    std::memcpy(block, text, static_cast<std::size_t>(n));
    block[n] = 0;
  }
  release();
  if (block != nullptr) {
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(n) + 1;
    length_ = n;
  }
}

void RtString::assign_wide(const wchar_t* wide) {
  std::int32_t m = 0;
  if (wide != nullptr)
    while (wide[m] != 0) ++m;
  reserve(static_cast<std::uint32_t>(m) + 1, false);
  // Code points 0-255 become their byte, anything else '?': the same on every
  // platform, whatever the C library's locale. A surrogate pair (how a 16-bit
  // wchar_t holds a character that a 32-bit one holds alone) is one character.
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < m; ++i) {
    std::uint32_t c = static_cast<std::uint32_t>(wide[i]);
    std::uint32_t next = i + 1 < m ? static_cast<std::uint32_t>(wide[i + 1]) : 0;
    if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) ++i;
    data_[n++] = c < 256 ? static_cast<char>(c) : '?';
  }
  data_[n] = 0;
  length_ = n;
}

// --- appending and shortening ----------------------------------------------

namespace {

// The length after appending n bytes, summed unsigned: two lengths below 2^31
// always fit, and reserve refuses a sum of 2^31 or more as an allocation failure.
std::uint32_t length_after(std::int32_t length, std::int32_t n) noexcept {
  return static_cast<std::uint32_t>(length) + static_cast<std::uint32_t>(n);
}

}  // namespace

void RtString::append(const RtString& other) {
  if (other.length_ == 0) return;
  std::int32_t n = other.length_;
  reserve(length_after(length_, n), true);
  // Read other again: when it is this value, the block may have moved.
  std::memcpy(data_ + length_, other.data_, static_cast<std::size_t>(n));
  length_ += n;
  data_[length_] = 0;
}

void RtString::append_text(const char* text) { append_bytes(text, c_text_length(text)); }

void RtString::append_bytes(const char* bytes, std::int32_t n) {
  if (n <= 0) return;
  if (points_into(bytes)) {
    // The block may move while growing: keep the offset, not the pointer.
    std::ptrdiff_t offset = bytes - data_;
    reserve(length_after(length_, n), true);
    bytes = data_ + offset;
  } else {
    reserve(length_after(length_, n), true);
  }
  std::memmove(data_ + length_, bytes, static_cast<std::size_t>(n));
  length_ += n;
  data_[length_] = 0;
}

void RtString::grow_and_append(char c) {
  reserve(length_after(length_, 1), true);
  data_[length_] = c;
  ++length_;
  data_[length_] = 0;
}

void RtString::truncate(std::int32_t n) noexcept {
  if (n >= 0 && n < length_) {
    data_[n] = 0;
    length_ = n;
  }
}

void RtString::release() noexcept {
  if (owns_block()) std::free(data_);
  data_ = shared_empty();
  capacity_ = 0;
  length_ = 0;
}

void RtString::swap(RtString& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(length_, other.length_);
}

}  // namespace zbx
