/*
 * Encrypts and decrypts one block as two 32-bit halves, using tables that blowfish_set_key must
 * fill first. The key schedule runs the block encryption on the very tables it is replacing.
 */
#include "runtime/text/blowfish.h"

#include <cstring>

namespace zbx {

namespace {

// The top byte indexes box 0 and the lowest byte box 3; the additions wrap modulo 2^32.
inline std::uint32_t round_function(const BlowfishState& state, std::uint32_t x) noexcept {
  const std::uint32_t* s = state.s;
  return ((s[x >> 24] + s[256 + ((x >> 16) & 255)]) ^ s[512 + ((x >> 8) & 255)]) + s[768 + (x & 255)];
}

}  // namespace

void blowfish_encrypt_block(const BlowfishState& state, std::uint32_t& left, std::uint32_t& right) noexcept {
  std::uint32_t l = left;
  std::uint32_t r = right;
  // Two rounds per pass with the halves' roles alternating, which saves a swap after each round.
  for (int i = 0; i < 16; i += 2) {
    l ^= state.p[i];
    r ^= round_function(state, l);
    r ^= state.p[i + 1];
    l ^= round_function(state, r);
  }
  left = r ^ state.p[17];  // the last round's swap undone
  right = l ^ state.p[16];
}

void blowfish_decrypt_block(const BlowfishState& state, std::uint32_t& left, std::uint32_t& right) noexcept {
  std::uint32_t l = left;
  std::uint32_t r = right;
  // Subkeys run backwards from 17 to 2; 1 and 0 are left for the final step.
  for (int i = 17; i > 1; i -= 2) {
    l ^= state.p[i];
    r ^= round_function(state, l);
    r ^= state.p[i - 1];
    l ^= round_function(state, r);
  }
  left = r ^ state.p[0];
  right = l ^ state.p[1];
}

void blowfish_set_key(BlowfishState& state, const void* key, std::int32_t length) noexcept {
  std::memcpy(state.p, detail::blowfish_initial_p, sizeof state.p);
  std::memcpy(state.s, detail::blowfish_initial_s, sizeof state.s);
  const unsigned char* bytes = static_cast<const unsigned char*>(key);
  if (length > blowfish_max_key_bytes) length = blowfish_max_key_bytes;
  if (length > 0) {  // an empty key XORs nothing, like the key of one zero byte
    std::int32_t k = 0;
    // k carries on across words: the key bytes "abc" give "abca", then "bcab".
    for (std::uint32_t& word : state.p) {
      std::uint32_t data = 0;
      for (int b = 0; b < 4; ++b) {
        data = (data << 8) | bytes[k];
        k = k + 1 == length ? 0 : k + 1;
      }
      word ^= data;
    }
  }
  std::uint32_t l = 0;
  std::uint32_t r = 0;
  for (int i = 0; i < 18; i += 2) {
    blowfish_encrypt_block(state, l, r);
    state.p[i] = l;
    state.p[i + 1] = r;
  }
  // l and r continue from the P-array loop; resetting them would give different boxes.
  for (int i = 0; i < 1024; i += 2) {
    blowfish_encrypt_block(state, l, r);
    state.s[i] = l;
    state.s[i + 1] = r;
  }
}

}  // namespace zbx
