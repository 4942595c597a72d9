#include "runtime/text/string_search.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// Sections: the search primitive (one-byte, short and long needles),
// forward and backward search, byte sets, replacing.

namespace zbx {

// --- the search primitive ----------------------------------------------------

namespace {

using Word = std::uint64_t;

constexpr Word kLowBits = 0x0101010101010101ull;
constexpr Word kHighBits = 0x8080808080808080ull;
constexpr Word kLowSeven = 0x7F7F7F7F7F7F7F7Full;

// Eight bytes, the one at p in the lowest position, whatever the machine's byte
// order; compilers turn this into a single load where the order allows it.
inline Word load_word(const unsigned char* p) noexcept {
  return Word(p[0]) | Word(p[1]) << 8 | Word(p[2]) << 16 | Word(p[3]) << 24 | Word(p[4]) << 32 |
         Word(p[5]) << 40 | Word(p[6]) << 48 | Word(p[7]) << 56;
}

// The high bit of every zero byte of x set, nothing else (no false marks).
inline Word zero_bytes(Word x) noexcept { return ~(((x & kLowSeven) + kLowSeven) | x | kLowSeven); }

// Needles up to this length are found by testing the first and last byte of
// eight windows at once; longer ones by Horspool's skips, which grow with the needle.
constexpr std::int32_t kShortNeedle = 12;

// Windows whose first and last bytes both match are checked in full, leftmost first.
std::int32_t find_short(const unsigned char* h, std::int32_t hn, const unsigned char* n,
                        std::int32_t nn) noexcept {
  const Word first = kLowBits * n[0];
  const Word last = kLowBits * n[nn - 1];
  const std::int32_t windows = hn - nn + 1;  // window offsets 0 .. windows - 1
  std::int32_t i = 0;
  for (; i + 8 <= windows; i += 8) {
    Word marks = zero_bytes((load_word(h + i) ^ first) | (load_word(h + i + nn - 1) ^ last));
    for (int k = 0; marks != 0; ++k, marks >>= 8) {
      if ((marks & 0x80) != 0 && std::memcmp(h + i + k + 1, n + 1, nn - 2 > 0 ? nn - 2 : 0) == 0)
        return i + k;
    }
  }
  for (; i < windows; ++i)
    if (h[i] == n[0] && h[i + nn - 1] == n[nn - 1] && std::memcmp(h + i, n, nn) == 0) return i;
  return -1;
}

// Horspool: the window moves on by the shift of the haystack byte under its
// last position; a window whose last byte matches is compared in full.
std::int32_t find_horspool(const unsigned char* h, std::int32_t hn, const unsigned char* n,
                           std::int32_t nn) noexcept {
  std::int32_t shift[256];
  for (std::int32_t& s : shift) s = nn;
  for (std::int32_t i = 0; i < nn - 1; ++i) shift[n[i]] = nn - 1 - i;  // later positions win
  const unsigned char last = n[nn - 1];
  const std::size_t rest = static_cast<std::size_t>(nn - 1);
  for (std::int32_t i = 0; i <= hn - nn; i += shift[h[i + nn - 1]]) {
    if (h[i + nn - 1] == last && std::memcmp(h + i, n, rest) == 0) return i;
  }
  return -1;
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
  if (needle_length <= kShortNeedle) return find_short(h, haystack_length, n, needle_length);
  return find_horspool(h, haystack_length, n, needle_length);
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
