// Blowfish: the 64-bit block cipher with 16 rounds, an 18-word P-array and
// four 256-word S-boxes, keyed by the standard schedule.
//
// The core works on the two 32-bit halves of a block; how bytes become halves
// is the caller's choice (the runtime's text encryption takes them
// little-endian, see text_cipher.h; the published test vectors read them
// big-endian).
//
//   BlowfishState state;
//   blowfish_set_key(state, key_bytes, key_length);
//   std::uint32_t left = ..., right = ...;
//   blowfish_encrypt_block(state, left, right);
#pragma once

#include <cstdint>

namespace zbx {

// Longest key the schedule uses: the P-array's 18 words.
constexpr std::int32_t blowfish_max_key_bytes = 72;

// The working tables of one key.
struct BlowfishState {
  std::uint32_t p[18];    // round subkeys
  std::uint32_t s[1024];  // S-boxes 0 to 3, 256 words each, box 0 first
};

// The standard key schedule: the initial tables (the digits of pi), the P-array
// XORed with the key taken big-endian and cyclically, then every entry replaced
// by repeated encryptions of the zero block (521 of them). Only the first 72
// bytes of a longer key count. An empty key (length 0 or less) is taken as the
// one-byte key 0, which leaves the P-array unchanged before the expansion.
void blowfish_set_key(BlowfishState& state, const void* key, std::int32_t length) noexcept;

// One block in place: the 16-round Feistel network, and its reverse.
void blowfish_encrypt_block(const BlowfishState& state, std::uint32_t& left, std::uint32_t& right) noexcept;
void blowfish_decrypt_block(const BlowfishState& state, std::uint32_t& left, std::uint32_t& right) noexcept;

namespace detail {
// The initial tables: the fractional hexadecimal digits of pi.
extern const std::uint32_t blowfish_initial_p[18];    // 0x243F6A88 ... 0x8979FB1B
extern const std::uint32_t blowfish_initial_s[1024];  // 0xD1310BA6 ...
}  // namespace detail

}  // namespace zbx
