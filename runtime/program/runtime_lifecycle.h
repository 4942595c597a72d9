// Start-up and shutdown: the two operations that bracket every program.
//
// The lifecycle is the top floor of the runtime: it calls every subsystem's
// static-initialisation, start-up and release steps in their fixed order
// (see runtime_lifecycle.cpp), and start-up installs runtime_end as the end
// handler that fatal errors (raise_fatal, error_state.h) end the run with.
#pragma once

#include "runtime/platform/native_handle.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// Start the runtime: runtime_end becomes the end handler; then the trace
// log, pausing enabled, the clock, the console window, the random seed, the
// executable's folder as current directory, the media archives, the console
// code pages, the registered library entries bound. instance is unused (the
// system's own cursors); name is the application name. Returns 0.
int runtime_start(void* instance, const char* name);

// End the program: the end-on-line record when debug_trace is set, then
// runtime_release(), then "exit" on standard output and end_exit_code()
// (0 unless set). Returns at once, doing nothing, when an end is already under way.
void runtime_end();

// The exit code runtime_end leaves. A program ends with 0 whatever happened;
// a build tool that scripts and IDEs check sets its own, and a fatal error
// then ends with that code as well. Set before the end; 0 at start.
void set_end_exit_code(int code) noexcept;
int end_exit_code() noexcept;

// The release half of runtime_end: quit hook, channels, session, sockets,
// code pages, archive slots, then "zbx is shut down" in the trace log.
void runtime_release();

// The application name (empty until start-up copies the program name).
RtString& application_name() noexcept;

// The application's setting: non-zero makes runtime_end record the end-on-line values.
void set_debug_trace(int flag) noexcept;

// The window showing this process's console, found by giving the console a
// unique title; none when the lookup fails (always none on posix).
platform::WindowHandle find_console_window();

// The console window found at start-up.
platform::WindowHandle console_window() noexcept;

// The executable's folder with '/' separators, without the final separator.
RtString executable_folder();

}  // namespace zbx
