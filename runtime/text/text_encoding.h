// Hexadecimal and URL encodings, and UTF-8 folded to single bytes.
//
// Functions that compute a text fill the caller's out, leave their operands
// unchanged (out may be one of them) and return out.
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// Two hexadecimal digits per byte, high half first; upper picks A-F over a-f.
// count 0 or negative gives the empty text.
//   bytes 0x0F 0xA0 -> "0fa0" (upper: "0FA0")
RtString& hex_encode(RtString& out, const void* bytes, std::int32_t count, bool upper);

// The byte that two hexadecimal digits denote (either case). A character that
// is no digit counts with its own code, and the result is cut to 0 to 255:
//   ('e', '9') -> 233     ('z', '1') -> (122 * 16 + 1) & 255
int hex_pair_value(char high, char low) noexcept;

// Percent-encoding: letters and digits stay, bytes 128 to 255 become their
// two-byte UTF-8 form, every other byte "%xx" in lower case.
//   "a b~" -> "a%20b%7e"     byte 233 -> "%c3%a9"
RtString& url_encode(RtString& out, const RtString& text);

// The reverse: "%xx" becomes its byte, '+' a space; a '%' not followed by two
// digits is dropped together with the next character ("%zz1" -> "z1"). The
// result then passes through utf8_to_bytes, so url_encode is undone exactly.
RtString& url_decode(RtString& out, const RtString& text);

// In place: each UTF-8 sequence becomes one byte, the low eight bits of its
// code point (a four-byte sequence: ((third * 64) | (fourth & 0x3F)) - 0x50,
// modulo 256). Bytes below 128 stay; stray continuation bytes, lead bytes
// whose sequence runs past the end, and bytes 248 to 255 are dropped.
// Continuation bytes are taken as they come, without checking their form.
RtString& utf8_to_bytes(RtString& text) noexcept;

}  // namespace zbx
