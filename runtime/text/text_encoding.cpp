#include "runtime/text/text_encoding.h"

#include <cstdint>
#include <new>

namespace zbx {

namespace {

const char kLowerDigits[] = "0123456789abcdef";
const char kUpperDigits[] = "0123456789ABCDEF";

inline bool is_alnum(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

inline bool is_hex_digit(char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The digit's value; any other character counts with its own code.
inline int digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return static_cast<unsigned char>(c);
}

inline void append_percent(RtString& out, unsigned char byte) {
  const char escape[3] = {'%', kLowerDigits[byte >> 4], kLowerDigits[byte & 15]};
  out.append_bytes(escape, 3);
}

}  // namespace

RtString& hex_encode(RtString& out, const void* bytes, std::int32_t count, bool upper) {
  if (count <= 0 || bytes == nullptr) {
    out.assign_bytes(nullptr, 0);
    return out;
  }
  if (count > INT32_MAX / 2 - 1) throw std::bad_alloc();  // no text grows beyond 2 GiB
  const char* digits = upper ? kUpperDigits : kLowerDigits;
  const auto* p = static_cast<const unsigned char*>(bytes);
  RtString result;  // built aside: bytes may lie inside out
  result.reserve(static_cast<std::uint32_t>(count) * 2, false);
  char* q = result.data();
  for (std::int32_t i = 0; i < count; ++i) {
    q[2 * i] = digits[p[i] >> 4];
    q[2 * i + 1] = digits[p[i] & 15];
  }
  result.set_length(count * 2);
  out.swap(result);
  return out;
}

int hex_pair_value(char high, char low) noexcept {
  return (digit_value(high) * 16 + digit_value(low)) & 0xFF;
}

RtString& url_encode(RtString& out, const RtString& text) {
  std::int64_t size = 0;
  for (std::int32_t i = 0; i < text.length(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size += is_alnum(c) ? 1 : c >= 128 ? 6 : 3;
  }
  if (size > INT32_MAX) throw std::bad_alloc();  // no text grows beyond 2 GiB
  RtString result;
  result.reserve(static_cast<std::uint32_t>(size), false);
  for (std::int32_t i = 0; i < text.length(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_alnum(c)) {
      result.append_char(static_cast<char>(c));
    } else if (c >= 128) {
      append_percent(result, c < 192 ? 0xC2 : 0xC3);  // the two-byte UTF-8 form
      append_percent(result, static_cast<unsigned char>((c & 0x3F) | 0x80));
    } else {
      append_percent(result, c);
    }
  }
  out.swap(result);
  return out;
}

RtString& url_decode(RtString& out, const RtString& text) {
  RtString result;
  result.reserve(static_cast<std::uint32_t>(text.length()), false);
  // 64-bit positions: stepping past the last byte of a text of 2^31 - 1 bytes
  // must not wrap round.
  const std::int64_t n = text.length();
  const char* bytes = text.data();
  for (std::int64_t i = 0; i < n;) {
    const char c = bytes[i];
    if (c == '%') {
      if (i + 2 < n && is_hex_digit(bytes[i + 1]) && is_hex_digit(bytes[i + 2])) {
        result.append_char(static_cast<char>(hex_pair_value(bytes[i + 1], bytes[i + 2])));
        i += 3;
      } else {
        i += 2;  // a broken escape loses the '%' and the character after it
      }
      continue;
    }
    result.append_char(c == '+' ? ' ' : c);
    ++i;
  }
  utf8_to_bytes(result);
  out.swap(result);
  return out;
}

RtString& utf8_to_bytes(RtString& text) noexcept {
  unsigned char* p = reinterpret_cast<unsigned char*>(text.data());
  const std::int64_t n = text.length();  // 64-bit: i + extra never wraps round
  std::int32_t kept = 0;
  for (std::int64_t i = 0; i < n;) {
    const unsigned char c = p[i];
    int extra = -1;  // continuation bytes the lead byte asks for; -1: drop it
    if (c < 0x80)
      extra = 0;
    else if ((c & 0xE0) == 0xC0)
      extra = 1;
    else if ((c & 0xF0) == 0xE0)
      extra = 2;
    else if ((c & 0xF8) == 0xF0)
      extra = 3;
    if (extra < 0 || i + extra >= n) {  // a stray byte, or a sequence cut off by the end
      ++i;
      continue;
    }
    unsigned value = c;
    if (extra == 1) value = ((c & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
    if (extra == 2) value = ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
    if (extra == 3) value = ((p[i + 2] * 64u) | (p[i + 3] & 0x3Fu)) - 0x50u;
    p[kept++] = static_cast<unsigned char>(value & 0xFF);
    i += extra + 1;
  }
  if (kept < n) text.set_length(kept);
  return text;
}

}  // namespace zbx
