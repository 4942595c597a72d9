// The error state: the last raised code, where it was raised, and the end of
// the run after a fatal failure.
//
// Failures are reported through one process-wide error state, never by
// exceptions: the failing operation calls raise_error(code) (codes in
// error_codes.h), which prints "error: " and the code in lower-case
// hexadecimal, and then returns its neutral value (0, false, -1 or an empty
// text). Fatal failures call raise_fatal(code) instead: the error is raised
// and the end handler runs. The handler start-up installs ends the program
// and only comes back when an end is already under way; the operation then
// goes on to return its neutral value.
#pragma once

#include <cstdint>

#include "runtime/core/error_codes.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// --- the error state ---------------------------------------------------------

// Store code (and current_line as error_line), print "error: %x\n" (a
// negative code as its 32-bit form: -1 prints ffffffff), flush; returns code.
// Code 0 prints nothing and changes nothing.
int raise_error(int code);

// error_code = 0.
void clear_error();

// The code of the last raised error; 0 after clear_error.
int error_code() noexcept;

// out = error_code and its text as "%.4d %s"; returns out.
//   code 3 -> "0003 no such file"    code -1 -> "-0001 unknown error"
RtString& error_text(RtString& out);

// Record where debug-compiled program code is: debug_tag = tag, current_line = line.
void set_debug_position(int tag, int line);

// out = value in lower-case hexadecimal as "%x" gives it (-1 -> "ffffffff"); returns out.
RtString& int_to_hex(RtString& out, int value);

// --- fatal errors and the end handler -------------------------------------------

// What a fatal error ends the run with. Start-up installs runtime_end; tests
// install their own to see the end requested and carry on.
using EndHandler = void (*)();

// raise_error(code), then the end handler. Returns only when the handler
// does (with runtime_end: when an end is already under way).
void raise_fatal(int code);

// The end handler alone, without an error: the end a program asks for (the
// keyboard's Ctrl+C through end_program). Returns only when the handler does.
void end_run();

// Install handler; null installs the default, which flushes standard output,
// writes "exit" and ends the process with exit code 0 (a run that never
// started has nothing to release). Returns the previous handler.
EndHandler set_end_handler(EndHandler handler) noexcept;

// --- assertions -------------------------------------------------------------

// A non-zero value comes back unchanged. Zero is a failed assertion: the
// debugger gets "Assertion: Value = 0\n", then raise_fatal(21); 21 is
// returned only when the end handler came back.
unsigned assert_value(unsigned value);

}  // namespace zbx
