// A program with its own routine table, for the process tests of hooks and
// library binding.
//   hooks_probe loop
//       the main routine pauses twice and resumes once, then asks for an
//       unknown routine and for SECOND (which only becomes pending); after it
//       ZBX_ON_LOOP runs three times, then asks for SECOND, which runs twice
//       and ends the program; ZBX_ON_QUIT calls runtime_end from inside.
//   hooks_probe declare LIBRARY FUNCTION [LIBRARY FUNCTION ...]
//       registers the pairs before the entry, then prints "bound" or "null"
//       for each slot after start-up.
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/zbx.h"

namespace {

const char* g_mode = "";
int g_loop_calls = 0;
int g_second_calls = 0;
std::vector<zbx::DeclareFunction> g_slots;

void say(const char* text) { zbx::print_text(text); }

void on_loop() {
  std::printf("loop %d\n", ++g_loop_calls);
  if (g_loop_calls == 3) {
    zbx::run_routine_by_name("SECOND");
    say("loop 3 after request\n");
  }
}

void second() {
  std::printf("second %d\n", ++g_second_calls);
  if (g_second_calls == 2) zbx::runtime_end();
}

void on_pause() { say("pause hook\n"); }
void on_resume() { say("resume hook\n"); }

void on_quit() {
  say("quit\n");
  zbx::runtime_end();  // an end is under way: returns at once
  say("quit: runtime_end returned\n");
}

void settings() { zbx::program_name().assign_text("hooks_probe"); }

int probe_main() {
  say("main\n");
  if (std::strcmp(g_mode, "loop") == 0) {
    zbx::set_paused(1);
    zbx::set_paused(1);
    zbx::set_paused(0);
    zbx::run_routine_by_name("NO_SUCH_ROUTINE");  // not found: the name stays current
    zbx::run_routine_by_name("SECOND");           // so this is only a request
    std::printf("pending %s\n", zbx::pending_routine_name().c_str());
  }
  if (std::strcmp(g_mode, "declare") == 0) {
    for (zbx::DeclareFunction slot : g_slots) say(slot != nullptr ? "bound\n" : "null\n");
  }
  return 0;
}

constexpr zbx::RoutineEntry kLoopRoutines[] = {{on_loop, "ZBX_ON_LOOP"},     {second, "SECOND"},
                                               {on_quit, "ZBX_ON_QUIT"},     {on_pause, "ZBX_ON_PAUSE"},
                                               {on_resume, "ZBX_ON_RESUME"}, {nullptr, nullptr}};
constexpr zbx::RoutineEntry kNoRoutines[] = {{nullptr, nullptr}};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_mode = argv[1];
  bool loop = std::strcmp(g_mode, "loop") == 0;
  if (std::strcmp(g_mode, "declare") == 0) {
    g_slots.resize(static_cast<std::size_t>(argc - 2) / 2);
    for (int i = 2; i + 1 < argc; i += 2) {
      zbx::register_declare_entry(argv[i], argv[i + 1], &g_slots[static_cast<std::size_t>(i - 2) / 2]);
    }
  }
  zbx::ProgramDefinition program{settings, probe_main, loop ? kLoopRoutines : kNoRoutines};
  return zbx::program_entry(argc, argv, program);
}
