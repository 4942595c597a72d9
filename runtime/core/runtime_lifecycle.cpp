/*
 * Starts the runtime, releases it again and ends the process, keeping its progress in the shared
 * RuntimeState. Start-up saves the console code pages that the release later restores, so the
 * release relies on a start-up having run. Ending goes through a one-time flag, then the release,
 * then process exit. Most steps write a line to the log, so its last line shows how far a run
 * came.
 */
#include "runtime/core/runtime_lifecycle.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/core/native_path_text.h"
#include "runtime/core/random.h"
#include "runtime/core/runtime_state.h"
#include "runtime/core/timer.h"
#include "runtime/core/trace_log.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/media_archive.h"
#include "runtime/platform/console.h"
#include "runtime/platform/process_info.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

namespace {

// The executable's full path with '/' separators.
std::string executable_path_text() { return with_forward_slashes(platform::executable_path()); }

void log_line(const char* text) { append_error_log(text); }

}  // namespace

RtString& application_name() noexcept { return runtime_state().application_name; }

platform::WindowHandle console_window() noexcept { return runtime_state().console_window; }

void set_end_exit_code(int code) noexcept { runtime_state().end_exit_code = code; }

int end_exit_code() noexcept { return runtime_state().end_exit_code; }

RtString executable_folder() {
  std::string path = executable_path_text();
  std::size_t cut = path.find_last_of("/\\");
  if (cut != std::string::npos) path.erase(cut);  // the separator goes too
  return RtString(path.c_str());
}

// Finds the window by its title: sets one built from tick count, process id and a random number,
// searches for it, then puts the old title back.
platform::WindowHandle find_console_window() {
  std::string saved = platform::console_title();
  // Three ints of at most 11 characters each and two slashes fit easily.
  char title[64];
  std::snprintf(title, sizeof title, "%d/%d/%d", static_cast<int>(platform::tick_count_ms()),
                static_cast<int>(platform::process_id()), random_int(32767));
  platform::set_console_title(title);
  // Gives the console time to show the new title; searching at once could miss the window.
  platform::sleep_ms(40);
  platform::WindowHandle window = platform::find_window_by_title(title);
  // Restored whether or not a window was found.
  platform::set_console_title(saved.c_str());
  return window;
}

int runtime_start(void* /*instance*/, const char* name) {
  RuntimeState& state = runtime_state();
  remove_trace_log();
  log_line("Start new log...\n");
  state.pausing_enabled = 1;
  log_line("timer\n");
  timer_init();
  log_line("rbow\n");
  // Draws a random number before the generator is seeded. That does not disturb the program's
  // sequence, because seed_random clears the whole context afterwards.
  state.console_window = find_console_window();
  log_line("Cptn\n");
  state.application_name.assign_text(name);
  // The first clock reading of the process: it fixes the base and reads 0, so
  // the seed is always 0 and every run gets the same sequence.
  seed_random(static_cast<std::uint32_t>(static_cast<std::int64_t>(elapsed_ms())));
  log_line("Network\n");
  // (create the idle network session object and its lock: network sessions)
  log_line("getexe\n");
  RtString folder = executable_folder();
  log_line("cd\n");
  // The folder text uses '/', so it turns native only here, for the system call.
  platform::set_current_directory(to_native_separators(folder.c_str()).c_str());
  std::string line = std::string("exepath=curdir= ") + folder.c_str() + "\n";
  log_line(line.c_str());
  create_media_archives();
  log_line("shoeboxing...\n");
  set_media_archive_files(executable_path_text().c_str());
  log_line("init gettimer\n");
  store_start_stamps();
  state.paused = 0;
  platform::set_arrow_cursor();
  store_start_stamps();
  // Both code pages must be read before 1252 is set below; otherwise the release would restore
  // 1252 instead of the user's own setting.
  state.saved_input_code_page = platform::console_input_code_page();
  state.saved_output_code_page = platform::console_output_code_page();
  platform::set_console_input_code_page(1252);
  platform::set_console_output_code_page(1252);
  // (bind the registered dynamic-library entries: library binding)
  log_line("Init Finalized\n");
  return 0;
}

void runtime_release() {
  RuntimeState& state = runtime_state();
  if (!state.quit_hook_done) {
    state.quit_hook_done = 1;
    // (call the "ZBX_ON_QUIT" hook: hooks)
  }
  // The current directory may have changed during the run, so the folder is worked out afresh from
  // the executable's path.
  RtString folder = executable_folder();
  platform::set_current_directory(to_native_separators(folder.c_str()).c_str());
  close_file_channels();
  // (shut the network session down: network sessions)
  // (release the socket layer 16 times: sockets)
  platform::set_console_input_code_page(state.saved_input_code_page);
  platform::set_console_output_code_page(state.saved_output_code_page);
  release_media_archives();
  log_line("zbx is shut down\n");
}

// Does not return on the first call, which leaves through std::exit. A later call, such as one
// made by a step of the release, returns at once.
void runtime_end() {
  RuntimeState& state = runtime_state();
  if (state.ending) return;
  // Set before any other work, so that a fatal error raised during the release cannot start a
  // second release.
  state.ending = true;
  if (state.debug_trace != 0) {
    log_line("-End On Line\n");
    // Copies the four values before the release runs, so nothing it does can alter what is logged.
    const int values[] = {state.error_code, state.error_line - 1, state.current_line, state.debug_tag};
    for (int value : values) {
      // The longest text, "-2147483648" with its line break and terminator, takes 13 bytes.
      char text[16];
      std::snprintf(text, sizeof text, "%d\n", value);
      log_line(text);
    }
  }
  runtime_release();
  std::fflush(stdout);
  std::fputs("exit\n", stdout);
  std::fflush(stdout);
  // Ends with the code held in the state, which set_end_exit_code can change until this point.
  std::exit(state.end_exit_code);
}

}  // namespace zbx
