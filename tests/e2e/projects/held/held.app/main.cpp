// held: linked without Asyncify by the page test (tests/e2e/game_page.sh), it
// still runs to its end; its waits hold the page and the console says so.
#include <string>

#include "runtime/zbx.h"

namespace {

int held_main() {
  zbx::print_text("held: start\n");
  zbx::sleep_ms(20);
  zbx::sleep_ms(20);
  zbx::print_text(("wait_key: " + std::to_string(zbx::wait_key()) + "\n").c_str());
  return 0;
}

void init_settings() {
  zbx::RtString name("held");
  zbx::program_name().swap(name);
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {init_settings, held_main, nullptr});
}
