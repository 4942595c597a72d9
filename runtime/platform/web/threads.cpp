#include "runtime/platform/threads.h"

namespace zbx::platform {

bool threads_available() noexcept {
#ifdef __EMSCRIPTEN_PTHREADS__
  return true;
#else
  return false;  // a page without shared memory: no worker can run beside the program
#endif
}

}  // namespace zbx::platform
