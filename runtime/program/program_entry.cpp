#include "runtime/program/program_entry.h"

#include <cstring>

#include "runtime/core/hooks.h"
#include "runtime/core/runtime_state.h"
#include "runtime/program/runtime_lifecycle.h"

namespace zbx {

RtString& command_line() noexcept { return runtime_state().program.command_line; }

RtString& get_command_line(RtString& out) {
  out.assign(command_line());
  return out;
}

void set_command_line(const char* text) { command_line().assign_text(text); }

RtString& program_name() noexcept { return runtime_state().program.program_name; }

// Appends to out without clearing it, so text already there stays in front. No arguments leave out
// unchanged.
RtString& join_arguments(RtString& out, int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i] != nullptr ? argv[i] : "";
    bool quoted = i == 0 || std::strchr(argument, ' ') != nullptr;
    if (quoted) out.append_char('"');
    out.append_text(argument);
    if (quoted) out.append_char('"');
    if (i + 1 < argc) out.append_char(' ');
  }
  return out;
}

int program_entry(int argc, const char* const* argv, const ProgramDefinition& program) {
  set_routine_table(program.routines);
  join_arguments(command_line(), argc, argv);
  if (program.init_app_settings != nullptr) program.init_app_settings();  // a null routine is skipped
  runtime_start(nullptr, program_name().c_str());
  ErrorFields& error = runtime_state().error;
  error.error_line = 0;
  error.error_code = 0;
  error.current_line = 0;
  int result = program.app_main != nullptr ? program.app_main() : 0;
  RtString loop("ZBX_ON_LOOP");
  if (find_routine(loop) != nullptr) run_routine_by_name(loop);
  runtime_end();
  return result;
}

}  // namespace zbx
