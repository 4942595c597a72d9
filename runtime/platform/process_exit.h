// The end of the process and the steps that run after the program's end.
#pragma once

namespace zbx::platform {

// Run step when the process exits, after the program's end; steps run in the
// reverse order of their registration.
//   win32, posix: std::atexit.
//   web: kept here. A page's runtime stays alive for the page, so Emscripten
//        keeps no atexit handler and would run none: exit_process runs them.
void at_process_exit(void (*step)());

// End the process with code, after the steps registered above.
//   win32, posix: std::exit. web: the steps, then std::exit (the page stays).
[[noreturn]] void exit_process(int code);

}  // namespace zbx::platform
