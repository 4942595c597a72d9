// Substrings, trimming, case conversion and byte codes.
//
// Positions are byte offsets counted from 0. Functions that compute a text
// fill the caller's out, leave their operands unchanged (out may be one of
// them) and return out; the ones marked "in place" change their operand.
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// --- substrings ------------------------------------------------------------------

// The first n bytes; the whole text when n is negative or beyond the length.
//   left(out, "abc", 2) -> "ab"     left(out, "abc", -1) -> "abc"
RtString& left(RtString& out, const RtString& text, std::int32_t n);

// count bytes from start (fewer at the end; all the rest when count is
// negative); empty when start is negative or at or beyond the length.
//   mid(out, "abcdef", 2, 3) -> "cde"     mid(out, "abcdef", 2, -1) -> "cdef"
RtString& mid(RtString& out, const RtString& text, std::int32_t start, std::int32_t count);

// --- trimming --------------------------------------------------------------------
// A byte set is a text whose bytes are its members (order and repeats do not
// matter; a zero byte can be a member).

// Without the leading bytes that are in set; a copy when set is empty.
RtString& trim_left(RtString& out, const RtString& text, const RtString& set);

// Without the trailing bytes that are in set; a copy when set is empty.
//   trim_right(out, "x  ", " ") -> "x"
RtString& trim_right(RtString& out, const RtString& text, const RtString& set);

// In place: drop trailing bytes below 32 (line ends, tabs, zeros); spaces stay.
RtString& trim_control_right(RtString& text) noexcept;

// --- case ------------------------------------------------------------------------
// Only a-z and A-Z change, whatever the C library's locale; bytes 128 to 255 stay.

RtString& to_upper(RtString& text) noexcept;  // in place
RtString& to_lower(RtString& text) noexcept;  // in place
RtString& upper_copy(RtString& out, const RtString& text);
RtString& lower_copy(RtString& out, const RtString& text);

// --- byte codes ------------------------------------------------------------------

// The first byte as 0 to 255; 0 for the empty text.
int char_code(const RtString& text) noexcept;

// The byte at position as 0 to 255; 0 outside the text.
int char_code_at(const RtString& text, std::int32_t position) noexcept;

// out = one byte, the low eight bits of code; always length 1 (code 0 gives
// one zero byte).
RtString& char_text(RtString& out, int code);

}  // namespace zbx
