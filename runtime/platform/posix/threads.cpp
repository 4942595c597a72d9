#include "runtime/platform/threads.h"

namespace zbx::platform {

bool threads_available() noexcept { return true; }

}  // namespace zbx::platform
