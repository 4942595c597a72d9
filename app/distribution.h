// The second half of the build, part two: the driver's outputs copied into the
// project's distribute/HTML5 folder under the project's name.
#pragma once

#include "app/compile_script.h"
#include "runtime/arrays/rt_array.h"
#include "runtime/text/rt_string.h"

namespace zbx::app {

// The placeholder left under the requested output name.
extern const char* const dummy_page_text;

// Copy the page (then delete it, when the copy is there), the data package, the script and the
// compiled code into PROJECT_PATH/distribute/HTML5 as <project>.html, .data,
// .js and .wasm, after announcing the folder. The dummy page goes under the
// requested output name only when that name held "output.html" and names
// another file than the page (otherwise it is the driver's own page). Missing
// sources are skipped silently.
void distribute_html5(const CompileRequest& request);

// Append folder + "/" + name for every file below folder (depth first,
// skipping "." and ".."). The current directory is restored afterwards.
void collect_files_recursive(const RtString& folder, StringArray& list);

}  // namespace zbx::app
