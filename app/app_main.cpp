#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/app_settings.h"
#include "app/app_values.h"
#include "app/build_lock.h"
#include "app/compile_script.h"
#include "app/distribution.h"
#include "app/exit_status.h"
#include "app/project.h"
#include "app/toolchain_setup.h"
#include "app/usage.h"
#include "runtime/zbx.h"

namespace zbx::app {

namespace {

// Leave status for the end and return it (the entry's result is not used).
int finish(int status) {
  set_end_exit_code(status);
  return status;
}

void report_failed_compile(std::uint32_t code) {
  RtString notice = RtString("Compilation failed with exit code ") + static_cast<std::int64_t>(code);
  notice.append_text(", nothing distributed");
  print_line(notice);
}

void report_not_started(const char* what, const RtString& script_path) {
  RtString notice("Compilation could not be started: the compile script ");
  notice.append(script_path);
  notice.append_text(what);
  notice.append_text(", nothing distributed");
  print_line(notice);
}

bool command_line_fits(const RtString& line) {
  // split_arguments reads no further than 8001 characters, so a longer line would lose its tail
  // unnoticed; exactly 8001 still passes.
  if (line.length() <= max_command_line_characters) return true;
  RtString notice = RtString("The command line has ") + line.length();
  notice.append_text(" characters, more than the ");
  notice = notice + max_command_line_characters;
  notice.append_text(
      " pyrolan passes on (em++ reads more arguments from a response file: @file). Nothing compiled.");
  print_line(notice);
  return false;
}

// The usage text and the version are no builds: they end without the
// build's closing "exit" line.
[[noreturn]] void end_quietly(int status) {
  runtime_release();
  std::fflush(stdout);
  std::exit(status);
}

// Usage and version requests; returns true when the command line was one.
bool answered_about_itself(const RtString& line, int& status) {
  StringArray words;
  split_arguments(words, line);
  CommandKind kind = command_kind(words);
  release_array(words);
  switch (kind) {
    case CommandKind::build: return false;
    case CommandKind::version:
      print_text(version_text().c_str());
      status = 0;
      return true;
    case CommandKind::help:
      print_text(usage_text().c_str());
      status = 0;
      return true;
    case CommandKind::bare:
    case CommandKind::option:
      print_text(usage_text().c_str());
      status = bare_status;
      return true;
  }
  return false;
}

int compile_and_distribute(const Project& project, const RtString& line) {
  RtString script_path;
  compile_script_path(script_path, project);
  if (!claim_project_build(project, script_path)) return failure_status;
  Toolchain toolchain;
  prepare_toolchain(toolchain);
  CompileRequest request;
  build_compile_request(request, project, line);
  if (!remove_previous_outputs(request)) return failure_status;

  if (!write_compile_script(script_path, toolchain.sdk_folder, request.command)) {
    report_not_started(" cannot be written", script_path);
    return failure_status;
  }
  CompileRun run = run_compile_script(script_path);
  if (!run.started) {
    report_not_started(" did not start", script_path);
    return failure_status;
  }
  if (!run.status_known) {
    print_text("Compilation ended without an exit code the system could give, nothing distributed\n");
    return failure_status;
  }
  if (run.exit_code != 0) {
    report_failed_compile(run.exit_code);
    return failed_compile_status(run.exit_code);
  }
  return distribute_html5(request, project) ? 0 : failure_status;
}

}  // namespace

int app_main() {
  set_end_exit_code(failure_status);  // any end before the page is out, a fatal error too, is a failure
  RtString line;
  get_command_line(line);
  int status = failure_status;
  if (answered_about_itself(line, status)) end_quietly(status);
  if (!command_line_fits(line)) return finish(failure_status);
  Project project;
  if (!find_project(project, launch_folder())) return finish(failure_status);
  return finish(compile_and_distribute(project, line));
}

}  // namespace zbx::app
