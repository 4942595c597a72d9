// Directory listing: the current directory into an array of strings, the
// wildcard matcher it filters files with, and the in-place sort of strings.
#pragma once

#include "runtime/arrays/rt_array.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// Fill out with the names in the current directory: first every directory
// ("." and ".." included where the system delivers them), then the files that
// wildcard_match(pattern, name) accepts, each group sorted ignoring case.
// Returns files + 65536 x directories. out becomes one dimension of that
// many names (without a path); with no names at all it is released (no
// storage, every field 0). Storage too small for the names is replaced by
// string storage for them; otherwise it is kept. A folder the system will not
// search gives no names.
//   a.txt, B.TXT, c.dat and folder Sub, pattern "*.txt" -> 3 * 65536 + 2:
//   ".", "..", "Sub", "a.txt", "B.TXT"
double list_directory(const RtString& pattern, RtArray<RtString>& out);

// True when name matches pattern (C texts; null counts as empty). "*" and
// "*.*" match every name, also one without a dot. Otherwise '*' matches any
// run of characters, none included, and every other character, '?' too,
// matches exactly one equal character, A-Z and a-z without case. The whole
// name must be consumed.
//   ("*.txt", "B.TXT") -> true     ("a*b*c", "abxbc") -> true     ("a?c", "abc") -> false
bool wildcard_match(const char* pattern, const char* name);

// Orders two strings: the integer part (toward zero) of the result is negative
// when a comes before b, zero when they are equal, positive when after.
using StringCompare = double (*)(const RtString& a, const RtString& b);

// Sort first..last (both included) in place with compare; texts are exchanged,
// never copied. A quicksort whose pivot is the element at last, compared by
// position. Not stable: equal texts may come out in any order.
void sort_strings(RtString* first, RtString* last, StringCompare compare);

// The listing's order: bytes compared as unsigned values after A-Z become
// a-z (so "_" comes before the letters), up to the first zero byte.
double compare_names_no_case(const RtString& a, const RtString& b);

}  // namespace zbx
