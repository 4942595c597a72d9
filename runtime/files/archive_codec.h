// The compressed-stream format of the media archive, its decompressor and
// its compressor.
//
// A stream is a sequence of groups: one flag byte, then up to 8 items, the
// flag bits taken from the most significant down (0 = literal, 1 = match).
//   literal: one byte, copied to the output
//   match:   b1, then (unless b1 is 0) b2. b1 = 0 ends the stream. Otherwise
//            length (b1 & 15) + 2 (2 to 17), distance b2 + (b1 >> 4) * 128,
//            copied from that far back in a 2048-byte ring of the output.
//   0x30 'a' 'b' 0x02 0x02 0x00  ->  "ababab"
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zbx {

// The codec's window: a match reaches back at most this many bytes.
constexpr std::size_t kCodecWindowSize = 2048;
// The match finder's hash buckets.
constexpr std::size_t kCodecBuckets = 4096;
// Positions kept per bucket.
constexpr std::size_t kCodecBucketDepth = 16;

// The working state of both directions; a local object of whoever packs or unpacks.
struct PackCodec {
  std::vector<std::int32_t> match_table;        // the compressor's hash heads and chains
  std::vector<unsigned char> output;            // the result; its size is the output length
  unsigned char window[kCodecWindowSize] = {};  // ring of the last 2048 output bytes; starts zeroed
  std::size_t window_pos = 0;                   // next write position in window
};

// Decompress size bytes of data into codec.output; returns the output length.
// Stops at the end item, or with what it has when the packed bytes run out
// first; never reads outside data. Matches reaching before the start of the
// output read the window's initial zeros.
std::size_t unpack(PackCodec& codec, const unsigned char* data, std::size_t size);

// Compress n bytes into codec.output (greedy, hashed match search); returns
// the output length, 0 (and an empty output) for fewer than 2 bytes.
std::size_t pack(PackCodec& codec, const unsigned char* p, std::size_t n);

}  // namespace zbx
