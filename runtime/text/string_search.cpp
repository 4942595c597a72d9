#include "runtime/text/string_search.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Sections: the search primitive (one-byte, short and long needles),
// forward and backward search, byte sets, replacing.

namespace zbx {

// --- the search primitive ----------------------------------------------------
//
// All strategies answer the leftmost occurrence; they differ only in speed:
//   one byte          memchr
//   two bytes, and    eight windows at a time: the window's first, second and
//   short haystacks   last bytes are tested in one 64-bit word each, and only
//                     windows passing all three are compared in full
//   3 bytes or more   Horspool on byte pairs: the window moves on by how far
//                     the pair under its end lies from the needle's end
//   8 bytes or more,  the same on groups of four bytes, whose skips stay long
//   few distinct      where most pairs occur in the needle (a sample of the
//   bytes             haystack tells)
// The skip tables are hashed (256 and 4096 one-byte entries), so they cost
// little to build on every call; a collision only shortens a skip.

namespace {

using Word = std::uint64_t;

constexpr Word kLowBits = 0x0101010101010101ull;
constexpr Word kLowSeven = 0x7F7F7F7F7F7F7F7Full;

// Eight bytes, the one at p in the lowest position, whatever the machine's byte
// order; compilers turn this into a single load where the order allows it.
inline Word load_word(const unsigned char* p) noexcept {
  return Word(p[0]) | Word(p[1]) << 8 | Word(p[2]) << 16 | Word(p[3]) << 24 | Word(p[4]) << 32 |
         Word(p[5]) << 40 | Word(p[6]) << 48 | Word(p[7]) << 56;
}

// The high bit of every zero byte of x set, nothing else (no false marks).
inline Word zero_bytes(Word x) noexcept { return ~(((x & kLowSeven) + kLowSeven) | x | kLowSeven); }

// Bytes 2 .. nn - 2 of the window at p equal the needle's (the rest is known to match).
inline bool middle_matches(const unsigned char* p, const unsigned char* n, std::int32_t nn) noexcept {
  for (std::int32_t k = 2; k < nn - 1; ++k)
    if (p[k] != n[k]) return false;
  return true;
}

// Haystacks shorter than this take the word filter: a skip table is not worth
// building. Groups of four need a needle of kQuadNeedle bytes (their skips are
// nn - 3 at most) and a haystack of kQuadHaystack (the larger table costs more).
constexpr std::int32_t kTableHaystack = 64;
constexpr std::int32_t kQuadNeedle = 8;
constexpr std::int32_t kQuadHaystack = 2048;

// The word filter, for needles of two bytes or more.
std::int32_t find_filtered(const unsigned char* h, std::int32_t hn, const unsigned char* n,
                           std::int32_t nn) noexcept {
  const Word first = kLowBits * n[0];
  const Word second = kLowBits * n[1];
  const Word last = kLowBits * n[nn - 1];
  const std::int32_t windows = hn - nn + 1;  // window offsets 0 .. windows - 1
  std::int32_t i = 0;
  // Eight windows read eight bytes from offsets i, i + 1 and i + nn - 1; the
  // last of them, i + nn + 6, stays inside while window i + 7 exists.
  for (; i + 8 <= windows; i += 8) {
    const unsigned char* p = h + i;
    Word marks =
        zero_bytes((load_word(p) ^ first) | (load_word(p + 1) ^ second) | (load_word(p + nn - 1) ^ last));
    for (int k = 0; marks != 0; ++k, marks >>= 8)
      if ((marks & 0x80) != 0 && middle_matches(p + k, n, nn)) return i + k;
  }
  for (; i < windows; ++i)
    if (h[i] == n[0] && h[i + 1] == n[1] && h[i + nn - 1] == n[nn - 1] && middle_matches(h + i, n, nn))
      return i;
  return -1;
}

// Horspool on groups of Q bytes (Q = 2 or 4). Window i covers h[i .. i+nn-1];
// the group under its last Q bytes says how far the window may move: the
// distance from the needle's end of the group's last occurrence in the needle
// (not counting the needle's own last group), or nn - Q + 1 when it has none.
// Skips are capped at 255 (a shorter skip is always safe). A skip of 0 is the
// needle's own last group: the window is compared in full and then moves on by
// what that group's skip would have been.
template <int Q>
class GroupSkips {
 public:
  GroupSkips(const unsigned char* n, std::int32_t nn) noexcept : n_(n), nn_(nn), last_(nn - Q) {
    full_ = last_ + 1 < 255 ? last_ + 1 : 255;
    std::memset(skip_, static_cast<int>(full_), sizeof skip_);
    // Later groups overwrite earlier ones: their skips are shorter, so the
    // shortest of colliding groups is kept.
    for (std::int32_t j = 0; j < last_; ++j) {
      const std::int32_t d = last_ - j;
      skip_[hash(n + j)] = static_cast<std::uint8_t>(d < 255 ? d : 255);
    }
    const unsigned last_hash = hash(n + last_);
    after_compare_ = skip_[last_hash];
    skip_[last_hash] = 0;
  }

