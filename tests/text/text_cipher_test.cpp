#include "runtime/text/text_cipher.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/text/string_functions.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::text_of;

std::string encrypt(const std::string& key, const std::string& text) {
  RtString out;
  encrypt_text(out, RtString(key.data(), static_cast<std::int32_t>(key.size())),
               RtString(text.data(), static_cast<std::int32_t>(text.size())));
  return text_of(out);
}

std::string decrypt(const std::string& key, const std::string& cipher) {
  RtString out;
  decrypt_text(out, RtString(key.data(), static_cast<std::int32_t>(key.size())),
               RtString(cipher.data(), static_cast<std::int32_t>(cipher.size())));
  return text_of(out);
}

// Published vectors seen through this runtime's byte order: each half of a
// block is read little-endian, so the bytes of each half appear reversed
// against the usual convention, in the plain text and in the cipher text.
TEST(TextCipher, HalvesAreLittleEndian) {
  const std::string zeros(8, '\0');
  EXPECT_EQ(encrypt(zeros, zeros), "4597f94e78dd9861");  // usual: 4EF99745 6198DD78
  EXPECT_EQ(encrypt(std::string(8, '\xff'), std::string(8, '\xff')),
            "d56f86518acb5eb8");  // 51866FD5 B85ECB8A
  EXPECT_EQ(encrypt("\x01\x23\x45\x67\x89\xab\xcd\xef", std::string(8, '\x11')), "80c3f96196b08122");
  // Key FEDCBA9876543210, usual plain 0123456789ABCDEF -> 0ACEAB0FC6A0A28D.
  EXPECT_EQ(encrypt("\xfe\xdc\xba\x98\x76\x54\x32\x10", "\x67\x45\x23\x01\xef\xcd\xab\x89"),
            "0fabce0a8da2a0c6");
}

TEST(TextCipher, EmptyTextStaysEmpty) {
  EXPECT_EQ(encrypt("key", ""), "");
  EXPECT_EQ(decrypt("key", ""), "");
  EXPECT_EQ(decrypt("key", "a"), "");  // one unpaired character is no byte
}

TEST(TextCipher, CipherLengthIsTheBlockCountTimesSixteen) {
  for (int n = 1; n <= 24; ++n) {
    std::string cipher = encrypt("secret", std::string(static_cast<std::size_t>(n), 'x'));
    EXPECT_EQ(cipher.size(), static_cast<std::size_t>((n + 7) / 8 * 16)) << n << " bytes";
    EXPECT_EQ(cipher.find_first_not_of("0123456789abcdef"), std::string::npos) << cipher;
  }
}

TEST(TextCipher, TextsOfZeroToFortyBytesComeBack) {
  std::string text;
  for (int n = 0; n <= 40; ++n) {
    EXPECT_EQ(decrypt("a key", encrypt("a key", text)), text) << n << " bytes";
    text += static_cast<char>(n % 2 == 0 ? 'A' + n % 26 : 0x80 + n);  // bytes above 127 too
  }
}

TEST(TextCipher, UpperCaseCipherTextDecryptsTheSame) {
  std::string cipher = encrypt("Key", "Mixed Case Text 123");
  RtString upper(cipher.c_str());
  to_upper(upper);
  EXPECT_NE(text_of(upper), cipher);
  EXPECT_EQ(decrypt("Key", text_of(upper)), "Mixed Case Text 123");
}

TEST(TextCipher, OddLengthIgnoresTheLastCharacter) {
  std::string cipher = encrypt("k", "sixteen bytes!!!");
  EXPECT_EQ(decrypt("k", cipher + "f"), decrypt("k", cipher));
  EXPECT_EQ(decrypt("k", cipher + "f"), "sixteen bytes!!!");
}

TEST(TextCipher, SameInputSameOutputBlockByBlock) {
  EXPECT_EQ(encrypt("k", "same text"), encrypt("k", "same text"));
  std::string a = encrypt("k", "12345678first ending");
  std::string b = encrypt("k", "12345678second one");
  EXPECT_EQ(a.substr(0, 16), b.substr(0, 16));  // each block on its own
  EXPECT_NE(a.substr(16, 16), b.substr(16, 16));
  EXPECT_NE(encrypt("k", "same text"), encrypt("K", "same text"));
}

TEST(TextCipher, KeyBeyond72BytesUsesItsFirst72) {
  std::string key72(72, 'q');
  key72[71] = 'z';
  EXPECT_EQ(encrypt(key72 + "anything", "text"), encrypt(key72, "text"));
  EXPECT_NE(encrypt(key72.substr(0, 71), "text"), encrypt(key72, "text"));
  EXPECT_EQ(decrypt(key72 + "more", encrypt(key72, "text")), "text");
}

// Every key byte counts, zero bytes included.
TEST(TextCipher, KeyZeroBytesCount) {
  EXPECT_NE(encrypt(std::string("a\0b", 3), "text"), encrypt("a", "text"));
  EXPECT_EQ(decrypt(std::string("a\0b", 3), encrypt(std::string("a\0b", 3), "text")), "text");
}

TEST(TextCipher, EmptyKeyIsTheZeroByteKey) {
  EXPECT_EQ(encrypt("", "text"), encrypt(std::string(1, '\0'), "text"));
  EXPECT_EQ(decrypt("", encrypt("", "round trip")), "round trip");
}

TEST(TextCipher, PlainTextEndsAtItsFirstZeroByte) {
  EXPECT_EQ(decrypt("k", encrypt("k", std::string("before\0after", 12))), "before");
  EXPECT_EQ(decrypt("k", encrypt("k", "exactly8")), "exactly8");  // no fill block is added
}

TEST(TextCipher, WrongKeyGivesSomeOtherText) {
  std::string plain = decrypt("wrong", encrypt("right", "the message"));
  EXPECT_NE(plain, "the message");
  EXPECT_LE(plain.size(), 16u);
}

// A byte count that is not a multiple of 8 is filled up with zeros to a whole
// block, deciphered, and cut back to that count.
TEST(TextCipher, PartialBlockIsFilledWithZeros) {
  std::string cipher = encrypt("k", "some longer text");  // 32 digits
  std::string partial = cipher.substr(0, 22);             // 11 bytes
  std::string filled = partial + "0000000000";            // 16 bytes
  std::string expected = decrypt("k", filled).substr(0, 11);
  std::string got = decrypt("k", partial);
  EXPECT_EQ(got, expected.substr(0, expected.find('\0')));
  EXPECT_EQ(got.substr(0, 8), "some lon");  // the whole first block is untouched
  EXPECT_LE(got.size(), 11u);
}

// Characters that are no digits decode by the digit rule, within bounds.
TEST(TextCipher, NonHexCipherTextDecodesWithoutComplaint) {
  std::string got = decrypt("k", "zz!!\xe9\x01gg  ~~~~xyxyxyxyxyxyxyxyxy");
  EXPECT_LE(got.size(), 16u);
  // 'g' counts 16, so "gg" is 16 * 16 + 16 = 272: the byte 0x10.
  EXPECT_EQ(decrypt("k", "gggggggggggggggg"), decrypt("k", "1010101010101010"));
}

TEST(TextCipher, OutMayBeAnOperand) {
  RtString key("key");
  RtString text("in place");
  encrypt_text(text, key, text);
  EXPECT_EQ(text.length(), 16);
  decrypt_text(text, key, text);
  EXPECT_EQ(text_of(text), "in place");
  RtString k("self");
  encrypt_text(k, k, RtString("x"));
  EXPECT_EQ(k.length(), 16);
}

}  // namespace
}  // namespace zbx
