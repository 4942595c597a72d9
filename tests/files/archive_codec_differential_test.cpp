// The codec against its byte-at-a-time form kept in archive_codec_reference.h:
// pack gives the same bytes and unpack the same output and ring on many
// random and structured inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/files/archive_codec.h"
#include "tests/files/archive_codec_reference.h"

namespace zbx {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes random_bytes(std::mt19937& random, std::size_t n, unsigned alphabet) {
  Bytes b(n);
  for (unsigned char& c : b) c = static_cast<unsigned char>(random() % alphabet);
  return b;
}

// Words with blanks and line ends, as in text files.
Bytes text(std::mt19937& random, std::size_t n) {
  static const char* const words[] = {"the", "media", "archive", "holds", "a",   "file",   "named", "sprite",
                                      "png", "and",   "its",     "bytes", "are", "packed", "in",    "groups"};
  std::string s;
  while (s.size() < n) {
    s += words[random() % 16];
    s += random() % 9 == 0 ? ".\r\n" : " ";
  }
  s.resize(n);
  return Bytes(s.begin(), s.end());
}

// Machine-code-like bytes: a few frequent opcodes, small immediates, repeated
// short sequences at varying distances.
Bytes code(std::mt19937& random, std::size_t n) {
  static const unsigned char ops[] = {0x48, 0x89, 0x8B, 0xE8, 0xC3, 0x0F, 0x1F, 0x44, 0x00, 0x55, 0x5D, 0xFF};
  Bytes b;
  while (b.size() < n) {
    if (b.size() > 32 && random() % 4 == 0) {
      std::size_t back = 1 + random() % std::min<std::size_t>(b.size(), 3000);
      std::size_t len = 2 + random() % 24;
      for (std::size_t k = 0; k < len; ++k) b.push_back(b[b.size() - back]);
    } else {
      b.push_back(random() % 3 == 0 ? static_cast<unsigned char>(random()) : ops[random() % 12]);
    }
  }
  b.resize(n);
  return b;
}

// Runs of one byte of random lengths, some longer than the longest match.
Bytes runs(std::mt19937& random, std::size_t n) {
  Bytes b;
  while (b.size() < n) b.insert(b.end(), 1 + random() % 80, static_cast<unsigned char>(random() % 4));
  b.resize(n);
  return b;
}

// A block repeated at distances around the window's edge, with a few bytes changed.
Bytes repeats(std::mt19937& random, std::size_t n) {
  Bytes block = random_bytes(random, 64 + random() % 64, 256);
  Bytes b;
  while (b.size() < n) {
    Bytes gap = random_bytes(random, 1900 + random() % 300, 256);
    b.insert(b.end(), gap.begin(), gap.end());
    b.insert(b.end(), block.begin(), block.end());
    block[random() % block.size()] ^= 1;
  }
  b.resize(n);
  return b;
}

// Many positions of one bucket that match only briefly, then a long one far back:
// the case where the bucket search fell back to scanning the window.
Bytes crowded_bucket(std::mt19937& random, std::size_t n) {
  Bytes b;
  while (b.size() < n) {
    b.push_back('a');
    b.push_back('b');
    b.push_back(static_cast<unsigned char>(random() % 6));
    if (random() % 50 == 0) {
      for (int k = 0; k < 15; ++k) b.push_back(static_cast<unsigned char>('A' + k));
    }
  }
  b.resize(n);
  return b;
}

// Copies of one block with its 16th or 17th byte changed now and then, at
// distances up to about the window: the nearest candidate often shares 16
// bytes but not the 17th, and a longer one lies further off (or none does).
Bytes near_misses(std::mt19937& random, std::size_t n) {
  const Bytes block = random_bytes(random, 20, 256);
  Bytes b;
  while (b.size() < n) {
    Bytes copy = block;
    const unsigned change = random() % 4;
    if (change == 1) copy[16] ^= 0x40;
    if (change == 2) copy[15] ^= 0x40;
    b.insert(b.end(), copy.begin(), copy.end());
    Bytes filler = random_bytes(random, random() % 300, 256);
    b.insert(b.end(), filler.begin(), filler.end());
  }
  b.resize(n);
  return b;
}

Bytes packed_now(const Bytes& in) {
  PackCodec codec;
  std::size_t n = pack(codec, in.data(), in.size());
  EXPECT_EQ(n, codec.output.size());
  return codec.output;
}

Bytes packed_before(const Bytes& in) {
  PackCodec codec;
  reference::reference_pack(codec, in.data(), in.size());
  return codec.output;
}

std::vector<Bytes> inputs() {
  std::mt19937 random(2026);
  std::vector<Bytes> all;
  for (std::size_t n = 0; n < 40; ++n) all.push_back(random_bytes(random, n, 1 + n % 4));  // all tiny sizes
  Bytes (*const kinds[])(std::mt19937&, std::size_t) = {text,    code,           runs,
                                                        repeats, crowded_bucket, near_misses};
  for (auto kind : kinds) {
    for (std::size_t n : {2u, 3u, 17u, 18u, 19u, 100u, 2047u, 2048u, 2049u, 5000u, 40000u})
      all.push_back(kind(random, n));
  }
  for (unsigned alphabet : {1u, 2u, 3u, 16u, 64u, 65u, 256u}) {
    for (int i = 0; i < 6; ++i) all.push_back(random_bytes(random, 1 + random() % 9000, alphabet));
  }
  // Bytes whose low six bits agree but which differ above them (the old bucket
  // took six bits of each of two bytes).
  Bytes aliases;
  for (int i = 0; i < 12000; ++i)
    aliases.push_back(static_cast<unsigned char>((random() % 4) << 6 | (random() % 3)));
  all.push_back(aliases);
  return all;
}

TEST(PackDifferential, SameBytesAsTheByteAtATimeSearch) {
  for (const Bytes& in : inputs()) {
    const Bytes now = packed_now(in);
    ASSERT_EQ(now, packed_before(in)) << "input of " << in.size() << " bytes";
  }
}

TEST(PackDifferential, SameBytesOnALargeMixedInput) {
  std::mt19937 random(5);
  Bytes in;
  for (int i = 0; i < 12; ++i) {
    Bytes part = i % 4 == 0   ? text(random, 20000)
                 : i % 4 == 1 ? code(random, 20000)
                 : i % 4 == 2 ? runs(random, 5000)
                              : random_bytes(random, 8000, 256);
    in.insert(in.end(), part.begin(), part.end());
  }
  EXPECT_EQ(packed_now(in), packed_before(in));
}

// Unpack gives the same output and leaves the same ring, also for streams
// that were not made by pack (every item valid, distances reaching before the
// start, cut ends) and for a codec reused after an earlier stream.
TEST(UnpackDifferential, SameOutputAndRingAsTheByteAtATimeDecoder) {
  std::mt19937 random(77);
  std::vector<Bytes> streams;
  for (const Bytes& in : inputs()) streams.push_back(packed_now(in));
  for (int i = 0; i < 60; ++i) {
    Bytes s = random_bytes(random, 1 + random() % 3000, 256);
    streams.push_back(s);
    for (unsigned char& b : s) b = b == 0 ? 1 : b;  // no end item: runs out of bytes
    streams.push_back(s);
  }
  PackCodec now;
  PackCodec before;
  for (const Bytes& s : streams) {
    std::size_t n = unpack(now, s.data(), s.size());
    std::size_t m = reference::reference_unpack(before, s.data(), s.size());
    ASSERT_EQ(n, m);
    ASSERT_EQ(now.output, before.output);
    ASSERT_EQ(now.window_pos, before.window_pos);
    ASSERT_EQ(Bytes(now.window, now.window + kCodecWindowSize),
              Bytes(before.window, before.window + kCodecWindowSize));
  }
}

// Matches at the distances where the decoder's block copy must give way:
// under 8 (overlapping), reaching before the start (the ring's old content),
// 0 (the slot about to be written, like 2048), and 2049 to 2175 (round the
// ring), after outputs of several lengths, in groups of matches only and in
// mixed groups.
TEST(UnpackDifferential, MatchesAtTheEdgesOfTheBlockCopy) {
  std::mt19937 random(91);
  PackCodec now;
  PackCodec before;
  for (std::size_t out : {1u, 7u, 8u, 9u, 16u, 40u, 2046u, 2047u, 2048u, 2049u, 3000u}) {
    for (unsigned distance : {0u,  1u,   2u,   5u,    7u,    8u,    9u,    15u,   16u,   39u,  40u,
                              41u, 127u, 128u, 1000u, 2046u, 2047u, 2048u, 2049u, 2100u, 2175u}) {
      for (unsigned mixed = 0; mixed < 2; ++mixed) {
        // Distances 2048 and up are stored as they come round: high nibble 15, b2 above 127.
        const unsigned high = distance >= 2048 ? 15 : distance / 128;
        const unsigned low = distance - high * 128;
        Bytes s;
        // `out` literals, the last few in a group whose other items are matches.
        const unsigned rest = static_cast<unsigned>(out % 8);
        std::vector<unsigned> flags(out / 8, 0x00);
        flags.push_back((1u << (8 - rest)) - 1);
        for (int group = 0; group < 3; ++group)
          flags.push_back(mixed ? 0xB5 : 0xFF);  // 0xB5: five matches, three literals
        for (unsigned f : flags) {
          s.push_back(static_cast<unsigned char>(f));
          for (unsigned bit = 0x80; bit != 0; bit >>= 1) {
            if ((f & bit) == 0) {
              s.push_back(static_cast<unsigned char>(random()));
              continue;
            }
            s.push_back(
                static_cast<unsigned char>(high << 4 | (high == 0 ? 1 + random() % 15 : random() % 16)));
            s.push_back(static_cast<unsigned char>(low));
          }
        }
        s.push_back(0x80);
        s.push_back(0);  // the end item
        for (int pad = 0; pad < 48; ++pad)
          s.push_back(static_cast<unsigned char>(random()));  // after the end
        std::size_t n = unpack(now, s.data(), s.size());
        std::size_t m = reference::reference_unpack(before, s.data(), s.size());
        ASSERT_EQ(n, m) << out << " bytes out, distance " << distance;
        ASSERT_EQ(now.output, before.output) << out << " bytes out, distance " << distance;
        ASSERT_EQ(now.window_pos, before.window_pos);
        ASSERT_EQ(Bytes(now.window, now.window + kCodecWindowSize),
                  Bytes(before.window, before.window + kCodecWindowSize));
      }
    }
  }
}

}  // namespace
}  // namespace zbx
