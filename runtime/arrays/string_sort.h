// Sorting a range of strings in place, and the name order of the listings.
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx {

// Orders two strings: the integer part (toward zero) of the result is negative
// when a comes before b, zero when they are equal, positive when after.
using StringCompare = double (*)(const RtString& a, const RtString& b);

// Sort first..last (both included) in place with compare; texts are exchanged,
// never copied. n log n comparisons for every input, a stack of log n. Not
// stable: equal texts may come out in any order.
void sort_strings(RtString* first, RtString* last, StringCompare compare);

// The listing's order: bytes compared as unsigned values after A-Z become
// a-z (so "_" comes before the letters), up to the first zero byte.
double compare_names_no_case(const RtString& a, const RtString& b);

}  // namespace zbx
