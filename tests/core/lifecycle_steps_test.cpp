// The lifecycle's slots: a filled slot runs its step, an empty one nothing,
// and the last filling counts.
#include "runtime/core/lifecycle_steps.h"

#include <gtest/gtest.h>

#include "runtime/program/declare_binding.h"

namespace zbx {
namespace {

int runs_a = 0;
int runs_b = 0;
void step_a() { ++runs_a; }
void step_b() { ++runs_b; }

TEST(LifecycleSteps, AFilledSlotRunsItsStepAndTheLastFillingCounts) {
  set_lifecycle_step(LifecycleStep::bind_declares, nullptr);
  run_lifecycle_step(LifecycleStep::bind_declares);  // empty: nothing
  set_lifecycle_step(LifecycleStep::bind_declares, step_a);
  run_lifecycle_step(LifecycleStep::bind_declares);
  set_lifecycle_step(LifecycleStep::bind_declares, step_b);
  run_lifecycle_step(LifecycleStep::bind_declares);
  run_lifecycle_step(LifecycleStep::bind_declares);
  EXPECT_EQ(runs_a, 1);
  EXPECT_EQ(runs_b, 2);
  // Back to what a registration puts there (it binds nothing without entries).
  set_lifecycle_step(LifecycleStep::bind_declares, bind_declare_entries);
}

}  // namespace
}  // namespace zbx