  // Whether most windows of the haystack would take the full skip, judged
  // from kSamples windows spread over it.
  bool skips_far(const unsigned char* h, std::int32_t hn) const noexcept {
    constexpr std::int32_t kSamples = 64;
    const std::int32_t stride = (hn - nn_) / kSamples;
    std::int32_t full = 0;
    for (std::int32_t i = 0; i < kSamples; ++i) full += skip_[hash(h + i * stride + last_)] == full_;
    return full * 4 >= kSamples * 3;
  }

  std::int32_t find(const unsigned char* h, std::int32_t hn) const noexcept {
    const unsigned char* tail = h + last_;  // the group under each window's end
    const std::ptrdiff_t windows_end = hn - nn_;
    std::ptrdiff_t i = 0;
    for (;;) {
      // Groups the needle lacks all move the window by the full skip, so the
      // next window's address does not wait for the table's answer.
      std::ptrdiff_t step = 0;
      while (i <= windows_end && (step = skip_[hash(tail + i)]) == full_) i += full_;
      if (i > windows_end) return -1;
      if (step != 0) {
        i += step;
        continue;
      }
      if (h[i] == n_[0] &&
          std::memcmp(h + i, n_, static_cast<std::size_t>(nn_)) == 0)  // the hash may collide
        return static_cast<std::int32_t>(i);
      i += after_compare_;
    }
  }

 private:
  static constexpr int kBits = Q == 2 ? 8 : 12;

  static unsigned hash(const unsigned char* p) noexcept {
    if (Q == 2) return (p[0] + (static_cast<unsigned>(p[1]) << 3)) & 255u;
    const std::uint32_t v = p[0] | static_cast<std::uint32_t>(p[1]) << 8 |
                            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return (v * 2654435761u) >> (32 - kBits);
  }

