// Plain console input and output: standard input, output and error as bytes.
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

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
