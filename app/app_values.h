// Small helpers the build's steps share: environment access by name and the
// folder spelling the build uses ('/' separators, no trailing slash).
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx::app {

// The value of the environment variable name; empty when it is unset.
RtString variable(const char* name);

// Set the environment variable name to value (empty removes it). The runtime
// extends the name text it is given, so a copy is handed over.
void set_variable(const char* name, const RtString& value);

// text without its trailing slashes, in place.
RtString& drop_trailing_slashes(RtString& text);

// folder with every backslash turned into a slash and no trailing slash.
//   "C:\\work\\Game\\"  ->  "C:/work/Game"
RtString& folder_with_slashes(RtString& out, const RtString& folder);

// path with every '/' turned into the system's separator (the form the
// compile script and the system's tools want).
RtString& to_native(RtString& out, const RtString& path);

// text + a line feed on standard output.
void print_line(const RtString& text);

}  // namespace zbx::app
