// Debugger output: diagnostics the program's user does not need to see.
//
// They go to the system's debugger output through platform::debugger_calls()
// (system_calls.h), where tests replace the sink to see them.
#pragma once

namespace zbx {

// Send "TX" + text to the debugger's output when a debugger is attached;
// otherwise nothing happens. A null text counts as empty. The text goes as
// one piece, so the debugger shows one entry.
void debug_output(const char* text);

// Send text unchanged (no "TX") to the debugger's output when one is attached;
// the markers of debug_marker carry their own prefix.
void debugger_output(const char* text);

}  // namespace zbx
