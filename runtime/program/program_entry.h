// The program entry shared by every program built on the runtime.
#pragma once

#include "runtime/core/routine_table.h"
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

// What a compiled program hands to the entry. A null routine is skipped (a
// program without settings keeps the defaults; without a main routine the
// result is 0).
struct ProgramDefinition {
  void (*init_app_settings)();   // the settings routine: program name, display size, debug trace
  int (*app_main)();             // the main routine
  const RoutineEntry* routines;  // the routines callable by name, ended by a null
                                 // routine; null when the program has none
};

// The entry sequence: install the routine table, join the arguments into
// command_line(), call the settings routine, runtime_start, reset the error
// fields, run the main routine, run "ZBX_ON_LOOP" as the program's loop when
// the program defines it, runtime_end. Returns the main routine's result only
// when runtime_end returns (an end already under way); the process exit code is
// end_exit_code(), 0 unless the program set another.
//   int main(int argc, char** argv) {
//     return zbx::program_entry(argc, argv, {init_settings, game_main, kRoutines});
//   }
int program_entry(int argc, const char* const* argv, const ProgramDefinition& program);

}  // namespace zbx
