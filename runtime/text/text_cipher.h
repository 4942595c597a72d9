// Text encryption with Blowfish: a text and a key text in, hexadecimal out.
//
// Each 8-byte block is enciphered on its own (ECB), the last one filled up
// with zero bytes. A block's halves are its bytes 0 to 3 and 4 to 7, each read
// little-endian (byte 0 lowest), so a block the usual big-endian convention
// holds as b0 b1 b2 b3 b4 b5 b6 b7 is enciphered here as b3 b2 b1 b0 b7 b6 b5 b4.
// The key is all length() bytes of its value (zero bytes too); only the first
// 72 count, and an empty key is the one-byte key 0 (see blowfish.h).
// Nothing is random and nothing is kept between calls; thread-safe.
//
//   encrypt_text(cipher, "key", "hello");    // 16 hexadecimal digits
//   decrypt_text(plain, "key", cipher);      // "hello"
//
// Both fill the caller's out (which may be one of the operands) and return it.
// Neither reports an error: a wrong key or a cipher text that is not
// hexadecimal just gives some other plain text.
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx {

// All length() bytes of text (zero bytes included) in blocks, as 2 * m
// lower-case hexadecimal digits, m the length rounded up to a multiple of 8:
// "" gives "", 1 to 8 bytes give 16 digits, 9 to 16 bytes 32.
RtString& encrypt_text(RtString& out, const RtString& key, const RtString& text);

// The reverse. Digits of either case; every pair is one byte (a last unpaired
// character is ignored), a character up to '9' counting its distance from '0'
// and any other (lower-cased) its distance from 'a' plus 10, so non-digits
// decode without complaint. A byte count that is not a multiple of 8 is
// filled up with zero bytes to whole blocks before deciphering, and the
// result cut back to that count. The plain text ends at the first zero byte,
// so the fill of encrypt_text is dropped (and a text that held a zero byte
// comes back cut there).
RtString& decrypt_text(RtString& out, const RtString& key, const RtString& cipher);

}  // namespace zbx
