#include "runtime/platform/threads.h"

#include "runtime/platform/web/browser_wait.h"

namespace zbx::platform {

namespace {

WaitTask wait_task = nullptr;  // run by browser_wait
void* wait_argument = nullptr;

}  // namespace

bool threads_available() noexcept {
#ifdef __EMSCRIPTEN_PTHREADS__
  return true;
#else
  return false;  // a page without shared memory: no worker can run beside the program
#endif
}

void set_wait_task(WaitTask task, void* argument) noexcept {
  if (threads_available()) return;  // the work has a thread of its own
  wait_task = task;
  wait_argument = task != nullptr ? argument : nullptr;
}

bool has_wait_task() noexcept { return wait_task != nullptr; }

void run_wait_task() {
  if (wait_task != nullptr) wait_task(wait_argument);  // the task itself refuses to nest
}

}  // namespace zbx::platform
