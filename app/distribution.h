// The second half of the build, part two: the driver's outputs copied into the
// project's distribute/HTML5 folder under the project's name.
#pragma once

#include "app/compile_script.h"
#include "app/project.h"
#include "runtime/arrays/rt_array.h"
#include "runtime/text/rt_string.h"

namespace zbx::app {

// The placeholder left under the requested output name.
extern const char* const dummy_page_text;

// The driver's outputs for a page name "Game.html": the page and, beside it,
// "Game.js", "Game.data" and "Game.wasm". Paths as the driver sees them
// (relative ones count from the .app folder).
struct BuildOutputs {
  RtString page;    // the output name
  RtString script;  // base + "js": the page cannot start without it
  RtString data;    // base + "data": only with a Media folder
  RtString code;    // base + "wasm": the compiled code of a current driver
};

// Whether request names a page pyrolan can distribute: an output name ending
// in ".html" (any case). Without one nothing is distributed.
bool names_a_page(const CompileRequest& request);

// The outputs the driver writes for request's page (base: the name without
// its last four characters, so "Game.html" keeps "Game.").
BuildOutputs build_outputs(const CompileRequest& request);

// Before the compile: remove the previous build's outputs (never anything
// else), so that only what this compile writes can be distributed. False,
// after saying which one stayed, when one cannot be removed; nothing has been
// compiled then. Nothing to do when request names no page.
bool remove_previous_outputs(const CompileRequest& request);

// After a compile that succeeded: announce the folder, leave the dummy page
// under the requested output name (when that held "output.html" and names
// another file than the page), then put the page, script, data and code into
// project.target as <name>.html, .js, .data and .wasm, and remove the ones
// there that this compile did not write (a build without Media has no data).
// Every file is copied under a temporary name first and renamed into place
// only when all copies are complete, so a failure leaves the previous release
// as it was. The page is moved (its source goes once it is in place), the
// others are copied. A file the driver wrote in its place in the release
// already (-o naming distribute/HTML5/<name>.html, however spelled) is left
// as it is. Returns true when the release is complete; otherwise says why
// and returns false.
bool distribute_html5(const CompileRequest& request, const Project& project);

// Append folder + "/" + name for every file below folder (depth first,
// skipping "." and ".."). The current directory is restored afterwards.
void collect_files_recursive(const RtString& folder, StringArray& list);

}  // namespace zbx::app
