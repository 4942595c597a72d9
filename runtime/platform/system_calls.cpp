/*
 * Keeps one mutable table per group; the accessors return references, so a swapped entry affects
 * later calls until restored.
 */
#include "runtime/platform/system_calls.h"

#include "runtime/platform/clock.h"
#include "runtime/platform/debugger.h"
#include "runtime/platform/machine_info.h"
#include "runtime/platform/user_folders.h"

namespace zbx::platform {

namespace {

ClockCalls clocks = {performance_frequency, performance_counter, tick_count_ms, sleep_ms};
DebuggerCalls debugger = {debugger_attached, debugger_write};
// Filled by position: the two folder entries share a type, so exchanging them would still compile.
MachineCalls machine = {volume_serial, documents_folder, local_appdata_folder};

}  // namespace

ClockCalls& clock_calls() noexcept { return clocks; }

DebuggerCalls& debugger_calls() noexcept { return debugger; }

MachineCalls& machine_calls() noexcept { return machine; }

}  // namespace zbx::platform
