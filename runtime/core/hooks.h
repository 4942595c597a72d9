// Hooks and call-by-name: routines of the program that the runtime, or the
// program itself, calls by their names from the routine table.
//
// The runtime's hooks:
//   "ZBX_ON_LOOP"    the program's loop; the entry runs it after the main routine
//   "ZBX_ON_QUIT"    once, when the runtime is released
//   "ZBX_ON_PAUSE"   set_paused(1) pauses the program
//   "ZBX_ON_RESUME"  the program resumes
//   "ZBX_WIN32_MSG"  call_window_message_hook
//   "ZBX_ON_HIDE"    never called here; only spared the failure notice
// A routine that is not found is never an error of the error state.
#pragma once

#include "runtime/core/routine_table.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// --- calling by name -------------------------------------------------------------

// Call the routine of that name once and return 1. When there is none, return 0
// and send "CALLBYNAME \"<name>\" *** failed ***\n" to the debugger output,
// except for "ZBX_ON_QUIT", "ZBX_ON_HIDE" and "ZBX_WIN32_MSG".
int call_hook(const RtString& name);

// Run a routine as the program's loop: it is called again and again until it
// asks, through this same operation, for another routine, which takes over
// once the current call has returned. Asking for the empty name or a name not
// in the table ends the loop and returns to whoever started it.
//
// Called while a routine runs (current_routine_name not empty), it only records
// name as pending and clears the current name. Started from outside with a
// name not in the table, current_routine_name keeps that name, so the next
// call is taken as a request from inside: it runs nothing.
void run_routine_by_name(const RtString& name);

// End the program from the keyboard (Ctrl+C): stop any running loop, then
// the end handler (runtime_end once started). Returns only when that does.
void end_program();

// The routine run_routine_by_name is running, and the one requested while it
// runs; both empty when nothing runs.
const RtString& current_routine_name() noexcept;
const RtString& pending_routine_name() noexcept;

// --- pause and resume ------------------------------------------------------------

// Pause (non-zero) or resume (zero); returns the new paused flag (0 or 1).
// Pausing calls "ZBX_ON_PAUSE", resuming "ZBX_ON_RESUME", each only on a real
// change. While pausing is disabled nothing pauses, but a paused program
// resumes whatever pause asks for.
int set_paused(int pause);

// Enable (non-zero) or disable pausing; disabling resumes a paused program.
void set_pausing_enabled(int flag);

// The pause flags: paused (0 or 1), pausing enabled (0 or 1; 1 from start-up on).
int paused() noexcept;
int pausing_enabled() noexcept;

// --- steps of static initialisation and start-up ----------------------------------

// Make both routine names empty (static initialisation).
void empty_routine_names();

// Not paused, without calling a hook (start-up).
void clear_paused() noexcept;

// --- the window-message hook -----------------------------------------------------

// Call "ZBX_WIN32_MSG" when the program defines it and return non-zero; 0
// otherwise. The routine is looked up on the first call only.
int call_window_message_hook();

}  // namespace zbx
