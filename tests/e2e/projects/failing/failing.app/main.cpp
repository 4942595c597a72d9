// failing: a program that stops on an error (tests/e2e/player_page.sh). The
// page's address names the error: ?null calls a null routine, ?abort aborts.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "runtime/zbx.h"

namespace {

// clang-format off
EM_JS(int, failing_wants, (const char* what), { return location.search === "?" + UTF8ToString(what) ? 1 : 0; });
// clang-format on

using Routine = void (*)();
Routine volatile no_routine = nullptr;  // volatile: the compiler cannot see it is null

int failing_main() {
  zbx::print_text("failing: start\n");
  zbx::sleep_ms(20);  // the failure comes after a wait, as in a game loop
  if (failing_wants("null")) {
    zbx::print_text("calling a null routine\n");
    no_routine();
  }
  if (failing_wants("abort")) {
    zbx::print_text("aborting\n");
    std::abort();
  }
  zbx::print_text("failing: nothing asked\n");
  return 0;
}

void init_settings() {
  zbx::RtString name("failing");
  zbx::program_name().swap(name);
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {init_settings, failing_main, nullptr});
}
