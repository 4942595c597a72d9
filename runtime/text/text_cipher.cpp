#include "runtime/text/text_cipher.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "runtime/text/blowfish.h"
#include "runtime/text/text_encoding.h"

namespace zbx {

namespace {

std::unique_ptr<BlowfishState> keyed_state(const RtString& key) {
  auto state = std::make_unique<BlowfishState>();
  blowfish_set_key(*state, key.data(), key.length());
  return state;
}

std::uint32_t load_little(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void store_little(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// Every 8-byte block of buffer (size a multiple of 8) in place.
template <typename Cipher>
void for_each_block(std::vector<unsigned char>& buffer, Cipher cipher) {
  for (std::size_t i = 0; i < buffer.size(); i += 8) {
    std::uint32_t left = load_little(&buffer[i]);
    std::uint32_t right = load_little(&buffer[i + 4]);
    cipher(left, right);
    store_little(&buffer[i], left);
    store_little(&buffer[i + 4], right);
  }
}

std::size_t whole_blocks(std::size_t n) { return (n + 7) & ~static_cast<std::size_t>(7); }

// The value of one cipher text character: lower-cased, then up to '9' its
// distance from '0', otherwise its distance from 'a' plus 10 (bytes taken unsigned).
int digit_value(char c) {
  int u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') u += 'a' - 'A';
  return u <= '9' ? u - '0' : u - 'a' + 10;
}

}  // namespace

RtString& encrypt_text(RtString& out, const RtString& key, const RtString& text) {
  std::size_t n = static_cast<std::size_t>(text.length());
  if (n > INT32_MAX / 2 - 8) throw std::bad_alloc();  // its hexadecimal form would not fit a text
  std::vector<unsigned char> buffer(whole_blocks(n), 0);
  if (n > 0) std::memcpy(buffer.data(), text.data(), n);
  auto state = keyed_state(key);
  for_each_block(buffer, [&](std::uint32_t& l, std::uint32_t& r) { blowfish_encrypt_block(*state, l, r); });
  return hex_encode(out, buffer.data(), static_cast<std::int32_t>(buffer.size()), false);
}

RtString& decrypt_text(RtString& out, const RtString& key, const RtString& cipher) {
  std::size_t h = static_cast<std::size_t>(cipher.length()) / 2;  // a last unpaired character is ignored
  std::vector<unsigned char> buffer(whole_blocks(h), 0);
  const char* digits = cipher.data();
  for (std::size_t i = 0; i < h; ++i) {
    buffer[i] = static_cast<unsigned char>(digit_value(digits[2 * i]) * 16 + digit_value(digits[2 * i + 1]));
  }
  auto state = keyed_state(key);
  for_each_block(buffer, [&](std::uint32_t& l, std::uint32_t& r) { blowfish_decrypt_block(*state, l, r); });
  std::size_t n = 0;
  while (n < h && buffer[n] != 0) ++n;  // up to the first zero byte, within the cipher's own count
  out.assign_bytes(reinterpret_cast<const char*>(buffer.data()), static_cast<std::int32_t>(n));
  return out;
}

}  // namespace zbx
