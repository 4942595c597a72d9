// The console commands in a real terminal, for console_terminal_test.
//   console_probe terminal    clear, size, colours, five keys by read_key, one
//                             by wait_key, then polls read_key until Ctrl+C
//   console_probe wait        waits in wait_key until Ctrl+C
// Its quit hook prints "quit hook", so an end through end_program shows.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "runtime/zbx.h"

namespace {

const char* g_mode = "";

void say(const char* text) { zbx::print_text(text); }

void pause_briefly() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// The codes of a key text, as "224 72".
std::string codes_of(const zbx::RtString& key) {
  std::string codes;
  for (std::int32_t i = 0; i < key.length(); ++i) {
    if (!codes.empty()) codes += ' ';
    codes += std::to_string(static_cast<unsigned char>(key[i]));
  }
  return codes;
}

// Poll read_key for up to 20 seconds; the key's codes, or empty.
std::string poll_key() {
  zbx::RtString key;
  for (int i = 0; i < 2000; ++i) {
    zbx::read_key(key);
    if (!key.empty()) return codes_of(key);
    pause_briefly();
  }
  return std::string();
}

void terminal() {
  say("junk before clear\n");
  int cleared = zbx::clear_screen();
  std::printf("clear %d\n", cleared);
  int width = 0;
  int height = 0;
  zbx::console_size(width, height);
  std::printf("size %dx%d\n", width, height);
  zbx::set_console_colors(12, 1);
  say("coloured\n");
  zbx::set_console_colors(7, 0);
  say("plain\n");
  for (int i = 0; i < 5; ++i) {
    say("read_key ready\n");
    std::printf("read_key %s\n", poll_key().c_str());
  }
  say("wait_key ready\n");
  std::printf("wait_key %d\n", zbx::wait_key());
  say("ctrl-c ready\n");
  std::string key = poll_key();
  std::printf("no ctrl-c, read %s\n", key.c_str());
}

void on_quit() { say("quit hook\n"); }

void settings() { zbx::program_name().assign_text("console_probe"); }

int probe_main() {
  if (std::strcmp(g_mode, "terminal") == 0) {
    terminal();
  } else if (std::strcmp(g_mode, "wait") == 0) {
    say("wait_key ready\n");
    std::printf("wait_key %d\n", zbx::wait_key());
  }
  return 0;
}

constexpr zbx::RoutineEntry kRoutines[] = {{on_quit, "ZBX_ON_QUIT"}, {nullptr, nullptr}};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_mode = argv[1];
  return zbx::program_entry(argc, argv, zbx::ProgramDefinition{settings, probe_main, kRoutines});
}
