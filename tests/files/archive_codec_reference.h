// The stream codec as it was before its match search used hash chains and
// its decoder copied in blocks: one byte at a time through the ring, every
// window position tested once the bucket is full. Kept so that tests can show
// the current codec gives the same bytes on every input.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/files/archive_codec.h"

namespace zbx::reference {

constexpr std::size_t kMaxMatch = 17;
constexpr std::size_t kMaxDistance = kCodecWindowSize - 1;
constexpr std::size_t kMaxOutput = 0x7FFFFFFF;

// --- decompressor ----------------------------------------------------------------

inline void reference_emit(PackCodec& codec, unsigned char byte) {
  codec.output.push_back(byte);
  codec.window[codec.window_pos] = byte;
  codec.window_pos = (codec.window_pos + 1) & (kCodecWindowSize - 1);
}

inline std::size_t reference_unpack(PackCodec& codec, const unsigned char* data, std::size_t size) {
  codec.output.clear();
  codec.window_pos = 0;
  std::size_t at = 0;
  while (at < size) {
    const unsigned flags = data[at++];
    for (unsigned bit = 0x80; bit != 0; bit >>= 1) {
      if (at >= size || codec.output.size() >= kMaxOutput) return codec.output.size();
      if ((flags & bit) == 0) {
        reference_emit(codec, data[at++]);
        continue;
      }
      const unsigned b1 = data[at++];
      if (b1 == 0 || at >= size) return codec.output.size();  // the end item (or a cut one)
      const unsigned b2 = data[at++];
      const std::size_t distance = b2 + (b1 >> 4) * 128u;
      const std::size_t length = (b1 & 15u) + 2;
      for (std::size_t k = 0; k < length; ++k) {
        reference_emit(codec, codec.window[(codec.window_pos - distance) & (kCodecWindowSize - 1)]);
      }
    }
  }
  return codec.output.size();
}

// --- compressor -----------------------------------------------------------------

// Collects items behind their flag byte; a full group goes out when the next
// item needs room, so the end item may find the last group full.
struct GroupWriter {
  std::vector<unsigned char>& out;
  unsigned char group[1 + 8 * 2] = {};
  std::size_t group_len = 1;
  int items = 0;

  void make_room() {
    if (items < 8) return;
    out.insert(out.end(), group, group + group_len);
    group[0] = 0;
    group_len = 1;
    items = 0;
  }
  void literal(unsigned char byte) {
    make_room();
    group[group_len++] = byte;
    ++items;
  }
  void match(unsigned char b1, unsigned char b2) {
    make_room();
    group[0] |= static_cast<unsigned char>(0x80u >> items);
    group[group_len++] = b1;
    group[group_len++] = b2;
    ++items;
  }
  void finish() {
    if (items < 8) {
      group[0] |= static_cast<unsigned char>(0x80u >> items);
      out.insert(out.end(), group, group + group_len);
      out.push_back(0);
    } else {
      out.insert(out.end(), group, group + group_len);
      out.push_back(0xFF);
      out.push_back(0);
    }
  }
};

struct MatchFinder {
  const unsigned char* p;
  std::size_t n;
  std::int32_t* table;

  std::size_t bucket(std::size_t k) const {
    unsigned next = k + 1 < n ? p[k + 1] : 0;  // the byte after the last one counts as 0
    return ((static_cast<std::size_t>(p[k] & 63) << 6) | (next & 63)) * kCodecBucketDepth;
  }
  void insert(std::size_t k) {
    std::int32_t* entries = table + bucket(k);
    std::memmove(entries + 1, entries, (kCodecBucketDepth - 1) * sizeof *entries);
    entries[0] = static_cast<std::int32_t>(k);
  }
  std::size_t length_at(std::size_t j, std::size_t c, std::size_t limit) const {
    std::size_t len = 0;
    while (len < limit && p[j + len] == p[c + len]) ++len;
    return len;
  }
  // Test candidate j: keep it when strictly longer (the earlier find wins a tie).
  bool test(std::size_t j, std::size_t c, std::size_t limit, std::size_t& best, std::size_t& best_j) const {
    if (p[j] != p[c]) return false;
    std::size_t len = length_at(j, c, limit);
    if (len > best) {
      best = len;
      best_j = j;
    }
    return best == kMaxMatch;
  }
  // The longest earlier match for position c; its length (0 if none) and start.
  std::size_t find(std::size_t c, std::size_t& best_j) const {
    const std::size_t start = c > kMaxDistance ? c - kMaxDistance : 0;
    const std::size_t limit = std::min(kMaxMatch, n - c);
    const std::int32_t* entries = table + bucket(c);
    std::size_t best = 0;
    for (std::size_t i = 0; i < kCodecBucketDepth; ++i) {
      std::int32_t j = entries[i];
      if (j < 0 || static_cast<std::size_t>(j) < start) return best;  // the rest are older still
      if (test(static_cast<std::size_t>(j), c, limit, best, best_j)) return best;
    }
    // All 16 candidates were in the window and none was long enough: scan on
    // below the oldest one, down to the start of the window.
    for (std::size_t j = static_cast<std::size_t>(entries[kCodecBucketDepth - 1]); j-- > start;) {
      if (test(j, c, limit, best, best_j)) break;
    }
    return best;
  }
};

inline std::size_t reference_pack(PackCodec& codec, const unsigned char* p, std::size_t n) {
  codec.output.clear();
  if (n < 2 || n > kMaxOutput) return 0;
  codec.match_table.assign(kCodecBuckets * kCodecBucketDepth, -1);
  codec.output.reserve(n / 2 + 64);
  MatchFinder finder{p, n, codec.match_table.data()};
  GroupWriter writer{codec.output};
  writer.literal(p[0]);
  finder.insert(0);
  for (std::size_t c = 1; c < n;) {
    std::size_t j = 0;
    std::size_t len = finder.find(c, j);
    if (len >= 3) {
      const std::size_t dist = c - j;
      writer.match(static_cast<unsigned char>(((dist >> 7) << 4) | (len - 2)),
                   static_cast<unsigned char>(dist & 127));
      for (std::size_t k = 0; k < len; ++k) finder.insert(c + k);
      c += len;
    } else {
      writer.literal(p[c]);
      finder.insert(c);
      ++c;
    }
  }
  writer.finish();
  return codec.output.size();
}

}  // namespace zbx::reference
