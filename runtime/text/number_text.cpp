#include "runtime/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

// Sections: integer rendering · real rendering · reading · radix text

namespace zbx {

namespace {

// Bytes 9 to 13 and 32: what the C locale's isspace accepts, on every platform.
inline bool is_blank(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Skips white space and one sign; returns true for a minus sign.
inline bool skip_blank_and_sign(const char*& p) {
  while (is_blank(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  return negative;
}

// Fills out from n bytes of a stack buffer, reserving `reserved` bytes first.
RtString& fill(RtString& out, std::uint32_t reserved, const char* text, int n) {
  out.reserve(reserved, false);
  std::memcpy(out.data(), text, static_cast<std::size_t>(n));
  out.set_length(n);
  return out;
}

}  // namespace

// --- integer rendering --------------------------------------------------------

RtString& int_to_text(RtString& out, std::int32_t value) {
  char text[16];
  int n = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
  return fill(out, 15, text, n);
}

RtString& int64_to_text(RtString& out, std::int64_t value) {
  char text[24];
  int n = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
  return fill(out, 63, text, n);
}

// --- real rendering -------------------------------------------------------------

namespace {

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
int exact_digit_bound(double value) {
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
void scientific_digits(double value, int significant, DecimalDigits& out) {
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
void digits_for_rounding(double value, DecimalDigits& out) {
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

// A real's 10 digits, rounded: digits[0..10) with digits[0] != '0' (after a
// carry past the first digit "1000000000" and carried set), `kept` of them
// before the trailing zeros, and `exponent`, that of the unrounded value's
// leading digit (the notation is chosen on it).
struct TenDigits {
  char digits[24];  // 10 used; the rest lets copies of 16 bytes start anywhere in them
  int kept;
  int exponent;
  bool carried;
};

// Rounds digits[0..10) half away from zero on the 11th digit and counts the
// digits kept.
void round_ten(TenDigits& d, char eleventh) {
  d.carried = false;
  if (eleventh >= '5') {
    int i = 9;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits[0] = '1';
      d.carried = true;
    }
  }
  int kept = 10;
  while (d.digits[kept - 1] == '0') --kept;  // digits[0] is never '0'
  d.kept = kept;
}

// From the exact value's correctly rounded digits: always right, and slow.
void ten_digits_exact(double magnitude, TenDigits& out) {
  DecimalDigits d;
  digits_for_rounding(magnitude, d);
  while (d.count < 11) d.digits[d.count++] = '0';
  std::memcpy(out.digits, d.digits, 10);
  out.exponent = d.exponent;
  round_ten(out, d.digits[10]);  // the exact 11th digit decides
}

// The same from the shortest text that reads back as the value, which is
// much cheaper to have. It decides whenever the value has all 53 bits (not
// below the smallest normal double): a double is then within 2^-53 of its
// shortest text S, far closer than half a unit of a 10th digit, so rounding
// S to 10 digits rounds the exact value to the same digits, with two
// exceptions where false comes back. S = d1..d10 5 exactly may stand for a
// value on either side of the halfway point. And S = 10^k may stand for a
// value just below it, whose leading digit (and so notation) is one place
// lower; only k = -1 and k = 10, where the notation changes, can show it.
// (A shortest text has no trailing zeros; any 12th digit means more follows.)
bool ten_digits_shortest(double magnitude, TenDigits& out) {
  if (!(magnitude >= std::numeric_limits<double>::min())) return false;
  char text[40];
  const char* end = std::to_chars(text, text + 32, magnitude, std::chars_format::scientific).ptr;
  // "d.ddde+dd", "de-dd", "d.ddde+ddd": the exponent has 2 or 3 digits.
  const char* e = end[-4] == 'e' ? end - 4 : end - 5;
  int exponent = (e[2] - '0') * 10 + (e[3] - '0');
  if (e + 5 == end) exponent = exponent * 10 + (e[4] - '0');
  if (e[1] == '-') exponent = -exponent;
  int count = e == text + 1 ? 1 : static_cast<int>(e - text) - 1;
  char eleventh = count > 10 ? text[11] : '0';
  if (count == 11 && eleventh == '5') return false;
  if (count == 1 && text[0] == '1' && (exponent == -1 || exponent == 10)) return false;
  char* d = out.digits;
  d[0] = text[0];
  std::memcpy(d + 1, text + 2, 15);
  for (int i = 0; i < 16; ++i) d[i] = i < count ? d[i] : '0';
  out.exponent = exponent;
  round_ten(out, eleventh);
  return true;
}

// Writes |value| (positive, finite) by the 10-digit rule; returns the length.
// p has room for real_text_size - 1 bytes: digits are copied in blocks of 16
// bytes, whatever their count, and the length says what counts.
int format_magnitude(char* p, double magnitude) {
  TenDigits d;
  if (!ten_digits_shortest(magnitude, d)) ten_digits_exact(magnitude, d);
  const int e = d.exponent;
  if (e >= -1 && e <= 9) {
    // The 10 digits scaled by 10^-(9 - e): e + 1 before the point.
    if (d.carried) {  // 10^(e + 1): a 1 and e + 1 zeros, no point
      std::memcpy(p, "100000000000", 12);
      return e + 2;
    }
    int whole = e + 1;
    if (whole == 0) {  // below 1: a leading 0, and a digit follows the point
      p[0] = '0';
      p[1] = '.';
      std::memcpy(p + 2, d.digits, 16);
      return 2 + d.kept;
    }
    std::memcpy(p, d.digits, 16);
    if (d.kept <= whole) return whole;  // a bare point goes too
    p[whole] = '.';
    std::memcpy(p + whole + 1, d.digits + whole, 10);
    return d.kept + 1;
  }
  int exponent = e + (d.carried ? 1 : 0);  // 9.9999999995e-5 rounds to 1.e-004
  p[0] = d.digits[0];
  p[1] = '.';  // stays even when no digit follows: 1.e+020
  std::memcpy(p + 2, d.digits + 1, 16);
  char* q = p + 1 + d.kept;
  *q++ = 'e';
  *q++ = exponent < 0 ? '-' : '+';
  unsigned magnitude_e = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  *q++ = static_cast<char>('0' + magnitude_e / 100);
  *q++ = static_cast<char>('0' + magnitude_e / 10 % 10);
  *q++ = static_cast<char>('0' + magnitude_e % 10);
  return static_cast<int>(q - p);  // doubles stay below 1e309: 3 exponent digits suffice
}

}  // namespace

int format_real(char* buffer, double value) noexcept {
  char* p = buffer;
  int n;
  if (std::isnan(value)) {
    std::memcpy(p, "nan", 4);
    return 3;
  }
  if (value < 0) *p++ = '-';  // negative zero is not below zero: it shows as 0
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

RtString& real_to_text(RtString& out, double value) {
  out.reserve(63, false);  // room for real_text_size: written in place
  out.set_length(format_real(out.data(), value));
  return out;
}

RtString& single_to_text(RtString& out, float value) { return real_to_text(out, static_cast<double>(value)); }

RtString& append_number(RtString& s, std::int32_t value) {
  char text[16];
  int n = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
  s.append_bytes(text, n);
  return s;
}

RtString& append_number(RtString& s, std::int64_t value) {
  char text[24];
  int n = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
  s.append_bytes(text, n);
  return s;
}

RtString& append_number(RtString& s, double value) {
  char text[real_text_size];
  s.append_bytes(text, format_real(text, value));
  return s;
}

RtString& append_number(RtString& s, float value) { return append_number(s, static_cast<double>(value)); }

// --- reading ------------------------------------------------------------------

std::int32_t text_to_int(const char* text) noexcept {
  if (text == nullptr) return 0;
  const char* p = text;
  bool negative = skip_blank_and_sign(p);
  std::uint64_t magnitude = 0;
  for (; is_digit(static_cast<unsigned char>(*p)); ++p) {
    if (magnitude <= 0xffffffffULL) magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
  }  // once past 32 bits it only has to stay out of range
  if (negative) {
    return magnitude >= 0x80000000ULL ? std::numeric_limits<std::int32_t>::min()
                                      : -static_cast<std::int32_t>(magnitude);
  }
  return magnitude > 0x7fffffffULL ? std::numeric_limits<std::int32_t>::max()
                                   : static_cast<std::int32_t>(magnitude);
}

std::int64_t text_to_int64(const char* text) noexcept {
  if (text == nullptr) return 0;
  const char* p = text;
  bool negative = skip_blank_and_sign(p);
  std::uint64_t magnitude = 0;  // unsigned, so overflow wraps instead of being undefined
  for (; is_digit(static_cast<unsigned char>(*p)); ++p) {
    magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
  }
  if (negative) magnitude = 0 - magnitude;
  return static_cast<std::int64_t>(magnitude);
}

namespace {

// Exponents are read up to this and then stay there: far beyond any digit
// count a text can have, so the leading digit's place is exact whatever the
// lengths of the digits and the exponent.
constexpr std::int64_t exponent_cap = INT64_C(1) << 40;

// Significant digits handed on: a double's correct rounding can depend on
// up to 767 of them; any non-zero digit beyond is kept as one more '1'.
constexpr int kept_digits = 800;

// Mantissas and exponents shorter than this the library reads exactly as
// they are written.
constexpr std::int64_t short_run = 10000;

// The written exponent after 'e' or 'E' at p (an optional sign, then digits);
// p moves past it. Without digits it is no exponent: 0, and p stays.
std::int64_t read_exponent(const char*& p) noexcept {
  if (*p != 'e' && *p != 'E') return 0;
  const char* q = p + 1;
  bool negative = *q == '-';
  if (*q == '-' || *q == '+') ++q;
  if (!is_digit(static_cast<unsigned char>(*q))) return 0;
  std::int64_t exponent = 0;
  for (; is_digit(static_cast<unsigned char>(*q)); ++q) {
    exponent = exponent < exponent_cap ? exponent * 10 + (*q - '0') : exponent_cap;
  }
  p = q;
  return negative ? -exponent : exponent;
}

// The mantissa [begin, end) (digits, at most one point) rewritten as its
// significant digits: up to kept_digits of them into digits, plus a '1' when
// a non-zero digit lies beyond. Returns their count (0: the value is zero)
// and sets lead to the decimal place of the first one (10^lead).
int significant_digits(const char* begin, const char* end, std::int64_t whole, char* digits,
                       std::int64_t& lead) noexcept {
  std::int64_t place = whole - 1;  // places run on across the point
  int n = 0;
  for (const char* q = begin; q < end; ++q) {
    if (*q == '.') continue;
    if (n == 0 && *q == '0') {
      --place;
      continue;
    }
    if (n == 0) lead = place;
    if (n < kept_digits) {
      digits[n++] = *q;
    } else if (*q != '0') {
      digits[n++] = '1';  // only tells the rounding that something follows
      break;
    }
  }
  return n;
}

}  // namespace

double text_to_real(const char* text) noexcept {
  if (text == nullptr) return 0;
  const char* p = text;
  bool negative = skip_blank_and_sign(p);
  const char* begin = p;
  std::int64_t whole = 0;
  for (; is_digit(static_cast<unsigned char>(*p)); ++p) ++whole;
  bool any_digit = whole > 0;
  if (*p == '.') {
    ++p;
    for (; is_digit(static_cast<unsigned char>(*p)); ++p) any_digit = true;
  }
  if (!any_digit) return 0;  // no number: also "inf", "nan" and "0x..." after the 0
  const char* mantissa_end = p;
  std::int64_t exponent = read_exponent(p);

  double value = 0;
  if (exponent > -short_run && exponent < short_run && mantissa_end - begin < short_run) {
    // The usual text: the library reads it as it stands.
    std::from_chars_result r = std::from_chars(begin, p, value, std::chars_format::general);
    if (r.ec != std::errc::result_out_of_range) return negative ? -value : value;
  }
  // Far out of range, or long: the leading digit's place decides the first,
  // and the library gets the significant digits with a short exponent.
  char digits[kept_digits + 32];
  std::int64_t lead = 0;
  int n = significant_digits(begin, mantissa_end, whole, digits, lead);
  value = 0;
  if (n > 0) {
    std::int64_t place = lead + exponent;  // value = d1.d2d3... * 10^place
    if (place > 400) {
      value = std::numeric_limits<double>::infinity();
    } else if (place >= -400) {
      char* end = digits + n;
      *end++ = 'e';
      end = std::to_chars(end, digits + sizeof digits, place - n + 1).ptr;
      std::from_chars_result r = std::from_chars(digits, end, value, std::chars_format::general);
      if (r.ec == std::errc::result_out_of_range)
        value = place > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  return negative ? -value : value;
}

// --- radix text -----------------------------------------------------------------

char* int64_to_radix_text(std::int64_t value, char* buffer, int radix) noexcept {
  return int64_to_radix_text(value, buffer, radix_text_size, radix);
}

char* int64_to_radix_text(std::int64_t value, char* buffer, std::size_t size, int radix) noexcept {
  if (size == 0) return buffer;
  buffer[0] = 0;
  if (radix < 2 || radix > 36) return buffer;
  bool negative = radix == 10 && value < 0;
  std::uint64_t v = static_cast<std::uint64_t>(value);
  if (negative) v = 0 - v;  // the most negative value keeps its full magnitude
  char text[radix_text_size];
  char* end = text + sizeof text;
  char* p = end;
  *--p = 0;
  do {
    unsigned digit = static_cast<unsigned>(v % static_cast<unsigned>(radix));
    *--p = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    v /= static_cast<unsigned>(radix);
  } while (v != 0);
  if (negative) *--p = '-';
  std::size_t n = static_cast<std::size_t>(end - p);  // with the terminator
  if (n > size) return buffer;                        // does not fit: the empty text
  std::memcpy(buffer, p, n);
  return buffer;
}

}  // namespace zbx
