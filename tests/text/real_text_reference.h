// The real rendering as it was before it took its digits from the shortest
// form: every value through correctly rounded digits (18, or the whole exact
// expansion when those end in zeros). Kept so that tests and a fuzzer can show
// the current rendering gives the same text for every double.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zbx::reference {

// Digits of a positive finite double: digits[0..count) with digits[0] != '0',
// value = 0.d1d2d3... * 10^(exponent + 1), i.e. exponent is that of the leading digit.
struct DecimalDigits {
  char digits[800];  // the longest exact expansion of a double has 767 digits
  int count;
  int exponent;
};

// Upper bound of the significant digits of the exact decimal value of a positive
// finite double m * 2^k (m odd): for k >= 0 the digits of an integer below
// 2^(bits(m) + k); for k < 0 the digits of m * 5^-k. log10 2 < 0.30103, log10 5 < 0.69898.
inline int exact_digit_bound(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int k = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) m |= std::uint64_t{1} << 52;
  while ((m & 1) == 0) {
    m >>= 1;
    ++k;
  }
  int m_bits = 0;
  for (std::uint64_t r = m; r != 0; r >>= 1) ++m_bits;
  if (k >= 0) return static_cast<int>((static_cast<std::int64_t>(m_bits + k) * 30103) / 100000) + 2;
  return static_cast<int>(
             (static_cast<std::int64_t>(m_bits) * 30103 + static_cast<std::int64_t>(-k) * 69898) / 100000) +
         2;
}

// Scientific digits of value correctly rounded to `significant` digits.
inline void scientific_digits(double value, int significant, DecimalDigits& out) {
  char text[832];
  char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, significant - 1).ptr;
  const char* p = text;
  out.count = 0;
  for (; *p != 'e'; ++p) {
    if (*p != '.') out.digits[out.count++] = *p;
  }
  ++p;  // 'e'
  bool negative = *p == '-';
  ++p;  // the exponent's sign is always written
  int e = 0;
  for (; p < end; ++p) e = e * 10 + (*p - '0');
  out.exponent = negative ? -e : e;
}

// Digits good enough to round to 10 places: digits[10] is the exact 11th digit and
// exponent the exact exponent. 18 correctly rounded digits decide that unless
// digits 12 to 18 came out all zero (then a carry from further down may have
// reached digit 11 or the leading digit, as in 0.99999999999999999999...); then,
// or when the value has few digits anyway, the full exact expansion is taken.
// Rounding the 10 digits by hand, not by to_chars, gives half away from zero.
inline void digits_for_rounding(double value, DecimalDigits& out) {
  const int probe = 18;
  int bound = exact_digit_bound(value);
  if (bound <= probe) {
    scientific_digits(value, bound, out);
    return;
  }
  scientific_digits(value, probe, out);
  for (int i = 11; i < probe; ++i) {
    if (out.digits[i] != '0') return;
  }
  scientific_digits(value, bound, out);
}

// Writes the unsigned value as decimal digits; returns the count.
inline int write_digits(char* p, std::uint64_t v) {
  return static_cast<int>(std::to_chars(p, p + 24, v).ptr - p);
}

// Writes |value| (positive, finite) by the 10-digit rule; returns the length.
inline int format_magnitude(char* p, double magnitude) {
  DecimalDigits d;
  digits_for_rounding(magnitude, d);
  while (d.count < 11) d.digits[d.count++] = '0';
  std::uint64_t n = 0;
  for (int i = 0; i < 10; ++i) n = n * 10 + static_cast<unsigned>(d.digits[i] - '0');
  if (d.digits[10] >= '5') ++n;  // half away from zero: the exact 11th digit decides
  const int e = d.exponent;      // the notation is chosen on the unrounded value
  char* start = p;
  if (e >= -1 && e <= 9) {
    // n (10 digits, 11 after a carry) scaled by 10^-(9 - e).
    int fraction = 9 - e;
    char digits[24];
    int count = write_digits(digits, n);
    int whole = count - fraction;  // 0 or more: n has at least 10 digits
    if (whole == 0) *p++ = '0';
    std::memcpy(p, digits, static_cast<std::size_t>(whole));
    p += whole;
    int kept = fraction;
    while (kept > 0 && digits[whole + kept - 1] == '0') --kept;  // trailing zeros go
    if (kept > 0) {                                              // a bare point goes too
      *p++ = '.';
      std::memcpy(p, digits + whole, static_cast<std::size_t>(kept));
      p += kept;
    }
    return static_cast<int>(p - start);
  }
  int exponent = e;
  if (n == 10000000000ULL) {  // 9.9999999995e-5 rounds to 1.e-004
    n = 1000000000ULL;
    ++exponent;
  }
  char digits[24];
  write_digits(digits, n);
  int kept = 9;
  while (kept > 0 && digits[kept] == '0') --kept;
  *p++ = digits[0];
  *p++ = '.';  // stays even when no digit follows: 1.e+020
  std::memcpy(p, digits + 1, static_cast<std::size_t>(kept));
  p += kept;
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  unsigned magnitude_e = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  *p++ = static_cast<char>('0' + magnitude_e / 100);
  *p++ = static_cast<char>('0' + magnitude_e / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude_e % 10);
  return static_cast<int>(p - start);  // doubles stay below 1e309: 3 exponent digits suffice
}

// Writes the rendering of value into buffer (at least 32 bytes) as a C text
// and returns its length.
inline int format_real(char* buffer, double value) noexcept {
  char* p = buffer;
  int n;
  if (std::isnan(value)) {
    std::memcpy(p, "nan", 4);
    return 3;
  }
  if (value < 0) *p++ = '-';
  double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    std::memcpy(p, "inf", 3);
    n = 3;
  } else if (magnitude == 0) {
    *p = '0';
    n = 1;
  } else {
    n = format_magnitude(p, magnitude);
  }
  p[n] = 0;
  return static_cast<int>(p - buffer) + n;
}

}  // namespace zbx::reference
