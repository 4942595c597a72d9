// chat: talk to other programs through a network session.
//
//   chat host PORT NAME          host a session on PORT and take part as NAME
//   chat join HOST PORT NAME     join the session hosted on HOST:PORT as NAME
//
// Every line read from standard input goes to all other players; "/to ID
// text" goes to player ID alone. Scripted input can pace itself: "/wait N"
// waits (up to 30 seconds) until N players are in the session, "/expect N"
// until N messages have arrived in all. Received messages are printed as
// "<sender name>: text", joins and departures as "* NAME joined" and
// "* NAME left". The program ends at the end of its input.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/net/session_commands.h"
#include "runtime/program/program_entry.h"

namespace {

int arg_count = 0;
const char* const* args = nullptr;

// --- standard input on a thread of its own, so messages print while it waits --------------

struct Input {
  std::mutex lock;
  std::deque<std::string> lines;
  bool ended = false;
};

void read_input(Input* input) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::lock_guard<std::mutex> hold(input->lock);
    input->lines.push_back(line);
  }
  std::lock_guard<std::mutex> hold(input->lock);
  input->ended = true;
}

// --- the chat ---------------------------------------------------------------------------------

class Chat {
 public:
  explicit Chat(int me) : me_(me) {}

  // Print what arrived and, now and then, who came and went.
  void poll() {
    zbx::RtString text;
    for (;;) {
      zbx::message_receive(text, me_);
      if (text.empty()) break;
      std::printf("%s: %s\n", name(zbx::last_sender()).c_str(), text.c_str());
      ++received_;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - last_roster_ >= std::chrono::milliseconds(200)) {
      last_roster_ = now;
      refresh_roster();
    }
    std::fflush(stdout);
  }

  void send(const std::string& line) {
    int to = 0;
    std::string text = line;
    if (line.compare(0, 4, "/to ") == 0) {
      char* end = nullptr;
      to = static_cast<int>(std::strtol(line.c_str() + 4, &end, 10));
      text = *end == ' ' ? std::string(end + 1) : std::string(end);
    }
    if (zbx::message_send(me_, to, zbx::RtString(text.c_str())) == 0) std::printf("! not sent\n");
  }

  // Poll until done() or 30 seconds have passed.
  template <class Done>
  void wait_for(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline && zbx::session_running()) {
      poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  int players() const { return static_cast<int>(roster_.size()); }
  int received() const { return received_; }

 private:
  std::string name(int id) {
    auto known = names_.find(id);
    if (known != names_.end()) return known->second;
    zbx::RtString text;
    zbx::player_name(text, id);
    std::string found(text.c_str());
    if (found != "NO_DATA") names_[id] = found;
    return found;
  }

  void refresh_roster() {
    std::map<int, bool> now;
    const int count = zbx::player_count();
    for (int i = 0; i < count; ++i) {
      const int id = zbx::player_id_at(i);
      if (id != 0) now[id] = true;
    }
    if (count == 0 && !zbx::session_running()) return;
    for (const auto& entry : now) {
      if (roster_.count(entry.first) == 0 && entry.first != me_) {
        std::printf("* %s joined\n", name(entry.first).c_str());
      }
    }
    for (const auto& entry : roster_) {
      if (now.count(entry.first) == 0) std::printf("* %s left\n", name(entry.first).c_str());
    }
    roster_ = now;
    while (zbx::departed_player() != 0) {  // the host's list; the roster has said it already
    }
  }

  int me_;
  int received_ = 0;
  std::map<int, bool> roster_;
  std::map<int, std::string> names_;
  std::chrono::steady_clock::time_point last_roster_{};
};

int usage() {
  std::printf("usage: chat host PORT NAME | chat join HOST PORT NAME\n");
  return 1;
}

int chat_main() {
  const std::string mode = arg_count > 1 ? args[1] : "";
  std::string name;
  if (mode == "host" && arg_count == 4) {
    if (zbx::session_host(std::atoi(args[2])) == 0) {
      std::printf("! cannot host on port %s\n", args[2]);
      return 1;
    }
    name = args[3];
  } else if (mode == "join" && arg_count == 5) {
    if (zbx::session_join(zbx::RtString(args[2]), std::atoi(args[3])) == 0) {
      std::printf("! cannot join %s:%s\n", args[2], args[3]);
      return 1;
    }
    name = args[4];
  } else {
    return usage();
  }
  const int me = zbx::player_create(zbx::RtString(name.c_str()));
  if (me == 0) {
    std::printf("! cannot take part as %s\n", name.c_str());
    return 1;
  }
  std::printf("* you are %s (%d)\n", name.c_str(), me);
  Chat chat(me);
  Input input;
  std::thread reader(read_input, &input);
  for (;;) {
    std::string line;
    bool have = false;
    bool ended = false;
    {
      std::lock_guard<std::mutex> hold(input.lock);
      if (!input.lines.empty()) {
        line = input.lines.front();
        input.lines.pop_front();
        have = true;
      }
      ended = input.ended && input.lines.empty() && !have;
    }
    if (ended) break;
    if (have && line.compare(0, 6, "/wait ") == 0) {
      const int n = std::atoi(line.c_str() + 6);
      chat.wait_for([&] { return chat.players() == n; });
    } else if (have && line.compare(0, 8, "/expect ") == 0) {
      const int n = std::atoi(line.c_str() + 8);
      chat.wait_for([&] { return chat.received() >= n; });
    } else if (have && !line.empty()) {
      chat.send(line);
    }
    chat.poll();
    if (!have) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!zbx::session_running()) {
      std::printf("* the session has ended\n");
      break;
    }
  }
  bool input_ended;
  {
    std::lock_guard<std::mutex> hold(input.lock);
    input_ended = input.ended;
  }
  if (input_ended) {
    reader.join();
  } else {
    reader.detach();  // still waiting for a line nobody will read
  }
  std::fflush(stdout);
  return 0;
}

void chat_settings() {}

}  // namespace

int main(int argc, char** argv) {
  arg_count = argc;
  args = argv;
  return zbx::program_entry(argc, argv, {chat_settings, chat_main, nullptr});
}
