#include "runtime/files/archive_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  std::size_t len = 0;  // bytes copied to out
  unsigned char group[1 + 8 * 2] = {};
  std::size_t group_len = 1;
  unsigned items = 0;

  void make_room() {
    if (items < 8) return;
    std::memcpy(out + len, group, sizeof group);  // whole: a fixed size is two moves, not a call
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
[[maybe_unused]] inline std::uint64_t load_word(const unsigned char* p) noexcept {
  using W = std::uint64_t;
  return W(p[0]) | W(p[1]) << 8 | W(p[2]) << 16 | W(p[3]) << 24 | W(p[4]) << 32 | W(p[5]) << 40 |
         W(p[6]) << 48 | W(p[7]) << 56;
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
// Each position also links the one two back on its chain, so the walk takes
// two candidates per step down two independent lines of loads.
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kHashBits = 16;

[[maybe_unused]] inline unsigned trailing_zeros(std::uint64_t x) noexcept {  // 64 for 0
#if defined(__GNUC__) || defined(__clang__)
  return x == 0 ? 64u : static_cast<unsigned>(__builtin_ctzll(x));
#else
  unsigned k = 0;
  for (; k < 64 && (x & 1) == 0; ++k) x >>= 1;
  return k;
#endif
}

[[maybe_unused]] inline unsigned trailing_zeros32(std::uint32_t x) noexcept {  // x is not 0
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctz(x));
#else
  unsigned k = 0;
  for (; (x & 1) == 0; ++k) x >>= 1;
  return k;
#endif
}

// The first 16 bytes at a position, to count how many of them another
// position shares: one compare of 16 bytes where the machine has it, two
// words otherwise.
#if defined(__SSE2__)
struct Prefix16 {
  __m128i bytes;
  explicit Prefix16(const unsigned char* at) noexcept
      : bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) {}
  // Bytes equal at `other`, at most 16.
  std::size_t length_16(const unsigned char* other) const noexcept {
    const __m128i equal = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(other)), bytes);
    return trailing_zeros32(~static_cast<unsigned>(_mm_movemask_epi8(equal)));  // bits from 16 up are set
  }
};
#else
struct Prefix16 {
  std::uint64_t low, high;
  explicit Prefix16(const unsigned char* at) noexcept : low(load_word(at)), high(load_word(at + 8)) {}
  std::size_t length_16(const unsigned char* other) const noexcept {
    const unsigned t0 = trailing_zeros(load_word(other) ^ low);
    const unsigned t1 = trailing_zeros(load_word(other + 8) ^ high);
    return t0 < 64 ? t0 / 8 : 8 + t1 / 8;
  }
};
#endif

struct MatchFinder {
  // Positions are linked a block ahead of the search, not one match at a
  // time: the rings keep the window and the block ahead.
  static constexpr std::size_t kRing = 2 * kCodecWindowSize;
  static constexpr std::size_t kBlock = kRing - kCodecWindowSize - kMaxMatch - 8;

  // All of it lives in the codec's match table, reused from call to call
  // (and off the stack, which is small in a page).
  static constexpr std::size_t kHeads = std::size_t(1) << kHashBits;
  static constexpr std::size_t kTableSize = kHeads + 2 * kRing + kBlock;

  const unsigned char* p;
  std::size_t n;
  std::int32_t* head;      // latest linked position of each hash, -1 for none
  std::int32_t* prev;      // by position mod kRing: the previous one of the same hash
  std::int32_t* prev2;     // the one before that (see link_block)
  std::int32_t* hashes;    // of the block being linked
  std::size_t linked = 0;  // positions below this are linked

  MatchFinder(const unsigned char* bytes, std::size_t size, std::int32_t* table)
      : p(bytes), n(size), head(table), prev(table + kHeads), prev2(prev + kRing), hashes(prev2 + kRing) {}

  std::int32_t link(std::int32_t j) const { return prev[static_cast<std::uint32_t>(j) & (kRing - 1)]; }
  std::int32_t link2(std::int32_t j) const { return prev2[static_cast<std::uint32_t>(j) & (kRing - 1)]; }

