/*
 * Holds the comparison primitives behind the inline tests in the header: byte equality by length,
 * strcmp order, and three-way results for numbers.
 */
#include "runtime/text/compare.h"

#include <cstring>

namespace zbx {

namespace detail {

bool same_bytes(const char* a, std::int32_t a_length, const char* b, std::int32_t b_length) noexcept {
  if (a_length != b_length) return false;
  // Length 0 is settled before memcmp, so neither pointer is read then.
  return a_length == 0 || std::memcmp(a, b, static_cast<std::size_t>(a_length)) == 0;
}

int text_order(const char* a, const char* b) noexcept {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  int order = std::strcmp(a, b);  // compares as unsigned bytes on every platform
  return (order > 0) - (order < 0);
}

}  // namespace detail

int compare_ignoring_case(const char* a, const char* b) noexcept {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  auto fold = [](char c) {
    // Without the unsigned step, bytes from 128 up could turn negative and sort below the letters.
    unsigned u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
  };
  for (;; ++a, ++b) {
    unsigned x = fold(*a);
    unsigned y = fold(*b);
    // A text that ends first has 0 here against a non-zero byte, so "ab" sorts before "abc".
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

int compare(const RtString& s, const char* text) noexcept { return detail::text_order(s.c_str(), text); }

int compare(const RtString& s, std::int32_t value) noexcept {
  std::int32_t read = text_to_int(s);
  // Two tests instead of read - value, which could overflow.
  return (read > value) - (read < value);
}

int compare(const RtString& s, double value) noexcept {
  double read = text_to_real(s);
  return (read > value) - (read < value);  // both false for NaN: 0
}

}  // namespace zbx
