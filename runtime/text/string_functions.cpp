/*
 * Cuts, trims, recases and indexes RtString values byte by byte, so a multibyte character counts
 * as several positions. Functions with an out parameter leave the result there and return it; they
 * hand the source to assign or assign_bytes, which cope with out being the source itself. The
 * others edit or read their argument directly. No state survives a call.
 */
#include "runtime/text/string_functions.h"

#include <cstring>

namespace zbx {

// --- substrings ------------------------------------------------------------------

RtString& left(RtString& out, const RtString& text, std::int32_t n) {
  // A negative n means the whole text, not an empty one.
  if (n < 0 || n >= text.length()) {
    out.assign(text);
  } else {
    out.assign_bytes(text.data(), n);  // copes with out being text
  }
  return out;
}

RtString& mid(RtString& out, const RtString& text, std::int32_t start, std::int32_t count) {
  const std::int32_t length = text.length();
  if (start < 0 || start >= length) {
    out.assign_bytes(nullptr, 0);
    return out;
  }
  const std::int32_t available = length - start;
  // Comparing with what is left avoids computing start + count, which could overflow. "hello" with
  // start 3 and count 10 has 2 available and gives "lo".
  if (count < 0 || count > available) count = available;
  out.assign_bytes(text.data() + start, count);
  return out;
}

// --- trimming --------------------------------------------------------------------

namespace {

struct ByteSet {
  bool member[256] = {};
  explicit ByteSet(const RtString& set) noexcept {
    // The unsigned cast keeps bytes 128-255 from becoming negative indexes where char is signed.
    for (std::int32_t i = 0; i < set.length(); ++i) member[static_cast<unsigned char>(set[i])] = true;
  }
  bool has(char c) const noexcept { return member[static_cast<unsigned char>(c)]; }
};

}  // namespace

RtString& trim_left(RtString& out, const RtString& text, const RtString& set) {
  if (set.empty()) {
    out.assign(text);
    return out;
  }
  // The table is complete before out is written, so out may also be set.
  const ByteSet members(set);
  std::int32_t first = 0;
  while (first < text.length() && members.has(text[first])) ++first;
  out.assign_bytes(text.data() + first, text.length() - first);
  return out;
}

RtString& trim_right(RtString& out, const RtString& text, const RtString& set) {
  if (set.empty()) {
    out.assign(text);
    return out;
  }
  const ByteSet members(set);
  std::int32_t end = text.length();
  while (end > 0 && members.has(text[end - 1])) --end;
  // If every byte was a member, end is 0 and out becomes empty.
  out.assign_bytes(text.data(), end);
  return out;
}

RtString& trim_control_right(RtString& text) noexcept {
  std::int32_t n = text.length();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32) --n;
  if (n < text.length()) {
    // The dropped bytes become zeros, not just the new terminator.
    std::memset(text.data() + n, 0, static_cast<std::size_t>(text.length() - n));
    // Must follow the memset, whose size needs the old length.
    text.set_length(n);
  }
  return text;
}

// --- case ------------------------------------------------------------------------

namespace {

// The C locale's mapping, done here so no locale setting can change it.
inline char upper_of(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lower_of(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

RtString& to_upper(RtString& text) noexcept {
  char* p = text.data();
  for (std::int32_t i = 0; i < text.length(); ++i) p[i] = upper_of(p[i]);
  return text;
}

RtString& to_lower(RtString& text) noexcept {
  char* p = text.data();
  for (std::int32_t i = 0; i < text.length(); ++i) p[i] = lower_of(p[i]);
  return text;
}

RtString& upper_copy(RtString& out, const RtString& text) {
  out.assign(text);
  return to_upper(out);
}

RtString& lower_copy(RtString& out, const RtString& text) {
  // When out is text, assign returns at once and the conversion happens in place.
  out.assign(text);
  return to_lower(out);
}

// --- byte codes ------------------------------------------------------------------

int char_code(const RtString& text) noexcept {
  return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
}

int char_code_at(const RtString& text, std::int32_t position) noexcept {
  // 0 is also the code of a zero byte inside the text.
  if (position < 0 || position >= text.length()) return 0;
  return static_cast<unsigned char>(text[position]);
}

RtString& char_text(RtString& out, int code) {
  // Only the low eight bits count: 321 gives 65, -1 gives 255.
  const char byte = static_cast<char>(code & 0xFF);
  // The explicit length makes code 0 a one-byte text, not an empty one.
  out.assign_bytes(&byte, 1);
  return out;
}

}  // namespace zbx
