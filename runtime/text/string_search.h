// Searching and replacing in texts.
//
// Positions are byte offsets counted from 0; a search that finds nothing
// answers -1. An operand may be an RtString (all length() bytes, zero bytes
// included) or a C text (its bytes up to the first zero; null is the empty
// text). An empty needle is never found.
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// --- the search primitive ----------------------------------------------------

// Offset of the leftmost occurrence of the needle in the haystack, or -1.
// -1 as well for an empty or missing needle, a missing haystack, or a needle
// longer than the haystack.
//   find_bytes("abcabc", 6, "ca", 2)  ->  2
std::int32_t find_bytes(const char* haystack, std::int32_t haystack_length, const char* needle,
                        std::int32_t needle_length) noexcept;

// --- forward and backward search -----------------------------------------------

// Position of the first occurrence of needle at or after start, or -1.
// A start at or beyond the text's length answers -1; a negative start counts as 0.
//   find("abcb", "b", 2)  ->  3
std::int32_t find(const RtString& text, const RtString& needle, std::int32_t start) noexcept;
std::int32_t find(const RtString& text, const char* needle, std::int32_t start) noexcept;
std::int32_t find(const char* text, const RtString& needle, std::int32_t start) noexcept;
std::int32_t find(const char* text, const char* needle, std::int32_t start) noexcept;

// Position of the last occurrence of needle that begins at or before start,
// or -1; occurrences may overlap. A negative start means "the last place the
// needle fits" (length - needle length).
//   find_last("abcb", "b", -1)  ->  3      find_last("aaa", "aa", -1)  ->  1
std::int32_t find_last(const RtString& text, const RtString& needle, std::int32_t start) noexcept;
std::int32_t find_last(const RtString& text, const char* needle, std::int32_t start) noexcept;
std::int32_t find_last(const char* text, const RtString& needle, std::int32_t start) noexcept;
std::int32_t find_last(const char* text, const char* needle, std::int32_t start) noexcept;

// --- byte sets -------------------------------------------------------------------

// The first byte of text that is in set, or null (an empty set matches nothing).
const char* find_first_of(const char* text, const char* set) noexcept;

// The first byte of text that is not in set, or null when every byte is.
const char* find_first_not_of(const char* text, const char* set) noexcept;

// --- replacing -------------------------------------------------------------------

// out = text with every occurrence of search replaced, left to right; the
// search goes on after each inserted replacement and never looks inside it.
// An empty search text gives a copy. out may be one of the operands. Returns out.
//   replace_all(out, "aaa", "a", "xa")  ->  "xaxaxa"
RtString& replace_all(RtString& out, const RtString& text, const RtString& search,
                      const RtString& replacement);

}  // namespace zbx
