// A session host in a process of its own, ended while its clients are joined:
// hosts on port (127.0.0.1 only), waits for players other players to
// register, sends each of them the texts "0" to "<messages - 1>" from its
// own player (every tenth as a broadcast, the others one by one), then ends
// the session at once and stays alive until the release file appears, so the
// clients see the session's end and not the process's.
//   session_host_probe <port> <players> <messages> <release file> [open|closed] [end|shutdown]
// Prints "ended <sent> running <session_running>"; every wait is bounded.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runtime/net/session/net_session.h"
#include "runtime/net/session/session_commands.h"
#include "runtime/net/socket/socket_layer.h"

namespace {

using Clock = std::chrono::steady_clock;

bool exists(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const int port = std::atoi(argv[1]);
  const int players = std::atoi(argv[2]);
  const int messages = std::atoi(argv[3]);
  zbx::set_ip_version(4);
  zbx::session_create();
  if (zbx::session_host(port) != 1) {
    std::printf("cannot host\n");
    return 3;
  }
  const int me = zbx::player_create(zbx::RtString("host"));
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  while (zbx::player_count() < players + 1) {
    if (Clock::now() >= deadline) {
      std::printf("players missing: %d\n", zbx::player_count() - 1);
      return 4;
    }
    pause_ms(10);
  }
  if (argc > 5 && std::string(argv[5]) == "closed") zbx::session_set_accepting(0);
  std::vector<int> others;
  for (int i = 0; i <= players; ++i) {
    const int id = zbx::player_id_at(i);
    if (id != me) others.push_back(id);
  }
  int sent = 0;
  for (int k = 0; k < messages; ++k) {
    const zbx::RtString text(std::to_string(k).c_str());
    if (k % 10 == 0) {
      sent += zbx::message_send(me, 0, text);
    } else {
      for (int id : others) sent += zbx::message_send(me, id, text);
    }
  }
  // "shutdown": the runtime's own end (its players' leaves, then the end).
  const bool shutdown = argc > 6 && std::string(argv[6]) == "shutdown";
  const Clock::time_point end_start = Clock::now();
  if (shutdown) {
    zbx::session_shutdown();
  } else {
    zbx::session_end();
  }
  const auto end_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - end_start).count();
  std::printf("ended %d running %d\n", sent, zbx::session_running());
  // The relay wait gives up after 5 seconds: an end that long waited for an
  // answer that never came.
  if (end_ms >= 4000) std::printf("the end took %lld ms\n", static_cast<long long>(end_ms));
  std::fflush(stdout);
  const Clock::time_point release_by = Clock::now() + std::chrono::seconds(30);
  while (!exists(argv[4]) && Clock::now() < release_by) pause_ms(10);
  zbx::session_shutdown();
  return 0;
}
