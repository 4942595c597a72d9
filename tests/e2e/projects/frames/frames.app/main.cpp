// frames: a game's shape for the page test (tests/e2e/game_page.sh). It runs
// 30 frames of 50 ms, printing a line in each; then it reports the keys it
// reads, clears the screen and polls for keys until Ctrl+C ends it through
// the quit hook.
#include <string>

#include "runtime/zbx.h"

namespace {

void say(const std::string& text) { zbx::print_text((text + "\n").c_str()); }

// The codes of a key as read_key gives them, e.g. "224 72".
std::string codes(const zbx::RtString& key) {
  std::string out;
  for (std::int32_t i = 0; i < key.length(); ++i) {
    if (!out.empty()) out += ' ';
    out += std::to_string(static_cast<unsigned char>(key.c_str()[i]));
  }
  return out;
}

// Poll read_key as a game loop does, one frame at a time, until a key comes.
std::string next_key(bool with_sleep) {
  zbx::RtString key;
  for (;;) {
    zbx::read_key(key);
    if (!key.empty()) return codes(key);
    if (with_sleep) zbx::sleep_ms(10);
  }
}

void on_quit() { say("quit hook"); }

int frames_main() {
  say("frames: start");
  for (int frame = 1; frame <= 30; ++frame) {
    say("frame " + std::to_string(frame));
    zbx::sleep_ms(50);
  }
  say("keys: ready");
  say("read_key: " + next_key(true));
  say("read_key: " + next_key(true));
  say("read_key: " + next_key(false));  // a loop that never sleeps still gets its keys
  say("wait_key: " + std::to_string(zbx::wait_key()));
  say("wait_key: " + std::to_string(zbx::wait_key()));
  say("wait_key: " + std::to_string(zbx::wait_key()));
  say("before clear");
  say("clear_screen: " + std::to_string(zbx::clear_screen()));
  say("ctrl+c: ready");
  for (;;) {  // only Ctrl+C ends this
    zbx::RtString key;
    zbx::read_key(key);
    if (!key.empty()) say("read_key: " + codes(key));
    zbx::sleep_ms(10);
  }
}

constexpr zbx::RoutineEntry kRoutines[] = {{on_quit, "ZBX_ON_QUIT"}, {nullptr, nullptr}};

void init_settings() {
  zbx::RtString name("frames");
  zbx::program_name().swap(name);
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {init_settings, frames_main, kRoutines});
}
