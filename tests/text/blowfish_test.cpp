/*
 * Checks the Blowfish key schedule and block functions against fixed vectors and against each
 * other. A test first fills a BlowfishState with blowfish_set_key, then hands the two 32-bit
 * halves of a block to the encrypting or decrypting function, which replaces them in place. The
 * vectors are hex texts that become bytes in bytes_of_hex and halves in big_endian. The tests of
 * long and empty keys compare ciphertexts made under different keys, not the states themselves.
 */
#include "runtime/text/blowfish.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zbx {
namespace {

std::vector<unsigned char> bytes_of_hex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  // With i + 1 on the left, an empty text ends the loop at once and an odd last digit is dropped;
  // size() - 1 would wrap around for an empty text.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::uint32_t big_endian(const unsigned char* p) {
  // Each byte is widened to 32 unsigned bits before its shift: as a plain int, a first byte of
  // 0x80 or more would be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The published vectors (Eric Young's set) in the usual convention: the key,
// plain and cipher blocks as bytes, each half read big-endian.
TEST(Blowfish, PublishedVectors) {
  const struct {
    const char* key;
    const char* plain;
    const char* cipher;
  } vectors[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
  };
  for (const auto& v : vectors) {
    std::vector<unsigned char> key = bytes_of_hex(v.key);
    std::vector<unsigned char> plain = bytes_of_hex(v.plain);
    std::vector<unsigned char> cipher = bytes_of_hex(v.cipher);
    BlowfishState state;
    blowfish_set_key(state, key.data(), static_cast<std::int32_t>(key.size()));
    std::uint32_t left = big_endian(&plain[0]);
    std::uint32_t right = big_endian(&plain[4]);
    blowfish_encrypt_block(state, left, right);
    EXPECT_EQ(left, big_endian(&cipher[0])) << "key " << v.key;
    EXPECT_EQ(right, big_endian(&cipher[4])) << "key " << v.key;
    // The halves hold the ciphertext by now, so decrypting them under the same state has to bring
    // the plain block back.
    blowfish_decrypt_block(state, left, right);
    EXPECT_EQ(left, big_endian(&plain[0])) << "key " << v.key;
    EXPECT_EQ(right, big_endian(&plain[4])) << "key " << v.key;
  }
}

TEST(Blowfish, InitialTablesAreTheDigitsOfPi) {
  EXPECT_EQ(detail::blowfish_initial_p[0], 0x243F6A88u);
  EXPECT_EQ(detail::blowfish_initial_p[1], 0x85A308D3u);
  EXPECT_EQ(detail::blowfish_initial_p[17], 0x8979FB1Bu);
  EXPECT_EQ(detail::blowfish_initial_s[0], 0xD1310BA6u);
  EXPECT_EQ(detail::blowfish_initial_s[1023], 0x3AC372E6u);
}

// The schedule reads 72 bytes at most: what follows changes nothing.
TEST(Blowfish, KeyBeyond72BytesIsIgnored) {
  std::string key(72, '\0');
  // The product outgrows a byte and the cast keeps its low 8 bits: i = 71 gives 498, stored as
  // 242.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<char>(i * 7 + 1);
  std::string longer = key + "tail that the schedule never reads";
  BlowfishState a, b, c;
  blowfish_set_key(a, key.data(), 72);
  blowfish_set_key(b, longer.data(), static_cast<std::int32_t>(longer.size()));
  blowfish_set_key(c, key.data(), 71);
  std::uint32_t la = 1, ra = 2, lb = 1, rb = 2, lc = 1, rc = 2;
  blowfish_encrypt_block(a, la, ra);
  blowfish_encrypt_block(b, lb, rb);
  blowfish_encrypt_block(c, lc, rc);
  EXPECT_EQ(la, lb);
  EXPECT_EQ(ra, rb);
  EXPECT_TRUE(la != lc || ra != rc);  // the 72nd byte does count
}

// An empty key reads no byte and acts as the one-byte key 0.
TEST(Blowfish, EmptyKeyIsTheZeroByteKey) {
  const unsigned char zero = 0;
  BlowfishState empty, zero_key;
  blowfish_set_key(empty, nullptr, 0);
  blowfish_set_key(zero_key, &zero, 1);
  std::uint32_t l1 = 0x01234567, r1 = 0x89ABCDEF, l2 = l1, r2 = r1;
  blowfish_encrypt_block(empty, l1, r1);
  blowfish_encrypt_block(zero_key, l2, r2);
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(r1, r2);
  // Two blocks left untouched would also be equal, so this shows that the encryption did change
  // its input.
  EXPECT_NE(l1, 0x01234567u);
}

}  // namespace
}  // namespace zbx
