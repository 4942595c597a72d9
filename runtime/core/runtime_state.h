// RuntimeState: the one process-wide record of the runtime's plain fields.
//
// Every field exists once and is constant-initialised, so it is usable before
// any static constructor runs. The fields are grouped by the module that owns
// them; the others only read them, through that module's operations where it
// has them. State that only one module ever touches (the channel table, the
// archive slots, the data list) lives in that module instead.
//
// All of it is main-thread state without locks.
#pragma once

#include <cstdint>

#include "runtime/core/isaac_context.h"
#include "runtime/platform/native_handle.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// The entry and the application's settings (program/program_entry, runtime_lifecycle).
struct ProgramFields {
  RtString command_line;      // the process arguments joined into one text
  RtString program_name;      // the program's own name, set by the settings routine
  RtString application_name;  // copy of program_name taken at start-up
  int debug_trace = 0;        // flag: runtime_end records the end-on-line values
};

// The error state (core/error_state).
struct ErrorFields {
  std::int32_t error_code = 0;    // code of the last raised error; 0 = success
  std::int32_t error_line = 0;    // current_line when the last error was raised
  std::int32_t current_line = 0;  // recorded by debug-compiled program code
  // a tag debug-compiled program code records beside current_line
  std::int32_t debug_tag = 0;
};

// The clock (core/timer).
struct ClockFields {
  int use_performance_counter = 0;  // flag: the high-resolution counter was chosen
  double counter_frequency = 0;     // counts per second of the high-resolution counter
  double timer_base = 0;            // first reading in milliseconds; 0 = none taken yet
  double start_time = 0;            // stamps stored at start-up
  // the latest stamp a program took
  double last_stamp = 0;
  // the stamp before it
  double previous_stamp = 0;
};

// The console as start-up found it (program/runtime_lifecycle).
struct ConsoleFields {
  platform::WindowHandle console_window = nullptr;  // found at start-up; none on posix
  unsigned saved_input_code_page = 0;               // captured at start-up, restored at the end
  // the same for the output
  unsigned saved_output_code_page = 0;
};

// The run's end (program/runtime_lifecycle).
struct LifecycleFields {
  bool ending = false;     // runtime_end is under way: later calls return at once
  int quit_hook_done = 0;  // flag: the quit hook ran (at most once)
  int end_exit_code = 0;   // what runtime_end exits with; 0 for every program but a build tool
};

// Starting other programs (program/process).
struct ProcessFields {
  int open_ends_program = 1;  // flag: open_document releases the runtime and ends the program
};

struct RuntimeState {
  // the entry's fields
  ProgramFields program;
  // the error state
  ErrorFields error;
  // the clock
  ClockFields clock;
  IsaacContext random;  // the ISAAC generator (core/random)
  // the console as start-up found it
  ConsoleFields console;
  // the run's end
  LifecycleFields lifecycle;
  // starting other programs
  ProcessFields process;
};

// The process-wide record.
RuntimeState& runtime_state() noexcept;

}  // namespace zbx
