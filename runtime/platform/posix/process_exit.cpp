/*
 * Registers exit steps with atexit; std::exit runs them, newest first.
 */
#include "runtime/platform/process_exit.h"

#include <cstdlib>

namespace zbx::platform {

void at_process_exit(void (*step)()) { std::atexit(step); }

void exit_process(int code) { std::exit(code); }

}  // namespace zbx::platform
