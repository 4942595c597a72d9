// colours: the console's colours and size in a page (tests/e2e/player_page.sh).
// It prints coloured lines (one coloured in two parts, one with numbers
// above 15), its console size, then waits for a key before it clears the
// screen in white on red, prints one more line and waits for another key
// (the test leaves the page then: its quit hook says so).
#include <string>

#include "runtime/zbx.h"

namespace {

void say(const std::string& text) { zbx::print_text((text + "\n").c_str()); }

int colours_main() {
  say("colours: start");
  for (int i = 1; i <= 60; ++i) say("filler line " + std::to_string(i));  // more than the window holds
  zbx::set_console_colors(12, 0);
  say("red on black");
  zbx::set_console_colors(14, 1);
  say("yellow on blue");
  zbx::set_console_colors(20, 20);
  say("above 15: white on black");
  zbx::set_console_colors(7, 0);
  zbx::print_text("grey then ");
  zbx::set_console_colors(10, 0);
  say("green");
  int columns = 0;
  int rows = 0;
  zbx::console_size(columns, rows);
  say("console: " + std::to_string(columns) + " x " + std::to_string(rows));
  say("colours: ready");
  zbx::wait_key();
  zbx::set_console_colors(15, 4);
  say("clear_screen: " + std::to_string(zbx::clear_screen()));
  say("after clear");
  say("wait_key: " + std::to_string(zbx::wait_key()));
  return 0;
}

void on_quit() { say("quit hook"); }

constexpr zbx::RoutineEntry kRoutines[] = {{on_quit, "ZBX_ON_QUIT"}, {nullptr, nullptr}};

void init_settings() {
  zbx::RtString name("colours");
  zbx::program_name().swap(name);
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {init_settings, colours_main, kRoutines});
}
