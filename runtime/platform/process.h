// Starting other programs and handing documents to the system's shell.
#pragma once

#include <cstdint>

#include "runtime/platform/native_handle.h"

namespace zbx::platform {

// A started process; null means none.
// win32: the process HANDLE. posix: the process id plus one.
using ProcessHandle = void*;

// How the started program's window is shown.
enum class WindowShow {
  hidden,       // no window (posix: always)
  normal,       // shown and activated
  no_activate,  // shown, the caller keeps the activation
};

// Start the whole command line (program and arguments). command_line is a
// writable buffer of at least 1024 bytes that the system may change. No
// handles are inherited; the caller's environment and current directory are.
//   win32: CreateProcess with no separate program name, so the system searches
//          the program and runs a batch script through the command interpreter.
//   posix: /bin/sh -c command_line through posix_spawn, descriptors above 2
//          closed; the start fails, as on win32, when the command's first word
//          names no program the shell can find (no builtin, nothing on PATH).
// Null when the start failed.
ProcessHandle start_process(char* command_line, WindowShow show);

// Wait without a time limit until process has ended and store its exit code,
// read as an unsigned 32-bit number, in code. posix: a process ended by signal
// N gives 128 + N. False (code 0) when the exit code could not be had (posix:
// someone else collected it); that is never a success.
bool wait_process(ProcessHandle process, std::uint32_t& code);

// Let go of process (it keeps running when not waited for).
// posix: its zombie is collected later when it has not ended yet.
void close_process(ProcessHandle process);

// Give window the activation and the keyboard focus; nothing on posix.
void activate_window(WindowHandle window);

// Ask the shell to open path (file, folder or address) with its associated
// program, normally shown; true when the request was accepted.
//   win32: ShellExecute verb "open", no parameters or working directory.
//   posix: xdg-open with the path as its one argument (no shell), waited for;
//          true when it ended with 0.
bool shell_open(const char* path);

}  // namespace zbx::platform
