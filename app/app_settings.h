// pyrolan's compiled settings and main routine.
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx::app {

// Program name "pyrolan", display 640 x 480, debug trace off; also notes the
// folder pyrolan was started from (start-up then moves into the tool's folder).
void init_app_settings();

// The current directory when pyrolan was started ('/' separators, with a
// trailing slash); a relative PROJECT_PATH counts from here.
const RtString& launch_folder();

// The build: the usage text when asked, the project's folders, toolchain
// discovery, the compile script, the distribution. Returns the exit code it
// also leaves for the end: 0 only when the page was built and distributed.
int app_main();

}  // namespace zbx::app
