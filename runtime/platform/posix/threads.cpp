#include "runtime/platform/threads.h"

namespace zbx::platform {

bool threads_available() noexcept { return true; }

void set_wait_task(WaitTask, void*) noexcept {}  // the work has a thread of its own

}  // namespace zbx::platform
