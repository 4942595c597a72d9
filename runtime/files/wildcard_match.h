// The wildcard pattern of file names ("*.txt", "level?.dat").
#pragma once

namespace zbx {

// True when name matches pattern (C texts; null counts as empty). "*" and
// "*.*" match every name, also one without a dot. Otherwise '*' matches any
// run of characters, none included, and every other character, '?' too,
// matches exactly one equal character, A-Z and a-z without case. The whole
// name must be consumed.
//   ("*.txt", "B.TXT") -> true     ("a*b*c", "abxbc") -> true     ("a?c", "abc") -> false
bool wildcard_match(const char* pattern, const char* name);

}  // namespace zbx
