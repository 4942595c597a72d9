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
// runtime_end(). Returns only when an end is already under way.
void end_program();

// --- pause and resume ------------------------------------------------------------

// Pause (non-zero) or resume (zero); returns the new paused flag (0 or 1).
// Pausing calls "ZBX_ON_PAUSE", resuming "ZBX_ON_RESUME", each only on a real
// change. While pausing is disabled nothing pauses, but a paused program
// resumes whatever pause asks for.
int set_paused(int pause);

// Enable (non-zero) or disable pausing; disabling resumes a paused program.
void set_pausing_enabled(int flag);

// --- the window-message hook -----------------------------------------------------

// Call "ZBX_WIN32_MSG" when the program defines it and return non-zero; 0
// otherwise. The routine is looked up on the first call only.
int call_window_message_hook();

}  // namespace zbx
