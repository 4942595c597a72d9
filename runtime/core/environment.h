// Environment variables of the process. A program started later inherits
// what set_environment leaves.
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx {

// out becomes the value of variable name, or the empty string when it is not
// set. For an empty name, out becomes the whole environment: every entry as
// name=value followed by a line feed (the last one too), in the system's order;
// entries without a name (Windows' "=C:=C:\dir") are left out.
// Returns out.
//   get_environment(out, "")  ->  "PATH=/usr/bin\nHOME=/home/a\n"
RtString& get_environment(RtString& out, const RtString& name);

// Set variable name to value; an empty value removes it. name itself is
// extended in place to name=value (that text is what the environment copies),
// and stays so also when the call fails. Returns 0 on success, -1 on failure
// (as the system reports it; a name that is empty or begins with '=' fails).
//   set_environment(name "A", value "1")  ->  0, name now holds "A=1"
int set_environment(RtString& name, const RtString& value);

}  // namespace zbx
