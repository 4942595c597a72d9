#include "runtime/program/runtime_lifecycle.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/error_state.h"
#include "runtime/core/hooks.h"
#include "runtime/core/lifecycle_steps.h"
#include "runtime/core/path_separators.h"
#include "runtime/core/random.h"
#include "runtime/core/runtime_state.h"
#include "runtime/core/timer.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/process_temp_folder.h"
#include "runtime/platform/console.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/page_leave.h"
#include "runtime/platform/process_exit.h"
#include "runtime/platform/process_info.h"
#include "runtime/platform/saved_folders.h"
#include "runtime/platform/system_calls.h"
#include "runtime/platform/system_paths.h"
#include "runtime/program/platform_info.h"
#include "runtime/program/trace_log.h"
#include "runtime/text/digit_fields.h"

// This file is the one place that knows every subsystem's steps: the static
// initialisation, start-up and release sequences below call them in their
// fixed order. A new subsystem adds its step at its marked place here; the
// subsystem itself never calls the lifecycle. The steps of subsystems a
// program may not use run through their slots (lifecycle_steps.h), which the
// subsystem fills, so that a program without them links none of their code.

namespace zbx {

namespace {

// The executable's full path with '/' separators.
std::string executable_path_text() { return with_forward_slashes(platform::executable_path()); }

void log_line(const char* text) { append_error_log(text); }

// Where the system keeps no file by itself (a page), what a program saves in
// its own folders is kept from one run to the next.
void keep_save_folders() {
  if (!platform::folders_need_keeping()) return;  // asking would create the folders
  std::vector<std::string> folders;
  for (const char* name : {"APPDATA", "DOCUMENTS"}) {
    RtString key(name);
    RtString folder;
    platform_info(folder, key);
    const std::string text = folder.c_str();
    if (text != "NO_DATA") folders.push_back(to_native_separators(text));
  }
  platform::keep_folders(folders);
}

void enter_executable_folder() {
  RtString folder = executable_folder();
  platform::file_calls().set_current_directory(to_native_separators(folder.c_str()).c_str());
}

// --- process exit ------------------------------------------------------------------

// Runs when the process exits, after the program's end (runtime_end's exit or
// a return from main): what subsystems hold in memory goes to disk.
void process_exit_steps() {
  // (the indexed line-file cache registers its own write-back on first use,
  // so it runs before this step: line files)
  run_lifecycle_step(LifecycleStep::ini_release);
  // (unload the bound system libraries: library binding)
}

// --- static initialisation ---------------------------------------------------------

// Runs while the program's statics are set up, in this order.
void static_steps() noexcept {
  platform::at_process_exit(process_exit_steps);
  // The program's dynamic-library entries: each program registers its own
  // from its static initialisers (register_declare_entry works before any
  // other static is set up), so there is nothing to call here.
  // (the socket table starts out clear, and the socket layer clears it again
  // at every first start: sockets)
  empty_file_channels();
  empty_routine_names();
}

struct StaticSteps {
  StaticSteps() noexcept { static_steps(); }
} static_steps_run;

}  // namespace

// --- queries -------------------------------------------------------------------

RtString& application_name() noexcept { return runtime_state().program.application_name; }

void set_debug_trace(int flag) noexcept { runtime_state().program.debug_trace = flag; }

void set_end_exit_code(int code) noexcept { runtime_state().lifecycle.end_exit_code = code; }

int end_exit_code() noexcept { return runtime_state().lifecycle.end_exit_code; }

platform::WindowHandle console_window() noexcept { return runtime_state().console.console_window; }

RtString executable_folder() { return RtString(without_last_component(executable_path_text()).c_str()); }

// The unique title is "tick count/process id/random number"; the backend sets
// it, waits for the window where there is one, and restores the old title.
platform::WindowHandle find_console_window() {
  char title[64];
  char* p = write_decimal(title, static_cast<int>(platform::clock_calls().tick_count_ms()));
  *p++ = '/';
  p = write_decimal(p, static_cast<int>(platform::process_id()));
  *p++ = '/';
  p = write_decimal(p, random_int(32767));
  *p = 0;
  return platform::find_console_window(title);
}

// --- start-up ------------------------------------------------------------------

int runtime_start(void* /*instance*/, const char* name) {
  RuntimeState& state = runtime_state();
  set_end_handler(runtime_end);         // fatal errors end the run from here on
  platform::on_page_left(runtime_end);  // a page left for good ends the program
  start_trace_log();                    // a log of its own, its previous run's lines removed
  log_line("Start new log...\n");
  set_pausing_enabled(1);
  log_line("timer\n");
  timer_init();
  log_line("rbow\n");
  state.console.console_window = find_console_window();
  log_line("Cptn\n");
  state.program.application_name.assign_text(name);
  // The first clock reading of the process: it fixes the base and reads 0, so
  // the seed is always 0 and every run gets the same sequence.
  seed_random(static_cast<std::uint32_t>(static_cast<std::int64_t>(elapsed_ms())));
  log_line("Network\n");
  run_lifecycle_step(LifecycleStep::session_create);
  log_line("getexe\n");
  RtString folder = executable_folder();
  log_line("cd\n");
  enter_executable_folder();
  keep_save_folders();
  std::string line = std::string("exepath=curdir= ") + folder.c_str() + "\n";
  log_line(line.c_str());
  create_media_archives();
  log_line("shoeboxing...\n");
  set_media_archive_files(executable_path_text().c_str());
  log_line("init gettimer\n");
  store_start_stamps();
  clear_paused();
  platform::set_arrow_cursor();
  store_start_stamps();
  state.console.saved_input_code_page = platform::console_input_code_page();
  state.console.saved_output_code_page = platform::console_output_code_page();
  platform::set_console_input_code_page(1252);
  platform::set_console_output_code_page(1252);
  run_lifecycle_step(LifecycleStep::bind_declares);
  log_line("Init Finalized\n");
  return 0;
}

// --- the end -------------------------------------------------------------------

void runtime_release() {
  RuntimeState& state = runtime_state();
  if (!state.lifecycle.quit_hook_done) {
    state.lifecycle.quit_hook_done = 1;
    call_hook("ZBX_ON_QUIT");
  }
  enter_executable_folder();
  close_file_channels();
  run_lifecycle_step(LifecycleStep::session_shutdown);
  run_lifecycle_step(LifecycleStep::socket_release);
  platform::set_console_input_code_page(state.console.saved_input_code_page);
  platform::set_console_output_code_page(state.console.saved_output_code_page);
  release_media_archives();
  remove_process_temp_folder();  // empty once the archive slots have deleted their files
  log_line("zbx is shut down\n");
}

void runtime_end() {
  RuntimeState& state = runtime_state();
  if (state.lifecycle.ending) return;
  state.lifecycle.ending = true;
  if (state.program.debug_trace != 0) {
    const ErrorFields& error = state.error;
    log_line("-End On Line\n");
    const int values[] = {error.error_code, error.error_line - 1, error.current_line, error.debug_tag};
    for (int value : values) {
      char text[16];
      char* end = write_decimal(text, value);
      end[0] = '\n';
      end[1] = 0;
      log_line(text);
    }
  }
  runtime_release();
  std::fflush(stdout);
  std::fputs("exit\n", stdout);
  std::fflush(stdout);
  platform::exit_process(state.lifecycle.end_exit_code);
}

}  // namespace zbx
