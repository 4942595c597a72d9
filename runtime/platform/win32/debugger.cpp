/*
 * Asks whether a debugger is attached to this process and sends it text.
 */
#include "runtime/platform/debugger.h"

#include <windows.h>

namespace zbx::platform {

bool debugger_attached() { return IsDebuggerPresent() != FALSE; }

void debugger_write(const char* text) { OutputDebugStringA(text); }

}  // namespace zbx::platform
