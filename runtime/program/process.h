// Starting other programs: run one and wait for it, hand the machine over to
// one, or open a document with the program the system associates with it.
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx {

// Run command, the whole command line (program and arguments). exit_code
// becomes 0 first. command is given room for at least 1024 bytes (the system
// may write into it) and its length is recounted after a successful start.
// With wait non-zero, blocks until the program has ended and stores its exit
// code read as an unsigned 32-bit number (so 0xC0000005 arrives as 3221225477).
// show_mode: -1 shows the program's new window without activating it, 1 shows
// it normally, anything else starts it hidden; when it is not 0 the console
// window gets the activation and the focus back afterwards. A program sharing
// the caller's console writes into it whatever the mode.
// Returns 1 when the program started, 0 when it could not (exit_code stays 0),
// -1 when it started and was waited for but its exit code could not be had
// (exit_code stays 0, which must not be read as success); the error state is
// never touched.
//   run_process(cmd, 1, 0, code)  with cmd "build.bat"  ->  1, code = the script's exit code
double run_process(RtString& command, int wait, int show_mode, double& exit_code);

// Release the runtime, start a copy of command without waiting (shown
// normally), and end the process with exit code 0. Writes neither the
// end-on-line record nor "exit". Does not return.
[[noreturn]] void run_and_end(const RtString& command);

// Ask the system to open path (a file, folder or address) with its associated
// program. While open_ends_program() is set, the runtime is released first and
// runtime_end() follows, so this returns only when an end is already under way.
// Returns non-zero when the system accepted the request.
int open_document(const char* path);

// Whether open_document ends the program (1, the initial value) or not (0).
void set_open_ends_program(int flag);
int open_ends_program();

}  // namespace zbx
