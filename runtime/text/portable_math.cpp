#include "runtime/text/portable_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Sections: double-double arithmetic · reduction by pi/2 · sin, cos, tan ·
// atan2, asin, acos · log · pow
//
// The kernels are polynomials of the Taylor series on small ranges; the
// coefficients are the series' own (1/n!, 1/n), rounded to doubles. Only
// std::floor, std::sqrt and the classification functions come from the C
// library: those are exact on every platform.

namespace zbx::portable_math {

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// pi/2, pi and pi/4 as a sum of two doubles each.
constexpr double pio2_hi = 1.5707963267948966;
constexpr double pio2_lo = 6.123233995736766e-17;
constexpr double pi_hi = 3.141592653589793;
constexpr double pi_lo = 1.2246467991473532e-16;
constexpr double pio4_hi = 0.7853981633974483;

// --- double-double arithmetic ----------------------------------------------------
// A value hi + lo with |lo| at most half a unit of hi's last place: about 106
// bits. Products are split by Veltkamp's constant, not fused, so no platform
// needs a fused multiply-add.

struct DD {
  double hi;  // the value rounded to a double
  double lo;  // what is left
};

DD fast_two_sum(double a, double b) {  // |a| >= |b|
  double s = a + b;
  return {s, b - (s - a)};
}

DD two_sum(double a, double b) {
  double s = a + b;
  double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DD two_prod(double a, double b) {
  constexpr double splitter = 134217729.0;  // 2^27 + 1
  double p = a * b;
  double ca = splitter * a;
  double a_hi = ca - (ca - a);
  double a_lo = a - a_hi;
  double cb = splitter * b;
  double b_hi = cb - (cb - b);
  double b_lo = b - b_hi;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

DD dd_add(DD a, DD b) {
  DD s = two_sum(a.hi, b.hi);
  return fast_two_sum(s.hi, s.lo + (a.lo + b.lo));
}

DD dd_mul(DD a, DD b) {
  DD p = two_prod(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DD dd_mul_d(DD a, double b) {
  DD p = two_prod(a.hi, b);
  return fast_two_sum(p.hi, p.lo + a.lo * b);
}

DD dd_div(DD a, DD b) {
  double q1 = a.hi / b.hi;
  DD rest = dd_add(a, dd_mul_d({-b.hi, -b.lo}, q1));
  double q2 = rest.hi / b.hi;
  rest = dd_add(rest, dd_mul_d({-b.hi, -b.lo}, q2));
  double q3 = rest.hi / b.hi;
  DD q = fast_two_sum(q1, q2);
  return dd_add(q, {q3, 0});
}

// 2^k for -1022 <= k <= 1023, exactly.
double power_of_two(int k) {
  std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::uint64_t bits_of(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// --- reduction by pi/2 -------------------------------------------------------------
// x = quadrant * pi/2 + r with |r| <= pi/4, r as a double-double. The reduction
// multiplies x exactly by enough bits of 2/pi (Payne and Hanek), so it is as
// accurate for 1e300 as for 1.

// The bits of 2/pi after the point, 32 at a time, most significant first:
// enough for the largest double (its bits reach 2^1023) and 256 more.
constexpr std::uint32_t two_over_pi[40] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};

struct Reduced {
  int quadrant;  // 0 to 3
  DD r;          // the remainder, |r| <= pi/4
};

// 64 bits of the little-endian limb array starting at bit pos (0 outside it).
std::uint64_t bits_at(const std::uint32_t* limbs, int count, int pos) {
  auto limb = [&](int i) -> std::uint64_t { return i >= 0 && i < count ? limbs[i] : 0; };
  int index = pos >> 5;
  int shift = pos & 31;
  std::uint64_t low = limb(index) | limb(index + 1) << 32;
  std::uint64_t high = limb(index + 2);
  return (low >> shift) | (shift != 0 ? high << (64 - shift) : 0);
}

// x > pi/4, finite.
Reduced reduce_positive(double x) {
  std::uint64_t bits = bits_of(x);
  std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;  // x = m * 2^e (x is normal)
  // Bits of 2/pi before bit e - 1 only add multiples of 4 to x * 2/pi: skip
  // whole words of them and take the next 256 bits as the window w.
  int first_bit = e - 1 < 1 ? 1 : e - 1;
  int word = (first_bit - 1) / 32;
  std::uint32_t w[8];
  for (int j = 0; j < 8; ++j) w[j] = two_over_pi[word + 7 - j];  // little-endian
  std::uint32_t p[10] = {};                                      // p = m * w, 309 bits at most
  const std::uint32_t m_limbs[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
  for (int i = 0; i < 2; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 8; ++j) {
      std::uint64_t t = static_cast<std::uint64_t>(m_limbs[i]) * w[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    p[i + 8] = static_cast<std::uint32_t>(carry);
  }
  int point = 32 * word + 256 - e;  // x * 2/pi = p / 2^point, point from 223 to 309
  int quadrant = static_cast<int>(bits_at(p, 10, point) & 3);
  std::uint64_t f[3] = {bits_at(p, 10, point - 192), bits_at(p, 10, point - 128), bits_at(p, 10, point - 64)};
  bool negative = (f[2] >> 63) != 0;  // fraction of a half or more: the next quadrant, r below 0
  if (negative) {
    ++quadrant;
    f[0] = ~f[0] + 1;
    f[1] = ~f[1] + (f[0] == 0 ? 1 : 0);
    f[2] = ~f[2] + (f[0] == 0 && f[1] == 0 ? 1 : 0);
  }
  std::uint32_t fl[6];
  for (int i = 0; i < 3; ++i) {
    fl[2 * i] = static_cast<std::uint32_t>(f[i]);
    fl[2 * i + 1] = static_cast<std::uint32_t>(f[i] >> 32);
  }
  int zeros = 0;  // leading zeros of the 192-bit fraction; no double comes closer than 2^-70
  while (zeros < 86 && (bits_at(fl, 6, 191 - zeros) & 1) == 0) ++zeros;
  const std::uint64_t mask53 = (std::uint64_t{1} << 53) - 1;
  double f_hi = static_cast<double>(bits_at(fl, 6, 192 - zeros - 53) & mask53) * power_of_two(-(zeros + 53));
  double f_lo =
      static_cast<double>(bits_at(fl, 6, 192 - zeros - 106) & mask53) * power_of_two(-(zeros + 106));
  DD r = two_prod(f_hi, pio2_hi);  // (f_hi + f_lo) * pi/2
  r = fast_two_sum(r.hi, r.lo + (f_hi * pio2_lo + f_lo * pio2_hi));
  if (negative) r = {-r.hi, -r.lo};
  return {quadrant & 3, r};
}

Reduced reduce(double x) {
  if (std::fabs(x) <= pio4_hi) return {0, {x, 0}};
  if (x > 0) return reduce_positive(x);
  Reduced red = reduce_positive(-x);
  return {(4 - red.quadrant) & 3, {-red.r.hi, -red.r.lo}};
}

// --- sin, cos, tan ---------------------------------------------------------------------

// sin(x + y) for |x + y| <= pi/4, |y| tiny against x.
double sin_kernel(double x, double y) {
  constexpr double s1 = -0.16666666666666666;  // -1/3!
  double z = x * x;
  double v = z * x;
  double r = 0.008333333333333333 +  // 1/5!, then -1/7! ... 1/17!
             z * (-0.0001984126984126984 +
                  z * (2.7557319223985893e-06 +
                       z * (-2.505210838544172e-08 +
                            z * (1.6059043836821613e-10 +
                                 z * (-7.647163731819816e-13 + z * 2.8114572543455206e-15)))));
  return x - ((z * (0.5 * y - v * r) - y) - v * s1);
}

// cos(x + y) for |x + y| <= pi/4, |y| tiny against x.
double cos_kernel(double x, double y) {
  double z = x * x;
  double r = z * (0.041666666666666664 +  // 1/4!, then -1/6! ... -1/18!
                  z * (-0.001388888888888889 +
                       z * (2.48015873015873e-05 +
                            z * (-2.755731922398589e-07 +
                                 z * (2.08767569878681e-09 +
                                      z * (-1.1470745597729725e-11 +
                                           z * (4.779477332387385e-14 + z * -1.5619206968586225e-16)))))));
  double hz = 0.5 * z;
  double w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * r - x * y));  // 1 - hz kept exact through its rounding error
}

}  // namespace

double sin(double x) noexcept {
  if (!std::isfinite(x)) return x - x;  // NaN for infinities, NaN stays NaN
  Reduced red = reduce(x);
  switch (red.quadrant) {
    case 0: return sin_kernel(red.r.hi, red.r.lo);
    case 1: return cos_kernel(red.r.hi, red.r.lo);
    case 2: return -sin_kernel(red.r.hi, red.r.lo);
    default: return -cos_kernel(red.r.hi, red.r.lo);
  }
}

double cos(double x) noexcept {
  if (!std::isfinite(x)) return x - x;
  Reduced red = reduce(x);
  switch (red.quadrant) {
    case 0: return cos_kernel(red.r.hi, red.r.lo);
    case 1: return -sin_kernel(red.r.hi, red.r.lo);
    case 2: return -cos_kernel(red.r.hi, red.r.lo);
    default: return sin_kernel(red.r.hi, red.r.lo);
  }
}

double tan(double x) noexcept {
  if (!std::isfinite(x)) return x - x;
  Reduced red = reduce(x);
  double s = sin_kernel(red.r.hi, red.r.lo);
  double c = cos_kernel(red.r.hi, red.r.lo);
  return (red.quadrant & 1) == 0 ? s / c : -c / s;
}

// --- atan2, asin, acos ---------------------------------------------------------------

namespace {

// atan(k / 8) for k = 0 to 8, each as two doubles.
constexpr DD atan_eighths[9] = {
    {0.0, 0.0},
    {0.12435499454676144, -3.1253241424539383e-18},
    {0.24497866312686414, 1.0698755618734451e-17},
    {0.35877067027057225, -2.4623815582638635e-17},
    {0.4636476090008061, 2.2698777452961687e-17},
    {0.5585993153435624, -5.4556305485916264e-18},
    {0.6435011087932844, 1.5834785051444286e-17},
    {0.7188299996216245, -2.1478388444456983e-17},
    {0.7853981633974483, 3.061616997868383e-17},
};

// atan(u) - u for |u| <= 1/16.
double atan_series_tail(double u) {
  double z = u * u;
  double p =
      -0.3333333333333333 +  // -1/3, 1/5, ... 1/21
      z * (0.2 + z * (-0.14285714285714285 +
                      z * (0.1111111111111111 +
                           z * (-0.09090909090909091 +
                                z * (0.07692307692307693 +
                                     z * (-0.06666666666666667 +
                                          z * (0.058823529411764705 +
                                               z * (-0.05263157894736842 + z * 0.047619047619047616))))))));
  return u * z * p;
}

// atan(t) for 0 <= t <= 1, t = t.hi + t.lo: from the nearest k/8,
// atan(t) = atan(k/8) + atan(u) with u = (t - k/8) / (1 + t k/8), |u| <= 1/16.
// u is kept as two doubles, since atan(k/8) and atan(u) may nearly cancel.
double atan_unit(DD t) {
  int k = static_cast<int>(t.hi * 8 + 0.5);
  if (k == 0) return t.hi + (t.lo + atan_series_tail(t.hi));
  double c = k * 0.125;
  DD numerator = fast_two_sum(t.hi - c, t.lo);  // t.hi - c is exact
  DD denominator = dd_add({1, 0}, dd_mul_d(t, c));
  DD u = dd_div(numerator, denominator);
  DD sum = two_sum(atan_eighths[k].hi, u.hi);
  return sum.hi + (sum.lo + (atan_eighths[k].lo + u.lo + atan_series_tail(u.hi)));
}

// atan(t) for t >= 0 (infinity included), t = t.hi + t.lo.
double atan_positive(DD t) {
  if (t.hi <= 1) return atan_unit(t);
  if (t.hi > 1e290) return pio2_hi - (1 / t.hi - pio2_lo);    // past where 1/t needs two doubles
  return pio2_hi - (atan_unit(dd_div({1, 0}, t)) - pio2_lo);  // atan(t) = pi/2 - atan(1/t)
}

// a / b for a, b > 0 as two doubles, when the splitting cannot overflow.
DD ratio(double a, double b) {
  constexpr double safe_low = 1e-290;
  constexpr double safe_high = 1e290;
  double q = a / b;
  if (a < safe_low || a > safe_high || b < safe_low || b > safe_high || q < safe_low || q > safe_high) {
    return {q, 0};
  }
  return dd_div({a, 0}, {b, 0});
}

// sqrt(1 - x^2) for |x| <= 1 as two doubles.
DD sqrt_one_minus_square(double x) {
  DD square = two_prod(x, x);
  DD v = dd_add({1, 0}, {-square.hi, -square.lo});  // exact enough even next to 1
  double root = std::sqrt(v.hi);
  if (root == 0) return {0, 0};
  DD root_square = two_prod(root, root);
  double correction = ((v.hi - root_square.hi) - root_square.lo + v.lo) / (2 * root);
  return fast_two_sum(root, correction);
}

}  // namespace

double atan2(double y, double x) noexcept {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  double sign = std::signbit(y) ? -1.0 : 1.0;
  if (y == 0) return std::signbit(x) ? sign * pi_hi : y;  // +-0 and +-pi for (+-0, -0)
  if (x == 0) return sign * pio2_hi;
  if (std::isinf(x)) {
    if (std::isinf(y)) return sign * (x > 0 ? pio4_hi : 2.356194490192345);  // 3 pi/4
    return x > 0 ? sign * 0.0 : sign * pi_hi;
  }
  if (std::isinf(y)) return sign * pio2_hi;
  double a = atan_positive(ratio(std::fabs(y), std::fabs(x)));  // an overflow to infinity gives pi/2
  if (x < 0) a = pi_hi - (a - pi_lo);
  return sign * a;
}

double asin(double x) noexcept {
  if (std::isnan(x)) return x;
  double ax = std::fabs(x);
  if (ax > 1) return nan_value;
  if (ax == 1) return x * pio2_hi;
  if (x == 0) return x;  // keeps the sign of zero
  DD root = sqrt_one_minus_square(x);
  DD t = dd_div({ax, 0}, root);  // root >= 2^-27 here: no overflow
  double a = atan_positive(t);
  return x < 0 ? -a : a;
}

double acos(double x) noexcept {
  if (std::isnan(x)) return x;
  double ax = std::fabs(x);
  if (ax > 1) return nan_value;
  if (x == 0) return pio2_hi;
  DD root = sqrt_one_minus_square(x);
  double a = root.hi == 0 ? 0 : atan_positive(ax < 1e-290 ? DD{root.hi / ax, 0} : dd_div(root, {ax, 0}));
  return x < 0 ? pi_hi - (a - pi_lo) : a;
}

// --- log -------------------------------------------------------------------------------

namespace {

constexpr double sqrt2 = 1.4142135623730951;
constexpr double ln2_hi = 0.6931471803691238;  // the low 21 bits zero, so k * ln2_hi is exact
constexpr double ln2_lo = 1.9082149292705877e-10;
constexpr DD ln2 = {0.6931471805599453, 2.3190468138462996e-17};

// x > 0 finite: x = m * 2^k with sqrt(2)/2 <= m < sqrt(2).
double split_exponent(double x, int& k) {
  k = 0;
  if (x < std::numeric_limits<double>::min()) {  // subnormal: scale into the normal range
    x *= power_of_two(54);
    k = -54;
  }
  std::uint64_t bits = bits_of(x);
  k += static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  bits = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52);
  double m;
  std::memcpy(&m, &bits, sizeof m);  // 1 <= m < 2
  if (m > sqrt2) {
    m *= 0.5;
    ++k;
  }
  return m;
}

}  // namespace

double log(double x) noexcept {
  if (std::isnan(x)) return x;
  if (x < 0) return nan_value;
  if (x == 0) return -infinity;
  if (std::isinf(x)) return x;
  int k;
  double f = split_exponent(x, k) - 1;  // exact
  // log(1 + f) = 2 atanh(s) with s = f / (2 + f), written so that the rounding
  // of s only touches the small correction term.
  double hfsq = 0.5 * f * f;
  double s = f / (2 + f);
  double z = s * s;
  double r =
      z * (0.6666666666666666 +  // 2/3, 2/5, ... 2/25: the series of 2 atanh(s) / s - 2
           z * (0.4 + z * (0.2857142857142857 +
                           z * (0.2222222222222222 +
                                z * (0.18181818181818182 +
                                     z * (0.15384615384615385 +
                                          z * (0.13333333333333333 +
                                               z * (0.11764705882352941 +
                                                    z * (0.10526315789473684 +
                                                         z * (0.09523809523809523 +
                                                              z * (0.08695652173913043 + z * 0.08)))))))))));
  double dk = k;
  return dk * ln2_hi - ((hfsq - (s * (hfsq + r) + dk * ln2_lo)) - f);
}

// --- pow ------------------------------------------------------------------------------

namespace {

// log(x) for x > 0 finite, to about 2^-64 of its size.
DD log_dd(double x) {
  int k;
  double m = split_exponent(x, k);
  DD s = dd_div({m - 1, 0}, two_sum(m, 1));  // s = (m - 1) / (m + 1), |s| < 0.172
  DD s2 = dd_mul(s, s);
  DD s3 = dd_mul(s2, s);
  double z = s2.hi;
  double tail =
      0.4 +  // 2/5, 2/7, ... 2/29: 2 atanh(s) = 2s + 2s^3/3 + s^3 z tail
      z * (0.2857142857142857 +
           z * (0.2222222222222222 +
                z * (0.18181818181818182 +
                     z * (0.15384615384615385 +
                          z * (0.13333333333333333 +
                               z * (0.11764705882352941 +
                                    z * (0.10526315789473684 +
                                         z * (0.09523809523809523 +
                                              z * (0.08695652173913043 +
                                                   z * (0.08 + z * (0.07407407407407407 +
                                                                    z * 0.06896551724137931)))))))))));
  constexpr DD two_thirds = {0.6666666666666666, 3.700743415417188e-17};
  DD log_m = dd_add(dd_add({2 * s.hi, 2 * s.lo}, dd_mul(s3, two_thirds)), {s3.hi * z * tail, 0});
  return dd_add(dd_mul_d(ln2, k), log_m);
}

// e^z for -746 <= z.hi <= 710: z = n ln2 + r, e^r from the series of e^(r/256)
// - 1 and eight squarings (kept as e - 1, so no digit is lost near 1).
double exp_dd(DD z) {
  double n = std::floor(z.hi * 1.4426950408889634 + 0.5);  // 1 / ln2
  DD r = dd_add(z, dd_mul_d({-ln2.hi, -ln2.lo}, n));
  r = {r.hi * (1.0 / 256), r.lo * (1.0 / 256)};
  double tail =
      0.041666666666666664 +  // 1/4!, ... 1/11!
      r.hi *
          (0.008333333333333333 +
           r.hi * (0.001388888888888889 +
                   r.hi * (0.0001984126984126984 +
                           r.hi * (2.48015873015873e-05 +
                                   r.hi * (2.7557319223985893e-06 +
                                           r.hi * (2.755731922398589e-07 + r.hi * 2.505210838544172e-08))))));
  constexpr DD sixth = {0.16666666666666666, 9.25185853854297e-18};
  DD q = dd_add(sixth, dd_mul_d(r, tail));
  q = dd_add({0.5, 0}, dd_mul(r, q));
  q = dd_add({1, 0}, dd_mul(r, q));
  DD e = dd_mul(r, q);                                           // e^(r/256) - 1
  for (int i = 0; i < 8; ++i) e = dd_mul(e, dd_add(e, {2, 0}));  // (1 + e)^2 - 1
  double y = dd_add({1, 0}, e).hi;
  int ni = static_cast<int>(n);
  int half = ni / 2;
  return y * power_of_two(half) * power_of_two(ni - half);  // two steps: 2^n may not be a double
}

bool is_integer(double y) { return std::isfinite(y) && std::floor(y) == y; }
bool is_odd_integer(double y) {
  return is_integer(y) && std::fabs(y) < 9007199254740992.0 && std::fmod(y, 2) != 0;
}

}  // namespace

double pow(double x, double y) noexcept {
  if (y == 0) return 1;
  if (x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  double ax = std::fabs(x);
  if (std::isinf(y)) {
    if (ax == 1) return 1;
    return (ax > 1) == (y > 0) ? infinity : 0.0;
  }
  bool odd = is_odd_integer(y);
  if (x == 0 || std::isinf(x)) {
    // 0^y and inf^y: the size from the exponent's sign, the sign kept for odd exponents.
    bool large = (x == 0) == (y < 0);
    double size = large ? infinity : 0.0;
    return odd && std::signbit(x) ? -size : size;
  }
  double sign = 1;
  if (x < 0) {
    if (!is_integer(y)) return nan_value;
    if (odd) sign = -1;
  }
  DD l = log_dd(ax);
  double rough = y * l.hi;
  if (rough > 710) return sign * infinity;
  if (rough < -746) return sign * 0.0;
  DD z = two_prod(y, l.hi);
  z = fast_two_sum(z.hi, z.lo + y * l.lo);
  return sign * exp_dd(z);
}

}  // namespace zbx::portable_math
