// The error state and plain console output.
//
// Failures are reported through one process-wide error state, never by
// exceptions: the failing operation calls raise_error(code), which prints
// "error: " and the code in lower-case hexadecimal, and then returns its
// neutral value. Fatal failures also call runtime_end().
#pragma once

#include <cstdint>

namespace zbx {

// Store code (and current_line as error_line), print "error: %x\n", flush;
// returns code. Code 0 prints nothing and changes nothing.
int raise_error(int code);

// error_code = 0.
void clear_error();

// Write text to standard output unchanged and flush.
void print_text(const char* text);

// Write text to standard error unchanged and flush.
void print_error_text(const char* text);

}  // namespace zbx
