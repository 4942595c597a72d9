/*
 * Routes all 20 operand pairs through one template, join, which builds the result in a new
 * RtString. Overload resolution on each operand's type picks how it is written, by start_with for
 * the left and add for the right. The order matters, since add extends what start_with has put
 * there.
 */
#include "runtime/text/concat.h"

#include "runtime/text/number_text.h"

namespace zbx {

namespace {

// The left operand becomes the new value...
void start_with(RtString& out, const RtString& text) { out.assign(text); }
void start_with(RtString& out, const char* text) { out.assign_text(text); }
// Also matches RtString and const char* exactly, but a non-template overload wins such a tie, so
// only the numbers land here.
template <typename Number>
void start_with(RtString& out, Number value) {
  number_to_text(out, value);
}

// ...and the right one is appended to it.
void add(RtString& out, const RtString& text) { out.append(text); }
void add(RtString& out, const char* text) { out.append_text(text); }
template <typename Number>
void add(RtString& out, Number value) {
  append_number(out, value);
}

// Because out is separate from both operands, concat(s, s) reads s unchanged twice. For "n=" and
// 7, out goes from "n=" to "n=7".
template <typename Left, typename Right>
RtString join(const Left& left, const Right& right) {
  RtString out;
  start_with(out, left);
  add(out, right);
  return out;
}

}  // namespace

RtString concat(const RtString& l, const RtString& r) { return join(l, r); }
RtString concat(const RtString& l, const char* r) { return join(l, r); }
RtString concat(const char* l, const RtString& r) { return join(l, r); }
RtString concat(const char* l, const char* r) { return join(l, r); }

// Number is deduced from the declared parameter, so a float reaches append_number as a float, not
// widened to double.
RtString concat(const RtString& l, std::int32_t r) { return join(l, r); }
RtString concat(const RtString& l, std::int64_t r) { return join(l, r); }
RtString concat(const RtString& l, float r) { return join(l, r); }
RtString concat(const RtString& l, double r) { return join(l, r); }
RtString concat(const char* l, std::int32_t r) { return join(l, r); }
RtString concat(const char* l, std::int64_t r) { return join(l, r); }
RtString concat(const char* l, float r) { return join(l, r); }
RtString concat(const char* l, double r) { return join(l, r); }

RtString concat(std::int32_t l, const RtString& r) { return join(l, r); }
RtString concat(std::int64_t l, const RtString& r) { return join(l, r); }
RtString concat(float l, const RtString& r) { return join(l, r); }
RtString concat(double l, const RtString& r) { return join(l, r); }
RtString concat(std::int32_t l, const char* r) { return join(l, r); }
RtString concat(std::int64_t l, const char* r) { return join(l, r); }
RtString concat(float l, const char* r) { return join(l, r); }
RtString concat(double l, const char* r) { return join(l, r); }

}  // namespace zbx
