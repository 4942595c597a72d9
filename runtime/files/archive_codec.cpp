#include "runtime/files/archive_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zbx {

namespace {

constexpr std::size_t kMaxMatch = 17;
constexpr std::size_t kMaxDistance = kCodecWindowSize - 1;
// Lengths stay within 32 bits, as the archive's sizes are.
constexpr std::size_t kMaxOutput = 0x7FFFFFFF;

// --- compressor -----------------------------------------------------------------

// Collects items behind their flag byte and copies a full group to an output
// sized for the most a stream can take (byte stores there could alias the
// search's state, so there is one copy per group). A group goes out when the
// next item needs room, so the end item may find the last group full.
struct GroupWriter {
  unsigned char* out;
  std::size_t len = 0;                 // bytes copied to out
  unsigned char group[1 + 8 * 2] = {};
  std::size_t group_len = 1;
  unsigned items = 0;

  void make_room() {
    if (items < 8) return;
    std::memcpy(out + len, group, group_len);
    len += group_len;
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
  std::size_t finish() {
    if (items == 8) {  // a full last group: the end item gets a group of its own, flag byte 0xFF
      make_room();
      group[0] = 0xFF;
    } else {
      group[0] |= static_cast<unsigned char>(0x80u >> items);
    }
    group[group_len++] = 0;
    std::memcpy(out + len, group, group_len);
    return len + group_len;
  }
};

// Eight bytes, the one at p lowest, whatever the machine's byte order
// (compilers make this one load where the order allows).
inline std::uint64_t load_word(const unsigned char* p) noexcept {
  using W = std::uint64_t;
  return W(p[0]) | W(p[1]) << 8 | W(p[2]) << 16 | W(p[3]) << 24 | W(p[4]) << 32 | W(p[5]) << 40 | W(p[6]) << 48 |
         W(p[7]) << 56;
}

// The match search. Its answer for position c is the longest match (capped at
// 17 and at the input's end) starting in the window c - 2047 .. c - 1, and of
// those the one nearest to c; shorter than 3 counts as none. That is what the
// bucket search with its full-window fallback found: it visits candidates
// nearest first, keeps a strictly longer one, and any candidate of 2 bytes or
// more has c's bucket.
//
// Here the positions are chained by a hash of their first three bytes (any
// match worth having shares them), and the walk down c's chain visits only
// those, nearest first, each in a few steps without branches on the bytes.
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kHashBits = 16;  // the match table holds the chain heads
static_assert((std::size_t(1) << kHashBits) <= kCodecBuckets * kCodecBucketDepth, "heads fit the match table");

inline unsigned trailing_zeros(std::uint64_t x) noexcept {  // 64 for 0
#if defined(__GNUC__) || defined(__clang__)
  return x == 0 ? 64u : static_cast<unsigned>(__builtin_ctzll(x));
#else
  unsigned k = 0;
  for (; k < 64 && (x & 1) == 0; ++k) x >>= 1;
  return k;
#endif
}

struct MatchFinder {
  const unsigned char* p;
  std::size_t n;
  std::int32_t* head;                   // latest position of each hash, -1 for none
  std::int32_t prev[kCodecWindowSize];  // by position mod 2048: the previous one of the same hash

