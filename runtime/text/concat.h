// Concatenation: a new text made of a left and a right operand.
//
// The left operand becomes the new value (a copy of a text, or a number rendered
// by the rules of number_text.h), then the right operand is appended. Nothing else
// is inserted: no space, no plus sign.
//   RtString("x=") + 5   -> "x="  "5"  = "x=5"
//   2.5 + RtString("m")  -> "2.5m"
// A C text contributes its bytes up to its first zero byte (null is the empty text);
// an RtString contributes all its length() bytes, zero bytes included.
//
// All 20 operand pairs (number with text, text with number, text with text; a text
// is a C text or an RtString; a number is int32_t, int64_t, float or double):
//   - `concat(left, right)` exists for every pair;
//   - `operator+` exists for the 11 pairs with an RtString operand. The 9 pairs
//     without one (a C text with a number, a number with a C text, two C texts)
//     cannot be operators in C++ (there `+` is pointer arithmetic), so for them
//     `concat` is the only form.
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// --- text with text -----------------------------------------------------------
RtString concat(const RtString& left, const RtString& right);
RtString concat(const RtString& left, const char* right);
RtString concat(const char* left, const RtString& right);
RtString concat(const char* left, const char* right);

// --- text with number -----------------------------------------------------------
RtString concat(const RtString& left, std::int32_t right);
RtString concat(const RtString& left, std::int64_t right);
RtString concat(const RtString& left, float right);
RtString concat(const RtString& left, double right);
RtString concat(const char* left, std::int32_t right);
RtString concat(const char* left, std::int64_t right);
RtString concat(const char* left, float right);
RtString concat(const char* left, double right);

// --- number with text -----------------------------------------------------------
RtString concat(std::int32_t left, const RtString& right);
RtString concat(std::int64_t left, const RtString& right);
RtString concat(float left, const RtString& right);
RtString concat(double left, const RtString& right);
RtString concat(std::int32_t left, const char* right);
RtString concat(std::int64_t left, const char* right);
RtString concat(float left, const char* right);
RtString concat(double left, const char* right);

// --- operators (an RtString on at least one side) -------------------------------
inline RtString operator+(const RtString& l, const RtString& r) { return concat(l, r); }
inline RtString operator+(const RtString& l, const char* r) { return concat(l, r); }
inline RtString operator+(const char* l, const RtString& r) { return concat(l, r); }
inline RtString operator+(const RtString& l, std::int32_t r) { return concat(l, r); }
inline RtString operator+(const RtString& l, std::int64_t r) { return concat(l, r); }
inline RtString operator+(const RtString& l, float r) { return concat(l, r); }
inline RtString operator+(const RtString& l, double r) { return concat(l, r); }
inline RtString operator+(std::int32_t l, const RtString& r) { return concat(l, r); }
inline RtString operator+(std::int64_t l, const RtString& r) { return concat(l, r); }
inline RtString operator+(float l, const RtString& r) { return concat(l, r); }
inline RtString operator+(double l, const RtString& r) { return concat(l, r); }

// A char is not one of the number kinds: s + 'c' would append "99". Use append_char.
RtString operator+(const RtString& l, char r) = delete;
RtString operator+(char l, const RtString& r) = delete;

}  // namespace zbx
