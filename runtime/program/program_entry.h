// The program entry shared by every program built on the runtime.
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx {

// The command-line string, filled by the entry.
RtString& command_line() noexcept;
// Copy the command-line string into out and return it.
RtString& get_command_line(RtString& out);
// Replace the command-line string with text.
void set_command_line(const char* text);
// The program's own name, set by the application's settings routine.
RtString& program_name() noexcept;

// Join arguments into one text: argument 0 always in double quotes, a later
// argument in double quotes only when it holds a blank, one blank between
// arguments. Nothing is escaped: quotes inside are copied, tabs cause no quoting.
//   {"a b.exe", "-o", "my page.html"}  ->  "a b.exe" -o "my page.html"
RtString& join_arguments(RtString& out, int argc, const char* const* argv);

// The entry sequence: join the arguments into command_line(), call
// init_app_settings, runtime_start, reset the error fields, run app_main, give
// the loop hook its turn, runtime_end. Returns app_main's result only when
// runtime_end returns (an end already under way); the process exit code is 0.
int program_entry(int argc, const char* const* argv, void (*init_app_settings)(), int (*app_main)());

}  // namespace zbx
