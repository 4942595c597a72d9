/*
 * Checks the packer and unpacker in both directions: against exact streams written by hand,
 * against the list of items in a packed stream, and by packing and unpacking inputs of many
 * shapes. The helpers packed and unpacked each use a new PackCodec, so no window or match table
 * carries over between calls. items_of reads the stream format on its own, which lets the tests
 * see lengths and distances that a round trip would hide.
 */
#include "runtime/files/archive_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zbx {
namespace {

std::string unpacked(const std::string& stream) {
  // The result is taken from codec.output, not from the returned count, and may hold zero bytes,
  // hence the iterator pair.
  PackCodec codec;
  unpack(codec, reinterpret_cast<const unsigned char*>(stream.data()), stream.size());
  return std::string(codec.output.begin(), codec.output.end());
}

std::string packed(const std::string& input) {
  PackCodec codec;
  std::size_t n = pack(codec, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  // Checked on each call, so the tests below also prove that the returned count equals the output
  // size.
  EXPECT_EQ(n, codec.output.size());
  return std::string(codec.output.begin(), codec.output.end());
}

struct Item {
  bool match;
  int length;    // matches only
  int distance;  // matches only
};

// The items of a stream, end item excluded.
std::vector<Item> items_of(const std::string& s) {
  // Expects a complete stream: inside a group nothing is compared with the size, so the end item
  // must be there to stop the walk.
  std::vector<Item> items;
  std::size_t at = 0;
  while (at < s.size()) {
    unsigned flags = static_cast<unsigned char>(s[at++]);
    for (unsigned bit = 0x80; bit != 0; bit >>= 1) {
      if (!(flags & bit)) {
        items.push_back({false, 1, 0});
        ++at;
        continue;
      }
      unsigned b1 = static_cast<unsigned char>(s[at++]);
      if (b1 == 0) return items;
      unsigned b2 = static_cast<unsigned char>(s[at++]);
      // The low four bits of b1 plus 2 give the length; its high four bits count steps of 128
      // added to b2. For 02 02 that is length 4, distance 2.
      items.push_back({true, static_cast<int>((b1 & 15) + 2), static_cast<int>(b2 + (b1 >> 4) * 128)});
    }
  }
  return items;
}

TEST(Unpack, TheAbababStream) {
  // 0x30 is 0011 0000: two literals, a match, the end item. The match 02 02 copies 4 bytes from 2
  // back, reading bytes it has just written. The literal is split because "\x30ab" would be read
  // as one long hex escape, and the size 6 keeps the final zero.
  EXPECT_EQ(unpacked(std::string("\x30"
                                 "ab\x02\x02\x00",
                                 6)),
            "ababab");
}

TEST(Unpack, StopsWhenThePackedBytesRunOut) {
  // The zero flag byte announces eight literals, but only three follow.
  EXPECT_EQ(unpacked(std::string("\x00"
                                 "abc",
                                 4)),
            "abc");
  EXPECT_EQ(unpacked(std::string("\x20"
                                 "ab\x02",
                                 4)),
            "ab");  // match without its second byte
  EXPECT_EQ(unpacked(""), "");
}

TEST(Unpack, MatchesBeforeTheStartReadZeros) {
  // The first item is a match of length 5 at distance 5 with nothing written yet, so it reads ring
  // cells that are still zero.
  EXPECT_EQ(unpacked(std::string("\xC0\x03\x05\x00", 4)), std::string(5, '\0'));
}

TEST(Unpack, DistancesBeyondTheWindowWrapAround) {
  // Distance 2175 is 127 back in the 2048-byte ring.
  std::string stream;
  std::string expect;
  // 16 groups of 8 literals give 128 bytes, so 127 back from the end is index 1, and both copied
  // bytes are real output.
  for (int g = 0; g < 16; ++g) {
    stream += '\0';
    for (int i = 0; i < 8; ++i) {
      char c = static_cast<char>('a' + (g * 8 + i) % 26);
      stream += c;
      expect += c;
    }
  }
  stream += std::string("\xC0\xF0\xFF\x00", 4);  // length 2, distance 255 + 15 * 128
  expect += expect.substr(expect.size() - 127, 2);
  EXPECT_EQ(unpacked(stream), expect);
}

TEST(Pack, ShortInputsGiveNothing) {
  EXPECT_EQ(packed(""), "");
  EXPECT_EQ(packed("a"), "");
}

TEST(Pack, ProducesTheAbababStreamAndItsEndItem) {
  EXPECT_EQ(packed("ababab"), std::string("\x30"
                                          "ab\x02\x02\x00",
                                          6));
  // Two literals leave the third flag bit for the end item: 0010 0000 is 0x20.
  EXPECT_EQ(packed("ab"), std::string("\x20"
                                      "ab\x00",
                                      4));
  // A full last group is followed by a group of its own for the end item.
  EXPECT_EQ(packed("abcdefgh"), std::string("\x00"
                                            "abcdefgh\xFF\x00",
                                            11));
}

TEST(Pack, MatchesAreCappedAt17Bytes) {
  std::vector<Item> items = items_of(packed(std::string(40, 'r')));
  // One literal and matches of 17, 17 and 5 make up the 40 bytes. At distance 1 each match repeats
  // the byte before it.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FALSE(items[0].match);
  EXPECT_EQ(items[1].length, 17);
  EXPECT_EQ(items[1].distance, 1);
  EXPECT_EQ(items[2].length, 17);
  EXPECT_EQ(items[3].length, 5);
}

TEST(Pack, ScansTheWholeWindowWhenTheBucketHoldsOnlyShortMatches) {
  const std::string tail = "0123456789ABCDEFG";  // 17 bytes
  std::string input = "ab" + tail;
  // 16 later "ab"s, each followed by bytes found nowhere else, fill the bucket.
  for (int i = 0; i < 16; ++i)
    input += "ab" + std::string(1, static_cast<char>('h' + i)) + static_cast<char>('H' + i);
  // c is 19 + 16 * 4 = 83, which is also the distance back to the first "ab". The 16 nearer ones
  // agree for 2 bytes only, below the shortest match of 3, so they come out as literals.
  const std::size_t c = input.size();
  input += "ab" + tail;
  std::vector<Item> items = items_of(packed(input));
  // The match found by the scan below the bucket's oldest entry: "ab" and 15 bytes of the tail.
  ASSERT_EQ(items.size(), 19u + 16u * 4u + 3u);  // literals, literals, the match and two literals
  const Item& found = items[items.size() - 3];
  EXPECT_TRUE(found.match);
  EXPECT_EQ(found.length, 17);
  EXPECT_EQ(found.distance, static_cast<int>(c));
  EXPECT_EQ(unpacked(packed(input)), input);
}

TEST(Pack, MatchesNeverReachPastTheWindow) {
  std::mt19937 random(7);
  std::string block;
  for (int i = 0; i < 64; ++i) block += static_cast<char>(random());
  // The second block starts 64 + 1984 = 2048 bytes after the first, one more than the largest
  // distance allowed.
  std::string input = block + std::string(2048 - 64, '.') + block;  // 2048 back: too far
  for (const Item& item : items_of(packed(input))) {
    if (item.match) {
      EXPECT_LE(item.distance, 2047);
    }
  }
}

std::string random_bytes(std::mt19937& random, std::size_t n, int alphabet) {
  std::string s;
  // An alphabet of 256 leaves hardly any repeats to find, while one of 3 is full of them.
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(random() % alphabet);
  return s;
}

TEST(Pack, RoundTripsEveryKindOfInput) {
  std::mt19937 random(42);
  std::vector<std::string> inputs = {
      "ab",
      "aa",
      "abc",
      "aaa",
      std::string(18, 'x'),
      std::string(100000, 'y'),
      std::string(3, '\0'),
      "the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
  };
  // 18 equals one literal plus a full match of 17, and 4096 and 70000 are longer than the
  // 2048-byte window, so the ring wraps.
  for (std::size_t n : {2u, 3u, 17u, 18u, 255u, 4096u, 70000u}) {
    inputs.push_back(random_bytes(random, n, 256));
    inputs.push_back(random_bytes(random, n, 3));
  }
  std::string runs;
  for (int i = 0; i < 300; ++i) runs += std::string(static_cast<std::size_t>(random() % 60 + 1), 'a' + i % 5);
  inputs.push_back(runs);
  for (const std::string& input : inputs) {
    EXPECT_EQ(unpacked(packed(input)), input) << "size " << input.size();
  }
}

TEST(Pack, RoundTripsEveryDistanceFrom1To2047) {
  std::mt19937 random(3);
  for (std::size_t d = 1; d <= 2047; ++d) {
    std::string input = random_bytes(random, d, 256) + std::string();
    input += input.substr(0, d < 20 ? d : 20);  // a repeat exactly d back
    std::string p = packed(input);
    ASSERT_EQ(unpacked(p), input) << "distance " << d;
    // For d of 1 or 2 the repeat is only d bytes long, too short to be sure of a match.
    if (d >= 3) {
      bool found = false;
      for (const Item& item : items_of(p)) found |= item.match && item.distance == static_cast<int>(d);
      EXPECT_TRUE(found) << "distance " << d;
    }
  }
}

TEST(Pack, OutputGrowsWithLargeInputs) {
  std::mt19937 random(9);
  std::string input = random_bytes(random, 1 << 20, 256);
  std::string p = packed(input);
  EXPECT_GT(p.size(), input.size());  // incompressible: one flag byte per 8 literals
  // Eight literals pack to 8 + 1 + 2 = 11 bytes, within this bound of 12.
  EXPECT_LE(p.size(), input.size() + input.size() / 8 + 3);
  EXPECT_EQ(unpacked(p), input);
}

}  // namespace
}  // namespace zbx
