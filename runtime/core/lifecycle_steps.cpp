#include "runtime/core/lifecycle_steps.h"

namespace zbx {

namespace {

void (*steps[static_cast<int>(LifecycleStep::count)])() = {};

}  // namespace

void set_lifecycle_step(LifecycleStep step, void (*run)()) noexcept { steps[static_cast<int>(step)] = run; }

void run_lifecycle_step(LifecycleStep step) {
  void (*run)() = steps[static_cast<int>(step)];
  if (run != nullptr) run();
}

}  // namespace zbx
