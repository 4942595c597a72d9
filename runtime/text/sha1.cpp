/*
 * Hashes a whole message in one call and keeps nothing between calls. sha1 passes full 64-byte
 * blocks straight from the caller's memory to compress, then pads the remainder in a local buffer.
 * The five state words carry the result from block to block, so blocks must go through in order.
 */
#include "runtime/text/sha1.h"

#include <cstring>

namespace zbx {

namespace {

std::uint32_t rotate_left(std::uint32_t value, int bits) noexcept {
  // bits must be 1 to 31: 0 would shift by 32, which is undefined.
  return (value << bits) | (value >> (32 - bits));
}

// One 64-byte block into the five state words.
void compress(std::uint32_t state[5], const unsigned char block[64]) noexcept {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
           static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | static_cast<std::uint32_t>(block[4 * i + 3]);
  }
  for (int i = 16; i < 80; ++i) w[i] = rotate_left(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f;
    std::uint32_t k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const std::uint32_t next = rotate_left(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotate_left(b, 30);
    b = a;
    a = next;
  }
  // Added to the old state, not stored over it, so earlier blocks still count.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

void sha1(const void* data, std::size_t size, unsigned char out[kSha1Size]) noexcept {
  std::uint32_t state[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::size_t left = size;
  for (; left >= 64; left -= 64, bytes += 64) compress(state, bytes);
  // The tail, a one bit, zeros and the length in bits (big-endian) fill one or two blocks.
  unsigned char tail[128] = {};
  // Skipped when nothing is left, since data may be null for size 0.
  if (left > 0) std::memcpy(tail, bytes, left);
  tail[left] = 0x80;
  // The 0x80 byte and the length need 9 bytes: 55 left over fill 64 exactly, 56 take a second
  // block.
  const std::size_t tail_size = left < 56 ? 64 : 128;
  const std::uint64_t bits = static_cast<std::uint64_t>(size) * 8;
  for (int i = 0; i < 8; ++i) tail[tail_size - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  compress(state, tail);
  if (tail_size == 128) compress(state, tail + 64);
  for (int i = 0; i < 5; ++i) {
    // High byte first on any machine: 0x67452301 would give 67 45 23 01.
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<unsigned char>(state[i] >> (24 - 8 * j));
  }
}

}  // namespace zbx
