// The system calls besides files that tests replace, as small tables in the
// shape of file_calls.h: the clocks, the debugger, and the machine facts and
// user folders that the platform query answers from.
//
//   ScopedCall no_serial(platform::machine_calls(), &platform::MachineCalls::volume_serial, &no_volume);
//
// Each table is constant-initialised with the backend's functions, whose
// contracts its entries keep (clock.h, debugger.h, machine_info.h,
// user_folders.h). Entries are swapped by tests on the main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform/native_handle.h"

namespace zbx::platform {

// --- the clocks (clock.h) ----------------------------------------------------

struct ClockCalls {
  bool (*performance_frequency)(std::int64_t* counts_per_second);  // false: no counter
  std::int64_t (*performance_counter)();                           // counts since an arbitrary point
  std::uint32_t (*tick_count_ms)();                                // milliseconds, wrapping at 2^32
  void (*sleep_ms)(std::uint32_t ms);                              // suspend the calling thread
};
ClockCalls& clock_calls() noexcept;

// --- the debugger (debugger.h) -----------------------------------------------

struct DebuggerCalls {
  bool (*debugger_attached)();               // is anyone listening right now?
  void (*debugger_write)(const char* text);  // deliver one complete text
};
DebuggerCalls& debugger_calls() noexcept;

// --- machine facts and user folders (machine_info.h, user_folders.h) -------------

struct MachineCalls {
  std::uint32_t (*volume_serial)();                         // 0 = no serial
  std::string (*documents_folder)(WindowHandle owner);      // native form; empty = unknown
  std::string (*local_appdata_folder)(WindowHandle owner);  // native form; empty = unknown
};
MachineCalls& machine_calls() noexcept;

}  // namespace zbx::platform
