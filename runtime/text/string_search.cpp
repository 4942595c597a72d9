#include "runtime/text/string_search.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Sections: the search primitive (one-byte, short and long needles),
// forward and backward search, byte sets, replacing.

namespace zbx {

// --- the search primitive ----------------------------------------------------
//
// All strategies answer the leftmost occurrence, as the plain Horspool scan
// from the haystack's start does; they differ only in speed:
//   one byte          memchr
//   short needles,    eight windows at a time: the window's first, second and
//   few distinct      last bytes are tested in one 64-bit word each, and only
//   bytes             windows passing all three are compared in full
//   long needles of   Horspool's skips, which grow with the needle when its
//   many distinct     bytes are varied; in big haystacks Horspool on byte
//   bytes             pairs, whose skips stay long where single bytes repeat
// A sample of the haystack tells which of the last two promises long skips.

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

// Needles up to this length always take the word filter; Horspool's skips
// cannot beat it before the needle is long.
constexpr std::int32_t kShortNeedle = 16;

// Horspool pays off when its mean skip reaches this; it is estimated from
// kSkipSamples bytes spread over haystacks of at least kSampledHaystack bytes
// (shorter ones are not worth the table).
constexpr std::int32_t kLongSkip = 16;
constexpr std::int32_t kSkipSamples = 64;
constexpr std::int32_t kSampledHaystack = 4096;
constexpr std::int32_t kPairHaystack = 65536;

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
    Word marks = zero_bytes((load_word(p) ^ first) | (load_word(p + 1) ^ second) |
                            (load_word(p + nn - 1) ^ last));
    for (int k = 0; marks != 0; ++k, marks >>= 8)
      if ((marks & 0x80) != 0 && middle_matches(p + k, n, nn)) return i + k;
  }
  for (; i < windows; ++i)
    if (h[i] == n[0] && h[i + 1] == n[1] && h[i + nn - 1] == n[nn - 1] && middle_matches(h + i, n, nn))
      return i;
  return -1;
}

// Horspool's shift table: every byte shifts by the needle length, except the
// bytes at needle positions 0 .. nn - 2, which shift by their distance from the
// needle's end (later positions overwrite earlier ones).
void horspool_table(std::ptrdiff_t (&shift)[256], const unsigned char* n, std::int32_t nn) noexcept {
  for (std::ptrdiff_t& entry : shift) entry = nn;
  for (std::int32_t i = 0; i < nn - 1; ++i) shift[n[i]] = nn - 1 - i;
}

// Horspool's scan: the window moves on by the shift of the haystack byte under
// its last position; a window whose last byte matches is compared from the end
// backwards.
std::int32_t find_horspool(const unsigned char* h, std::int32_t hn, const unsigned char* n, std::int32_t nn,
                           const std::ptrdiff_t (&shift)[256]) noexcept {
  const unsigned char last = n[nn - 1];
  const std::ptrdiff_t last_shift = shift[last];
  std::ptrdiff_t skip[256];  // the same, but 0 for the needle's last byte: the skip loop stops there
  std::memcpy(skip, shift, sizeof skip);
  skip[last] = 0;
  const unsigned char* tail = h + nn - 1;  // the byte under each window's last position
  const std::ptrdiff_t windows_end = hn - nn;
  const std::ptrdiff_t fast_end = windows_end - 2 * static_cast<std::ptrdiff_t>(nn);
  std::ptrdiff_t i = 0;
  for (;;) {
    // Two skips per test: a window on the last byte stays put, as its skip is 0.
    while (i <= fast_end) {
      i += skip[tail[i]];
      i += skip[tail[i]];
      if (skip[tail[i]] == 0) break;
    }
    while (i <= windows_end && skip[tail[i]] != 0) i += skip[tail[i]];
    if (i > windows_end) return -1;
    std::int32_t k = nn - 2;
    while (k >= 0 && h[i + k] == n[k]) --k;
    if (k < 0) return static_cast<std::int32_t>(i);
    i += last_shift;
  }
}

// Horspool on byte pairs, for long needles in big haystacks: the window moves
// on by the shift of the pair under its last two positions, which is nn - 1
// for every pair the needle does not hold, so skips stay long even when every
// single byte occurs in the needle. Needles up to 256 bytes (shifts fit a byte).
constexpr std::int32_t kPairNeedleLimit = 256;

std::int32_t find_pair_horspool(const unsigned char* h, std::int32_t hn, const unsigned char* n,
                                std::int32_t nn, const std::uint8_t* skip) noexcept {
  const unsigned last_pair = n[nn - 2] * 256u + n[nn - 1];
  std::ptrdiff_t last_shift = nn - 1;  // where the needle's own last pair occurs earlier
  for (std::int32_t j = 1; j < nn - 1; ++j)
    if (n[j - 1] * 256u + n[j] == last_pair) last_shift = nn - 1 - j;
  const unsigned char* tail = h + nn - 2;  // the pair under each window's last two positions
  const std::ptrdiff_t windows_end = hn - nn;
  std::ptrdiff_t i = 0;
  for (;;) {
    std::ptrdiff_t step;
    while (i <= windows_end && (step = skip[tail[i] * 256u + tail[i + 1]]) != 0) i += step;
    if (i > windows_end) return -1;
    std::int32_t k = nn - 3;
    while (k >= 0 && h[i + k] == n[k]) --k;
    if (k < 0) return static_cast<std::int32_t>(i);
    i += last_shift;
  }
}

// Long needles: Horspool when its skips over this haystack promise to be long,
// judged from a sample of the haystack's bytes; else the filter.
std::int32_t find_long(const unsigned char* h, std::int32_t hn, const unsigned char* n,
                       std::int32_t nn) noexcept {
  if (hn < kSampledHaystack) return find_filtered(h, hn, n, nn);
  const std::int32_t stride = hn / kSkipSamples;
  if (hn >= kPairHaystack && nn <= kPairNeedleLimit) {
    std::unique_ptr<std::uint8_t[]> skip(new (std::nothrow) std::uint8_t[65536]);
    if (skip) {
      std::memset(skip.get(), nn - 1, 65536);
      for (std::int32_t j = 1; j < nn - 1; ++j) skip[n[j - 1] * 256u + n[j]] = static_cast<std::uint8_t>(nn - 1 - j);
      skip[n[nn - 2] * 256u + n[nn - 1]] = 0;  // the scan stops on the needle's last pair
      std::int64_t total = 0;
      for (std::int32_t i = 0; i < kSkipSamples; ++i) total += skip[h[i * stride] * 256u + h[i * stride + 1]];
      if (total >= static_cast<std::int64_t>(kLongSkip) * kSkipSamples)
        return find_pair_horspool(h, hn, n, nn, skip.get());
    }
  }
  std::ptrdiff_t shift[256];  // pointer-sized: the skip chain needs no widening
  horspool_table(shift, n, nn);
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < kSkipSamples; ++i) total += shift[h[i * stride]];
  if (total >= static_cast<std::int64_t>(kLongSkip) * kSkipSamples) return find_horspool(h, hn, n, nn, shift);
  return find_filtered(h, hn, n, nn);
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
  if (needle_length <= kShortNeedle) return find_filtered(h, haystack_length, n, needle_length);
  return find_long(h, haystack_length, n, needle_length);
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
  const std::int64_t size = text.length() + static_cast<std::int64_t>(hits.size()) * (replacement.length() - n);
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