  const unsigned char* n_;
  std::int32_t nn_;
  std::int32_t last_;             // where the needle's last group starts
  std::ptrdiff_t full_;           // the skip of a group the needle lacks
  std::ptrdiff_t after_compare_;  // the move after comparing a window in full
  std::uint8_t skip_[1u << kBits];
};

// Needles of 3 bytes or more, in haystacks of 64 or more: pairs, unless the
// haystack's bytes are so few that most pairs occur in the needle; then groups
// of four (which need a needle of kQuadNeedle and a haystack of kQuadHaystack).
std::int32_t find_with_skips(const unsigned char* h, std::int32_t hn, const unsigned char* n,
                             std::int32_t nn) noexcept {
  const GroupSkips<2> pairs(n, nn);
  if (nn < kQuadNeedle || hn < kQuadHaystack || pairs.skips_far(h, hn)) return pairs.find(h, hn);
  return GroupSkips<4>(n, nn).find(h, hn);
}

}  // namespace

std::int32_t find_bytes(const char* haystack, std::int32_t haystack_length, const char* needle,
                        std::int32_t needle_length) noexcept {
  if (haystack == nullptr || needle == nullptr || needle_length <= 0) return -1;
  if (needle_length > haystack_length) return -1;
  if (needle_length == haystack_length)
    return std::memcmp(haystack, needle, static_cast<std::size_t>(needle_length)) == 0 ? 0 : -1;
  const auto* h = reinterpret_cast<const unsigned char*>(haystack);
  const auto* n = reinterpret_cast<const unsigned char*>(needle);
  if (needle_length == 1) {
    const void* hit = std::memchr(h, n[0], static_cast<std::size_t>(haystack_length));
    return hit == nullptr ? -1 : static_cast<std::int32_t>(static_cast<const unsigned char*>(hit) - h);
  }
  if (needle_length == 2 || haystack_length < kTableHaystack)
    return find_filtered(h, haystack_length, n, needle_length);
  return find_with_skips(h, haystack_length, n, needle_length);
}

// --- forward and backward search -----------------------------------------------

namespace {

struct Bytes {
  const char* data;
  std::int32_t length;
};

Bytes bytes_of(const RtString& s) noexcept { return {s.data(), s.length()}; }
Bytes bytes_of(const char* s) noexcept { return {s, c_text_length(s)}; }

std::int32_t find_in(Bytes text, Bytes needle, std::int32_t start) noexcept {
  if (start < 0) start = 0;  // callers pass 0 or more; be safe anyway
  if (start >= text.length) return -1;
  std::int32_t hit = find_bytes(text.data + start, text.length - start, needle.data, needle.length);
  return hit < 0 ? -1 : start + hit;
}

// The greatest p <= start with the needle at p; scanned backwards, which
// gives the same answer as repeating forward searches from 0.
std::int32_t find_last_in(Bytes text, Bytes needle, std::int32_t start) noexcept {
  if (needle.length <= 0 || text.data == nullptr) return -1;
  if (start < 0) start = text.length - needle.length;
  std::int32_t p = text.length - needle.length;  // the last place the needle fits
  if (start < p) p = start;
  const char first = needle.data[0];
  const std::size_t rest = static_cast<std::size_t>(needle.length - 1);
  for (; p >= 0; --p)
    if (text.data[p] == first && std::memcmp(text.data + p + 1, needle.data + 1, rest) == 0) return p;
  return -1;
}

}  // namespace

std::int32_t find(const RtString& text, const RtString& needle, std::int32_t start) noexcept {
  return find_in(bytes_of(text), bytes_of(needle), start);
}
std::int32_t find(const RtString& text, const char* needle, std::int32_t start) noexcept {
  return find_in(bytes_of(text), bytes_of(needle), start);
}
std::int32_t find(const char* text, const RtString& needle, std::int32_t start) noexcept {
  return find_in(bytes_of(text), bytes_of(needle), start);
}
std::int32_t find(const char* text, const char* needle, std::int32_t start) noexcept {
  return find_in(bytes_of(text), bytes_of(needle), start);
}

std::int32_t find_last(const RtString& text, const RtString& needle, std::int32_t start) noexcept {
  return find_last_in(bytes_of(text), bytes_of(needle), start);
}
std::int32_t find_last(const RtString& text, const char* needle, std::int32_t start) noexcept {
  return find_last_in(bytes_of(text), bytes_of(needle), start);
}
std::int32_t find_last(const char* text, const RtString& needle, std::int32_t start) noexcept {
  return find_last_in(bytes_of(text), bytes_of(needle), start);
}
std::int32_t find_last(const char* text, const char* needle, std::int32_t start) noexcept {
  return find_last_in(bytes_of(text), bytes_of(needle), start);
}

// --- byte sets -------------------------------------------------------------------

const char* find_first_of(const char* text, const char* set) noexcept {
  if (text == nullptr || set == nullptr) return nullptr;
  return std::strpbrk(text, set);
}

const char* find_first_not_of(const char* text, const char* set) noexcept {
  if (text == nullptr) return nullptr;
  const char* p = set == nullptr ? text : text + std::strspn(text, set);
  return *p == 0 ? nullptr : p;
}

// --- replacing -------------------------------------------------------------------

RtString& replace_all(RtString& out, const RtString& text, const RtString& search,
                      const RtString& replacement) {
  const std::int32_t n = search.length();
  std::int32_t hit = n == 0 ? -1 : find_bytes(text.data(), text.length(), search.data(), n);
  if (hit < 0) {
    out.assign(text);
    return out;
  }
  // One pass over the original: each copied stretch ends at a match, and the
  // next search starts right after it, so no replacement is ever searched.
  std::vector<std::int32_t> hits;
  for (std::int32_t from = 0; hit >= 0;) {
    hits.push_back(hit);
    from = hit + n;
    std::int32_t next = find_bytes(text.data() + from, text.length() - from, search.data(), n);
    hit = next < 0 ? -1 : from + next;
  }
  const std::int64_t size =
      text.length() + static_cast<std::int64_t>(hits.size()) * (replacement.length() - n);
  if (size > INT32_MAX) throw std::bad_alloc();  // no text grows beyond 2 GiB
  RtString result;
  result.reserve(static_cast<std::uint32_t>(size), false);
  std::int32_t copied = 0;
  for (std::int32_t at : hits) {
    result.append_bytes(text.data() + copied, at - copied);
    result.append(replacement);
    copied = at + n;
  }
  result.append_bytes(text.data() + copied, text.length() - copied);
  out.swap(result);
  return out;
}

}  // namespace zbx
