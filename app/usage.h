// What pyrolan says about itself: the usage text and the version, and which
// argument lists ask for them instead of a build.
#pragma once

#include "runtime/arrays/rt_array.h"
#include "runtime/text/rt_string.h"

namespace zbx::app {

// What a command line asks for.
enum class CommandKind {
  build,    // anything else: the arguments go to the driver as they are
  bare,     // no argument at all: the usage text, and a non-zero status
  help,     // "-h" or "--help" as the only argument
  version,  // "--version" as the only argument
  option,   // one other option alone ("-V"): a mistyped request, the usage text and a non-zero status
};

// The kind of words, the split command line (word 0 is the tool's own path).
CommandKind command_kind(StringArray& words);

// The usage text: what pyrolan does, its variables, the project's layout, an
// example that builds a runtime program, the kit's command that does it for
// a whole project, and where the page lands. Ends with a line feed.
RtString usage_text();

// "pyrolan <version>", a line feed, the Emscripten version the web runtime
// of the same release was compiled with, and a line feed.
RtString version_text();

}  // namespace zbx::app
