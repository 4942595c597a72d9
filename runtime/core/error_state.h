// The error state, plain console input and output, and debugger output.
//
// Failures are reported through one process-wide error state, never by
// exceptions: the failing operation calls raise_error(code), which prints
// "error: " and the code in lower-case hexadecimal, and then returns its
// neutral value (0, false, -1 or an empty text). Fatal failures also call
// runtime_end(); that only comes back when an end is already under way, and
// the operation then goes on to return its neutral value.
//
// Codes and their texts (error_text): 0 "success", 3 "no such file",
// 7 "out of memory", 9 "out of bounds", 20 "out of data"; every other code,
// 21 (a failed assertion) and negative codes included, "unknown error".
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// --- the error state ---------------------------------------------------------

// Store code (and current_line as error_line), print "error: %x\n" (a
// negative code as its 32-bit form: -1 prints ffffffff), flush; returns code.
// Code 0 prints nothing and changes nothing.
int raise_error(int code);

// error_code = 0.
void clear_error();

// out = error_code and its text as "%.4d %s"; returns out.
//   code 3 -> "0003 no such file"    code -1 -> "-0001 unknown error"
RtString& error_text(RtString& out);

// The text of one code: the table entry for 0 to 20, "unknown error" otherwise.
const char* error_code_text(int code) noexcept;

// Record where debug-compiled program code is: debug_tag = tag, current_line = line.
void set_debug_position(int tag, int line);

// out = value in lower-case hexadecimal as "%x" gives it (-1 -> "ffffffff"); returns out.
RtString& int_to_hex(RtString& out, int value);

// A non-zero value comes back unchanged. Zero is a failed assertion: the
// debugger gets "Assertion: Value = 0\n", error 21 is raised, the runtime
// ends; 21 is returned only when an end was already under way.
unsigned assert_value(unsigned value);

// --- debugger output -----------------------------------------------------------

// Send "TX" + text to the debugger's output when a debugger is attached;
// otherwise nothing happens. A null text counts as empty.
void debug_output(const char* text);

// Send text unchanged (no "TX") to the debugger's output when one is attached;
// the markers of debug_marker use their own prefix.
void debugger_output(const char* text);

// Where debug_output goes. The platform's sink asks the system whether a
// debugger is attached; tests install their own to see the output.
struct DebugSink {
  bool (*attached)();               // is anyone listening right now?
  void (*write)(const char* text);  // deliver one complete "TX..." text
};

// The sink that talks to the system's debugger.
DebugSink platform_debug_sink() noexcept;

// Install sink (fields left null fall back to the platform's); returns the previous one.
DebugSink set_debug_sink(DebugSink sink) noexcept;

// --- console -------------------------------------------------------------------

// Write text to standard output unchanged and flush.
void print_text(const char* text);

// Write text to standard error unchanged and flush.
void print_error_text(const char* text);

// Longest piece read_line returns per call (its buffer holds 4095 bytes with the zero).
constexpr std::int32_t kReadLineLimit = 4094;

// Read one line of standard input into out: at most kReadLineLimit bytes per
// call (a longer line comes in pieces on the following calls), without its
// line feed (a carriage return before it goes too, as the Windows console
// stream drops it). At end of input or on a read error out becomes empty.
// Zero bytes in the line are kept. Returns out.
RtString& read_line(RtString& out);

}  // namespace zbx
