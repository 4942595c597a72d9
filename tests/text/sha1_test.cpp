/*
 * Checks SHA-1 digests, Base64 encoding and the measuring of Base64 text against tables of known
 * answers. Digests are compared as hex text, while the Base64 table serves twice: its bytes are
 * encoded, and its text must measure back to their count.
 */
#include "runtime/text/sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/text/base64.h"

namespace zbx {
namespace {

std::string hex_digest(const std::string& input) {
  unsigned char digest[kSha1Size];
  sha1(input.data(), input.size(), digest);
  std::string text;
  char pair[3];
  for (unsigned char byte : digest) {
    // The zero-padded width keeps two characters per byte, so 9 becomes "09"; pair holds these and
    // the terminator.
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// The published test vectors, and the lengths around the padding's block
// boundary (55 bytes fit one block with the length, 56 need a second).
TEST(Sha1, GivesTheKnownDigests) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
      {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  // A failure names the length, since one input is a million bytes long.
  for (const auto& c : cases) EXPECT_EQ(hex_digest(c.input), c.digest) << "length " << c.input.size();
}

TEST(Base64, EncodesWithPaddingAndMeasuresWhatItDecodesTo) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    const std::string bytes(c.bytes);
    EXPECT_EQ(base64_encode(bytes.data(), bytes.size()), c.text);
    // "Zg==" is one group of four with two pads: 3 - 2 = 1 byte.
    EXPECT_EQ(base64_decoded_size(c.text), static_cast<int>(bytes.size())) << c.text;
  }
  // The count is explicit because the last byte is zero; the six-bit groups are 63, 63, 56 and 0.
  EXPECT_EQ(base64_encode("\xff\xfe\x00", 3), "//4A");
  // Wrong lengths, excess or misplaced padding and foreign characters give -1, distinct from the 0
  // of an empty text.
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zm=v", "=Zm9", "Zm9v Yg=="}) {
    EXPECT_EQ(base64_decoded_size(bad), -1) << bad;
  }
}

}  // namespace
}  // namespace zbx
