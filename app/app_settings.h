// pyrolan's compiled settings and main routine.
#pragma once

namespace zbx::app {

// Program name "pyrolan", display 640 x 480, debug trace off.
void init_app_settings();

// The build: toolchain discovery, then the compile script and the distribution.
// Returns the compile script's exit code.
int app_main();

}  // namespace zbx::app