  std::size_t hash(std::size_t k) const {  // k + 3 <= n
    const std::uint32_t v = p[k] | static_cast<std::uint32_t>(p[k + 1]) << 8 | static_cast<std::uint32_t>(p[k + 2]) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  void insert(std::size_t k) {
    if (k + kMinMatch <= n) insert(k, hash(k));  // nearer the end no match can start
  }
  void insert(std::size_t k, std::size_t h) {
    prev[k & (kCodecWindowSize - 1)] = head[h];
    head[h] = static_cast<std::int32_t>(k);
  }
  // Bytes equal from j and from c, at most limit.
  std::size_t length_at(std::size_t j, std::size_t c, std::size_t limit) const {
    std::size_t len = 0;
    while (len < limit && p[j + len] == p[c + len]) ++len;
    return len;
  }
  // The same for limit 17 where 24 bytes from c are inside the input: two
  // words and a byte, compared without branches.
  std::size_t length_17(std::size_t j, std::size_t c) const {
    const unsigned t0 = trailing_zeros(load_word(p + j) ^ load_word(p + c));
    const unsigned t1 = trailing_zeros(load_word(p + j + 8) ^ load_word(p + c + 8));
    const std::size_t last = p[j + 16] == p[c + 16] ? 17 : 16;
    return t0 < 64 ? t0 / 8 : t1 < 64 ? 8 + t1 / 8 : last;
  }
  // The match for position c, which is inserted next (with hash h, for
  // c + 3 <= n): its length (0 for none) and, in best_j, its start.
  // Positions in the window are never overwritten in prev: the next one with
  // the same slot is c + 1 or later, not inserted yet.
  std::size_t find(std::size_t c, std::size_t h, std::size_t& best_j) const {
    const std::size_t start = c > kMaxDistance ? c - kMaxDistance : 0;
    const std::size_t limit = std::min(kMaxMatch, n - c);
    const bool words = c + 24 <= n;
    std::size_t best = kMinMatch - 1;
    std::size_t found = 0;
    for (std::int32_t j = head[h]; j >= 0 && static_cast<std::size_t>(j) >= start;
         j = prev[static_cast<std::size_t>(j) & (kCodecWindowSize - 1)]) {
      const std::size_t at = static_cast<std::size_t>(j);
      std::size_t len;
      if (words) {
        len = length_17(at, c);
      } else {
        if (p[at + best] != p[c + best]) continue;  // cannot be longer than the best so far
        len = length_at(at, c, limit);
      }
      const std::size_t longer = 0 - static_cast<std::size_t>(len > best);  // strictly: the nearer wins a tie
      found = (at & longer) | (found & ~longer);
      best = (len & longer) | (best & ~longer);
      if (best == limit) break;  // nothing further off can be longer
    }
    best_j = found;
    return best >= kMinMatch ? best : 0;
  }
};

}  // namespace

// --- decompressor ----------------------------------------------------------------

namespace {

// The decoder writes into output through a pointer, with room for a whole
// group (8 matches of 17) ahead, and fills the ring once at the end: within a
// run, a match reads the output itself, or, when it reaches before the start,
// the ring's content from before the run (slots this run has not written yet).
constexpr std::size_t kGroupOutput = 8 * kMaxMatch;
constexpr std::size_t kGroupInput = 8 * 2;
constexpr std::size_t kOverrun = 24;  // what block copies may write past an item's end

// Zero bits above the highest set bit of an 8-bit value (8 for 0).
inline unsigned leading_zeros8(unsigned bits) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  return bits == 0 ? 8u : static_cast<unsigned>(__builtin_clz(bits)) - (sizeof(unsigned) * 8 - 8);
#else
  unsigned k = 0;
  for (unsigned bit = 0x80; bit != 0 && (bits & bit) == 0; bit >>= 1) ++k;
  return k;
#endif
}

// Copy 8 bytes that do not overlap.
inline void copy8(unsigned char* to, const unsigned char* from) noexcept { std::memcpy(to, from, 8); }

// The repeat of `length` (2 to 17) bytes from `distance` back (no further
// back than the output's start), written as 24 bytes in 8-byte blocks
// whatever the length (the room behind the output allows it; the surplus is
// overwritten later or cut off). A short distance first writes 8 bytes of its
// pattern; after them the bytes repeat at a multiple of the distance that is 8
// or more, so no block overlaps what it reads.
inline void copy_match(unsigned char* to, std::size_t distance) noexcept {
  std::size_t step = distance;
  if (distance < 8) {
    static constexpr unsigned char kRemainder[8][8] = {
        {}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 2, 0, 1, 2, 0, 1},
        {0, 1, 2, 3, 0, 1, 2, 3}, {0, 1, 2, 3, 4, 0, 1, 2}, {0, 1, 2, 3, 4, 5, 0, 1}, {0, 1, 2, 3, 4, 5, 6, 0}};
    static constexpr unsigned char kPeriod[8] = {0, 8, 8, 9, 8, 10, 12, 14};  // distance * ceil(8 / distance)
    const unsigned char* from = to - distance;
    for (std::size_t k = 0; k < 8; ++k) to[k] = from[kRemainder[distance][k]];
    step = kPeriod[distance];
  } else {
    copy8(to, to - step);
  }
  copy8(to + 8, to + 8 - step);
  copy8(to + 16, to + 16 - step);
}

struct Decoder {
  PackCodec& codec;
  std::size_t first_guess;  // room the output starts with: twice the packed size
  unsigned char* out = nullptr;
  std::size_t len = 0;

