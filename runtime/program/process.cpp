/*
 * Starts other programs and documents through the platform layer and ties that to the end of the
 * runtime. run_process is the common path: it starts the program, waits if asked and closes the
 * handle. run_and_end releases the runtime first and then goes through run_process, while
 * open_document follows a flag kept in the shared runtime state.
 */
#include "runtime/program/process.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/core/runtime_state.h"
#include "runtime/platform/process.h"
#include "runtime/program/runtime_lifecycle.h"

namespace zbx {

namespace {

constexpr int command_room = 1024;  // the system may write into the command line

platform::WindowShow window_show(int show_mode) {
  if (show_mode == -1) return platform::WindowShow::no_activate;
  if (show_mode == 1) return platform::WindowShow::normal;
  return platform::WindowShow::hidden;
}

void activate_console() {
  platform::WindowHandle window = console_window();
  if (window != nullptr) platform::activate_window(window);  // none: nothing to give the focus to
}

}  // namespace

double run_process(RtString& command, int wait, int show_mode, double& exit_code) {
  exit_code = 0;
  // line points into command's own buffer, so the length is recounted after the start, in case the
  // text was changed there.
  char* line = command.writable_buffer(command_room);
  platform::ProcessHandle process = platform::start_process(line, window_show(show_mode));
  if (process == nullptr) {
    if (show_mode != 0) activate_console();
    return 0;
  }
  command.update_length();
  double started = 1;
  if (wait != 0) {
    std::uint32_t code = 0;
    if (!platform::wait_process(process, code)) started = -1;  // ran, but how it ended is unknown
    exit_code = static_cast<double>(code);
  }
  platform::close_process(process);
  if (show_mode != 0) activate_console();
  return started;
}

void run_and_end(const RtString& command) {
  runtime_release();
  // run_process needs a writable string, and command is const.
  RtString copy(command);
  double ignored = 0;
  run_process(copy, 0, 1, ignored);
  std::fflush(stdout);
  std::exit(0);
}

int open_document(const char* path) {
  // Read once, before the release runs the quit hook, so both tests below act on the same answer.
  bool ends = runtime_state().process.open_ends_program != 0;
  if (ends) runtime_release();
  int accepted = platform::shell_open(path != nullptr ? path : "") ? 1 : 0;
  if (ends) runtime_end();
  return accepted;
}

void set_open_ends_program(int flag) { runtime_state().process.open_ends_program = flag != 0 ? 1 : 0; }

int open_ends_program() { return runtime_state().process.open_ends_program; }

}  // namespace zbx
