// Integers written into character buffers the way printf's integer fields
// write them, without printf: code that only needs "%d", "%02d", "%8x" or
// "%016llX" then keeps the C library's whole formatter (with its
// floating-point part) out of a program that never asks for it.
//   char text[32]; char* p = text;
//   p = write_decimal(p, -5, 3);                 // "-05"   as "%03d"
//   p = write_hex(p, 255, 8, ' ', false);         // "      ff" as "%8x"
#pragma once

#include <cstdint>

namespace zbx {

// v in base 16 (lower- or upper-case digits), padded on the left with pad
// to width characters; returns the end. Room: max(width, 16) bytes.
inline char* write_hex(char* p, std::uint64_t v, int width, char pad, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char text[16];
  int n = 0;
  do {
    text[n++] = digits[v & 15u];
    v >>= 4;
  } while (v != 0);
  for (int i = n; i < width; ++i) *p++ = pad;
  while (n > 0) *p++ = text[--n];
  return p;
}

// v in decimal as "%0<width>d" writes it: a minus sign, then the digits
// padded with zeros so that sign and digits take width characters; returns
// the end. Room: max(width, 20) bytes. width 0 or 1 is plain "%d".
inline char* write_decimal(char* p, std::int64_t v, int width = 0) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(v);
  if (v < 0) {
    *p++ = '-';
    magnitude = 0 - magnitude;
    --width;
  }
  char text[20];
  int n = 0;
  do {
    text[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = n; i < width; ++i) *p++ = '0';
  while (n > 0) *p++ = text[--n];
  return p;
}

}  // namespace zbx