  void make_room() {
    std::vector<unsigned char>& v = codec.output;
    if (v.size() - len >= kGroupOutput + kOverrun) return;
    v.resize(std::max<std::size_t>(v.size() * 2, len + kGroupOutput + kOverrun + first_guess));
    out = v.data();
  }
  void literal(unsigned char byte) { out[len++] = byte; }
  void match(std::size_t distance, std::size_t length) {
    // The ring is read modulo its size: distances 2049 to 2175 come back round,
    // and 0 (like 2048) is the slot about to be written.
    distance = ((distance - 1) & (kCodecWindowSize - 1)) + 1;
    unsigned char* to = out + len;
    if (distance <= len) {
      copy_match(to, distance);
    } else {  // reaches before the start: the ring's old content
      for (std::size_t k = 0; k < length; ++k) {
        const std::size_t at = len + k;
        to[k] = at >= distance ? out[at - distance] : codec.window[(at - distance) & (kCodecWindowSize - 1)];
      }
    }
    len += length;
  }
  // The same where a group is known to have room: one 24-byte copy when the
  // distance allows it.
  void fast_match(std::size_t distance, std::size_t length) {
    distance = ((distance - 1) & (kCodecWindowSize - 1)) + 1;
    if (distance > len || distance < 8) {  // before the start, or overlapping closely
      match(distance, length);
      return;
    }
    unsigned char* to = out + len;
    copy8(to, to - distance);
    copy8(to + 8, to + 8 - distance);
    copy8(to + 16, to + 16 - distance);
    len += length;
  }
  // The ring as the byte-at-a-time decoder leaves it: slot k holds the latest
  // output byte at a position of k mod 2048.
  std::size_t finish() {
    constexpr std::size_t w = kCodecWindowSize;
    if (len >= w) {
      const std::size_t from = len - w;
      const std::size_t split = w - (from & (w - 1));
      std::memcpy(codec.window + (from & (w - 1)), out + from, split);
      std::memcpy(codec.window, out + from + split, w - split);
    } else if (len > 0) {
      std::memcpy(codec.window, out, len);
    }
    codec.window_pos = len & (w - 1);
    codec.output.resize(len);
    return len;
  }
};

}  // namespace

std::size_t unpack(PackCodec& codec, const unsigned char* data, std::size_t size) {
  codec.output.clear();
  Decoder d{codec, std::min<std::size_t>(2 * size, kMaxOutput)};
  std::size_t at = 0;
  while (at < size) {
    d.make_room();
    const unsigned flags = data[at++];
    if (size - at >= kGroupInput + kOverrun && d.len + kGroupOutput < kMaxOutput) {
      // The whole group is there (with room for block copies) and cannot
      // reach the size limit: no checks per item. The literals up to the next
      // match are one 8-byte copy, a match one of 24 bytes; a step costs no
      // branch on the kind of the next item.
      unsigned bits = flags;  // the group's items still to come, the next one in bit 7
      unsigned items = 8;
      for (;;) {
        if ((bits & 0x80) == 0) {
          const unsigned literals = std::min(leading_zeros8(bits), items);
          copy8(d.out + d.len, data + at);
          d.len += literals;
          at += literals;
          items -= literals;
          if (items == 0) break;
          bits = (bits << literals) & 0xFF;
        }
        const unsigned b1 = data[at];
        const unsigned b2 = data[at + 1];
        at += 2;
        if (b1 == 0) return d.finish();  // the end item
        d.fast_match(b2 + (b1 >> 4) * 128u, (b1 & 15u) + 2);
        bits = (bits << 1) & 0xFF;
        if (--items == 0) break;
      }
      continue;
    }
    for (unsigned bit = 0x80; bit != 0; bit >>= 1) {
      if (at >= size || d.len >= kMaxOutput) return d.finish();
      if ((flags & bit) == 0) {
        d.literal(data[at++]);
        continue;
      }
      const unsigned b1 = data[at++];
      if (b1 == 0 || at >= size) return d.finish();  // the end item (or a cut one)
      const unsigned b2 = data[at++];
      d.match(b2 + (b1 >> 4) * 128u, (b1 & 15u) + 2);
    }
  }
  return d.finish();
}

std::size_t pack(PackCodec& codec, const unsigned char* p, std::size_t n) {
  codec.output.clear();
  if (n < 2 || n > kMaxOutput) return 0;
  codec.match_table.assign(std::size_t(1) << kHashBits, -1);
  codec.output.resize(n + n / 8 + 16);  // the most it can take: all literals
  MatchFinder finder{p, n, codec.match_table.data(), {}};
  GroupWriter writer{codec.output.data()};
  writer.literal(p[0]);
  finder.insert(0);
  for (std::size_t c = 1; c < n;) {
    if (c + kMinMatch > n) {  // too near the end for a match
      writer.literal(p[c++]);
      continue;
    }
    const std::size_t h = finder.hash(c);
    std::size_t j = 0;
    const std::size_t len = finder.find(c, h, j);
    finder.insert(c, h);
    if (len >= kMinMatch) {
      const std::size_t dist = c - j;
      writer.match(static_cast<unsigned char>(((dist >> 7) << 4) | (len - 2)),
                   static_cast<unsigned char>(dist & 127));
      for (std::size_t k = 1; k < len; ++k) finder.insert(c + k);
      c += len;
    } else {
      writer.literal(p[c]);
      ++c;
    }
  }
  codec.output.resize(writer.finish());
  return codec.output.size();
}

}  // namespace zbx
