/*
 * Callers share one object by reference, so a write shows everywhere.
 */
#include "runtime/core/runtime_state.h"

namespace zbx {

namespace {
RuntimeState state;
}  // namespace

RuntimeState& runtime_state() noexcept { return state; }

}  // namespace zbx
