// The debugger: is one attached, and its output channel.
#pragma once

namespace zbx::platform {

// True when a debugger is attached to this process right now.
// win32: IsDebuggerPresent. posix: a non-zero TracerPid in /proc/self/status.
bool debugger_attached();

// Hand text to the attached debugger's output.
// win32: OutputDebugString. posix: standard error, flushed.
void debugger_write(const char* text);

}  // namespace zbx::platform
