// The smallest program on the runtime's entry, for the tests of start-up, the
// trace log and the end, which need a whole run and nothing of the tool's:
//   entry_probe           print "main" and end
//   entry_probe exit N    the same, the run ending with exit code N
#include <cstdlib>
#include <cstring>

#include "runtime/zbx.h"

namespace {

int g_argc = 0;
char** g_argv = nullptr;

void settings() {
  zbx::set_display_size(640, 480);
  zbx::program_name().assign_text("entry_probe");
}

int probe_main() {
  zbx::print_text("main\n");
  if (g_argc > 2 && std::strcmp(g_argv[1], "exit") == 0) zbx::set_end_exit_code(std::atoi(g_argv[2]));
  return 0;
}

constexpr zbx::RoutineEntry kNoRoutines[] = {{nullptr, nullptr}};

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  return zbx::program_entry(argc, argv, {settings, probe_main, kNoRoutines});
}
