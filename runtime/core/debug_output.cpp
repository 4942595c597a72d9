/*
 * Sends diagnostic text to the debugger through the platform's call table, and only while a
 * debugger is attached.
 */
#include "runtime/core/debug_output.h"

#include <string>

#include "runtime/platform/system_calls.h"

namespace zbx {

void debug_output(const char* text) {
  const platform::DebuggerCalls& debugger = platform::debugger_calls();
  // Leaving here first avoids building the string when nobody listens.
  if (!debugger.debugger_attached()) return;
  std::string line = "TX";  // one piece, so the debugger shows one entry
  if (text != nullptr) line += text;
  debugger.debugger_write(line.c_str());
}

void debugger_output(const char* text) {
  const platform::DebuggerCalls& debugger = platform::debugger_calls();
  // A null text is still written, as an empty one.
  if (debugger.debugger_attached()) debugger.debugger_write(text != nullptr ? text : "");
}

}  // namespace zbx
