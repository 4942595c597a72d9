// echo: the page test's socket program (tests/e2e/game_page.sh). It connects
// to the WebSocket server whose port is in Media/port.txt, which completes
// the connect only after a second, sends a line and polls until the answer
// comes: the connect's wait and the polls' sleeps let the browser open the
// socket and deliver the answer.
#include <string>

#include "runtime/zbx.h"

namespace {

void say(const std::string& text) { zbx::print_text((text + "\n").c_str()); }

int echo_main() {
  zbx::RtString port;
  if (!zbx::open_channel(1, "Media/port.txt", 1)) return 1;
  zbx::channel_read_line(port, 1);
  zbx::close_channel(1);
  zbx::net_start();
  int slot = zbx::net_connect(zbx::RtString("127.0.0.1"), std::stoi(port.c_str()), 5000);
  zbx::RtString error;
  say("connect: " + std::string(slot >= 0 ? "ok" : zbx::net_error_text(error).c_str()));
  if (slot < 0) return 1;
  say("send: " + std::to_string(zbx::net_send(slot, zbx::RtString("ping from the page"))));
  zbx::RtString answer;
  for (int frame = 1; frame <= 300 && answer.empty(); ++frame) {
    zbx::net_receive(slot, answer, 64);
    if (answer.empty()) zbx::sleep_ms(10);
  }
  say("answer: " + std::string(answer.c_str()));
  zbx::net_close(slot);
  zbx::net_stop();
  return 0;
}

void init_settings() {
  zbx::RtString name("echo");
  zbx::program_name().swap(name);
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {init_settings, echo_main, nullptr});
}
