// RuntimeState: the one process-wide record of the runtime.
//
// Every field exists once and is constant-initialised, so it is usable before
// any static constructor runs. Each field's comment names the subsystem that
// owns it; the others only read it.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/isaac_context.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/native_handle.h"
#include "runtime/text/rt_string.h"

namespace zbx {

struct ArchiveSlot;      // the media archive
struct DataList;         // the program's data list
struct NetworkSession;   // network sessions
struct DeclareEntry;     // dynamic-library binding

struct RuntimeState {
  // Program entry and settings.
  RtString command_line;            // the process arguments joined into one text
  RtString program_name;            // the program's own name, set by init_app_settings
  RtString application_name;        // copy of program_name taken at start-up
  int display_width = 640;          // application settings; read by the display-size queries
  int display_height = 480;
  int desktop_width = 0;            // console-mode commands
  int desktop_height = 0;
  int debug_trace = 0;              // flag: runtime_end records the end-on-line values

  // Error state.
  std::int32_t error_code = 0;      // code of the last raised error; 0 = success
  std::int32_t error_line = 0;      // current_line when the last error was raised
  std::int32_t current_line = 0;    // recorded by debug-compiled program code
  std::int32_t debug_tag = 0;

  // Hooks.
  int pausing_enabled = 1;          // flag
  int paused = 0;                   // flag
  RtString current_routine_name;
  RtString pending_routine_name;

  // Console.
  platform::WindowHandle console_window = nullptr;  // found at start-up; none on posix
  unsigned saved_input_code_page = 0;               // captured at start-up
  unsigned saved_output_code_page = 0;

  // Timers and random numbers.
  int use_performance_counter = 0;  // flag: the high-resolution counter was chosen
  double counter_frequency = 0;     // counts per second of the high-resolution counter
  double timer_base = 0;            // first reading in milliseconds; 0 = none taken yet
  double start_time = 0;            // stamps stored at start-up
  double last_stamp = 0;
  double previous_stamp = 0;
  IsaacContext random;              // the ISAAC generator

  // Files.
  RtFile file_channels[8];          // the numbered file channels; closed = free
  ArchiveSlot* media_archives[2] = {nullptr, nullptr};  // created at start-up
  DataList* data_list = nullptr;    // the current data list; none until restore_data

  // Networking.
  NetworkSession* network_session = nullptr;

  // Dynamic-library binding.
  std::vector<DeclareEntry*>* declare_entries = nullptr;  // registered entries; owned by the binder

  // Processes.
  int open_ends_program = 1;        // flag: open_document releases the runtime and ends the program

  // Lifecycle guards.
  bool ending = false;              // runtime_end is under way: later calls return at once
  int quit_hook_done = 0;           // flag: the quit hook ran (at most once)
  int end_exit_code = 0;            // what runtime_end exits with; 0 for every program but a build tool
};

// The process-wide record.
RuntimeState& runtime_state() noexcept;

}  // namespace zbx
