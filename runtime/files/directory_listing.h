// Directory listing: the current directory into an array of strings, its
// files filtered by wildcard_match (wildcard_match.h) and every group sorted
// by sort_strings (runtime/arrays/string_sort.h).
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

}  // namespace zbx