  // Of the three bytes at k in the machine's order (k + 3 <= n);
  // hash_inside where k + 4 <= n, from one load of four bytes.
  std::size_t hash(std::size_t k) const {
    if (k + 4 <= n) return hash_inside(k);
    std::uint32_t v = 0;
    std::memcpy(&v, p + k, 3);
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  std::size_t hash_inside(std::size_t k) const {
    std::uint32_t v;
    std::memcpy(&v, p + k, 4);
    return ((v & first_three_bytes()) * 2654435761u) >> (32 - kHashBits);
  }
  static std::uint32_t first_three_bytes() noexcept {  // the mask that keeps them
    const unsigned char bytes[4] = {0xFF, 0xFF, 0xFF, 0};
    std::uint32_t mask;
    std::memcpy(&mask, bytes, 4);
    return mask;
  }
  // Links the next block of positions that can start a match (k + 3 <= n).
  // prev2 of k is the link of its predecessor as prev holds it then: right
  // while that one is less than kRing back (its slot not yet reused), and only
  // ever read where the predecessor is in the window of the search.
  void link_block() {
    const std::size_t end = std::min(linked + kBlock, n - kMinMatch + 1);
    const std::size_t inside = std::min(end, n - kMinMatch);  // k + 4 <= n
    // The hashes first, then the links: one loop doing both runs at half
    // the speed once the processor has seen a few of its loads meet stores.
    std::size_t k = linked;
    for (; k < inside; ++k) hashes[k - linked] = static_cast<std::int32_t>(hash_inside(k));
    for (; k < end; ++k) hashes[k - linked] = static_cast<std::int32_t>(hash(k));
    for (k = linked; k < end; ++k) link_at(k, static_cast<std::uint32_t>(hashes[k - linked]));
    linked = end;
  }
  void link_at(std::size_t k, std::size_t h) {
    const std::int32_t last = head[h];
    prev2[k & (kRing - 1)] = link(last);
    prev[k & (kRing - 1)] = last;
    head[h] = static_cast<std::int32_t>(k);
  }
  // Bytes equal from j and from c, at most limit.
  std::size_t length_at(std::size_t j, std::size_t c, std::size_t limit) const {
    std::size_t len = 0;
    while (len < limit && p[j + len] == p[c + len]) ++len;
    return len;
  }
  // The match for position c (c + 3 <= n): its length (0 for none) and, in
  // best_j, its start. The walk starts at c's own link, the nearest earlier
  // position of its hash. Positions in the window are never overwritten in
  // the rings: the next one with the same slot is beyond the linked block.
  std::size_t find(std::size_t c, std::size_t& best_j) {
    if (c >= linked) link_block();
    if (c + 24 <= n) return find_17(c, best_j);
    const std::size_t start = c > kMaxDistance ? c - kMaxDistance : 0;
    const std::size_t limit = std::min(kMaxMatch, n - c);
    std::size_t best = kMinMatch - 1;
    std::size_t found = 0;
    for (std::int32_t j = link(static_cast<std::int32_t>(c)); j >= 0 && static_cast<std::size_t>(j) >= start;
         j = link(j)) {
      const std::size_t at = static_cast<std::size_t>(j);
      if (p[at + best] != p[c + best]) continue;  // cannot be longer than the best so far
      const std::size_t len = length_at(at, c, limit);
      if (len > best) {  // strictly: the nearer wins a tie
        found = at;
        best = len;
        if (best == limit) break;  // nothing further off can be longer
      }
    }
    best_j = found;
    return best >= kMinMatch ? best : 0;
  }
  // The same where 24 bytes from c are inside the input. A candidate's
  // length (of at most 16 here) and position make one key, length above
  // position: the largest key is the longest and, of those, the nearest, in
  // whatever order the candidates come. The walk goes down the chain two at
  // a time (a, then b one further); the first step with 16 bytes or more ends
  // it, and then the 17th byte decides.
  std::size_t find_17(std::size_t c, std::size_t& best_j) const {
    const std::int64_t start = c > kMaxDistance ? static_cast<std::int64_t>(c - kMaxDistance) : 0;
    constexpr std::uint64_t k16 = std::uint64_t(16) << 32;
    std::uint64_t best = 0;
    const Prefix16 prefix(p + c);
    std::int32_t a = link(static_cast<std::int32_t>(c));
    std::int32_t b =
        link2(static_cast<std::int32_t>(c));  // b follows a on the chain; both go two further per step
    for (; a >= start; a = link2(a), b = link2(b)) {
      const std::uint64_t key_a = std::uint64_t(prefix.length_16(p + a)) << 32 | std::uint32_t(a);
      best = key_a > best ? key_a : best;
      if (b < start) break;
      const std::uint64_t key_b = std::uint64_t(prefix.length_16(p + b)) << 32 | std::uint32_t(b);
      best = key_b > best ? key_b : best;
      if (best >= k16) break;
    }
    best_j = static_cast<std::uint32_t>(best);
    std::int32_t j = static_cast<std::int32_t>(best_j);
    if (best < k16) {
      const std::size_t len = static_cast<std::size_t>(best >> 32);
      return len >= kMinMatch ? len : 0;
    }
    // j is the nearest of 16 bytes or more: it wins at 17, else the nearest
    // of 17 further off does.
    if (p[static_cast<std::size_t>(j) + 16] == p[c + 16]) return kMaxMatch;
    for (j = link(j); j >= start; j = link(j)) {
      if (prefix.length_16(p + j) == 16 && p[static_cast<std::size_t>(j) + 16] == p[c + 16]) {
        best_j = static_cast<std::size_t>(j);
        return kMaxMatch;
      }
    }
    return 16;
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

// For each flag byte: nibble m holds the literals before match m, the nibble
// after the last match the literals behind it, bits 60-63 the matches.
struct LiteralRuns {
  std::uint64_t runs[256];
  constexpr LiteralRuns() : runs() {
    for (unsigned flags = 0; flags < 256; ++flags) {
      std::uint64_t value = 0;
      unsigned matches = 0;
      unsigned literals = 0;
      for (unsigned bit = 0x80; bit != 0; bit >>= 1) {
        if ((flags & bit) == 0) {
          ++literals;
          continue;
        }
        value |= std::uint64_t(literals) << (4 * matches);
        ++matches;
        literals = 0;
      }
      value |= std::uint64_t(literals) << (4 * matches);
      runs[flags] = value | std::uint64_t(matches) << 60;
    }
  }
};
constexpr LiteralRuns kLiteralRuns{};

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
    static constexpr unsigned char kRemainder[8][8] = {{},
                                                       {0, 0, 0, 0, 0, 0, 0, 0},
                                                       {0, 1, 0, 1, 0, 1, 0, 1},
                                                       {0, 1, 2, 0, 1, 2, 0, 1},
                                                       {0, 1, 2, 3, 0, 1, 2, 3},
                                                       {0, 1, 2, 3, 4, 0, 1, 2},
                                                       {0, 1, 2, 3, 4, 5, 0, 1},
                                                       {0, 1, 2, 3, 4, 5, 6, 0}};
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

  // The output vector is the room, whatever its size from an earlier call
  // (its bytes are overwritten). Past the first guess it grows by an eighth
  // at a time: it zero-fills what it adds, while its capacity still doubles.
  void make_room() {
    std::vector<unsigned char>& v = codec.output;
    if (v.size() - len >= kGroupOutput + kOverrun) return;
    const std::size_t step =
        v.size() < first_guess ? first_guess - v.size() : std::max<std::size_t>(v.size() / 8, 1 << 16);
    v.resize(std::max<std::size_t>(len + kGroupOutput + kOverrun, v.size() + step));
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
  // Decodes `groups` whole groups, each known to be in the input (with room
  // for block reads) and to have its room in the output, with no checks per
  // item; 8 bytes are out. False at the end item (the position is then of no
  // use). The length and position stay in locals: stores through the output
  // could otherwise change them.
  bool fast_groups(const unsigned char* data, std::size_t& at_io, std::size_t groups) {
    unsigned char* const o = out;
    std::size_t n = len;
    std::size_t at = at_io;
    // One match: a 24-byte copy when its distance (as stored: 0 to 2175,
    // where 0 means 2048 and 2049 up come round) is from 8 to the length out
    // when the group began (and below 2048), tested once; else the general way.
    const auto one_match = [&](std::size_t b1, std::size_t b2, std::size_t reach) {
      const std::size_t distance = b2 + (b1 >> 4) * 128u;
      const std::size_t length = (b1 & 15u) + 2;
      if (distance - 8 > reach) {
        len = n;
        match(distance, length);
        n = len;
        return;
      }
      unsigned char* to = o + n;
      const unsigned char* from = to - distance;
      copy8(to, from);
      copy8(to + 8, from + 8);
      copy8(to + 16, from + 16);
      n += length;
    };
    for (; groups > 0; --groups) {
      const std::size_t reach = std::min(n, kMaxDistance) - 8;
      const unsigned flags = data[at++];
      if (flags == 0xFF) {  // matches only (most groups in text): a loop of their own
        for (unsigned k = 0; k < 8; ++k) {
          const std::size_t b1 = data[at];
          const std::size_t b2 = data[at + 1];
          at += 2;
          if (b1 == 0) {  // the end item
            len = n;
            return false;
          }
          one_match(b1, b2, reach);
        }
        continue;
      }
      // Otherwise the group's literal runs come from a table by its flags: a
      // step is the literals before the next match (none or more, one 8-byte
      // copy whatever their number) and the match, and nothing in it waits
      // for the previous step's count.
      std::uint64_t runs = kLiteralRuns.runs[flags];
      const unsigned matches = static_cast<unsigned>(runs >> 60);
      for (unsigned m = matches; m != 0; --m, runs >>= 4) {
        const std::size_t literals = runs & 15u;
        copy8(o + n, data + at);
        n += literals;
        at += literals;
        const std::size_t b1 = data[at];
        const std::size_t b2 = data[at + 1];
        at += 2;
        if (b1 == 0) {
          len = n;
          return false;
        }
        one_match(b1, b2, reach);
      }
      const std::size_t literals = runs & 15u;  // after the last match
      copy8(o + n, data + at);
      n += literals;
      at += literals;
    }
    len = n;
    at_io = at;
    return true;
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
  Decoder d{codec, std::min<std::size_t>(2 * size, kMaxOutput), codec.output.data()};
  std::size_t at = 0;
  while (at < size) {
    d.make_room();
    // As many whole groups as surely fit the input left (with room for block
    // reads) and the output's room, below the size limit, without checks.
    constexpr std::size_t kGroupBytes = 1 + kGroupInput;
    if (d.len >= 8 && size - at >= kGroupBytes + kOverrun && d.len + kGroupOutput < kMaxOutput) {
      const std::size_t by_input = (size - at - kGroupBytes - kOverrun) / kGroupBytes + 1;
      const std::size_t by_room = (codec.output.size() - d.len - kGroupOutput - kOverrun) / kGroupOutput + 1;
      const std::size_t by_limit = (kMaxOutput - 1 - d.len) / kGroupOutput;
      if (!d.fast_groups(data, at, std::min({by_input, by_room, by_limit}))) return d.finish();
      continue;
    }
    const unsigned flags = data[at++];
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
  codec.match_table.assign(MatchFinder::kTableSize, -1);
  // The most it can take (all literals), and room for a whole group behind.
  codec.output.resize(n + n / 8 + 16 + sizeof(GroupWriter::group));
  MatchFinder finder(p, n, codec.match_table.data());
  GroupWriter writer{codec.output.data()};
  writer.literal(p[0]);
  for (std::size_t c = 1; c < n;) {
    if (c + kMinMatch > n) {  // too near the end for a match
      writer.literal(p[c++]);
      continue;
    }
    std::size_t j = 0;
    const std::size_t len = finder.find(c, j);
    if (len >= kMinMatch) {
      const std::size_t dist = c - j;
      writer.match(static_cast<unsigned char>(((dist >> 7) << 4) | (len - 2)),
                   static_cast<unsigned char>(dist & 127));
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
