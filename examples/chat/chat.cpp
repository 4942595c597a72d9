// chat: talk to other programs through a network session.
//
//   chat host PORT NAME [--allow-origin ORIGIN]...
//                                host a session on PORT and take part as NAME;
//                                pages of ORIGIN may join through their browsers
//   chat join HOST PORT NAME     join the session hosted on HOST:PORT as NAME
//
// Every line read from standard input goes to all other players; "/to ID
// text" goes to player ID alone; "/quit" leaves. Scripted input can pace
// itself: "/wait N" waits (up to 30 seconds) until N players are in the
// session, "/expect N" until N messages have arrived in all. Received
// messages are printed as "<sender name>: text", joins and departures as
// "* NAME (ID) joined" and "* NAME left"; control bytes in peers' names and
// texts are printed as \xNN. The program ends at "/quit" or the end of its input.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/net/session/session_commands.h"
#include "runtime/program/program_entry.h"

namespace {

int arg_count = 0;
const char* const* args = nullptr;

// --- what peers send, as it may be printed --------------------------------------------------

// A peer's name or text with its control bytes (C0, DEL, and C1 in their
// UTF-8 form) written as \xNN: a peer cannot start lines of its own ("* bob
// left") nor send the terminal escape sequences (title, clear screen).
std::string printable(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool c1 =
        c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if (c >= 0x20 && c != 0x7F && !c1) {
      out += static_cast<char>(c);
      continue;
    }
    for (std::size_t k = i; k <= i + (c1 ? 1 : 0); ++k) {
      const unsigned char b = static_cast<unsigned char>(text[k]);
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 15];
    }
    if (c1) ++i;
  }
  return out;
}

// The id of "/to ID text": digits only, 1 to 65279; 0 when it is not one.
int player_id_of(const std::string& token) {
  if (token.empty() || token.size() > 5) return 0;
  int id = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  return id <= 65279 ? id : 0;
}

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
      std::printf("%s: %s\n", name(zbx::last_sender()).c_str(), printable(text.c_str()).c_str());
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
      const std::size_t space = line.find(' ', 4);
      const std::string token = line.substr(4, space == std::string::npos ? std::string::npos : space - 4);
      to = player_id_of(token);
      if (to == 0) {  // 0 would send it to everyone
        std::printf("! not a player id: %s (/to ID text)\n", printable(token).c_str());
        return;
      }
      text = space == std::string::npos ? std::string() : line.substr(space + 1);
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
  // The player's name as it may be printed.
  std::string name(int id) {
    auto known = names_.find(id);
    if (known != names_.end()) return known->second;
    zbx::RtString text;
    zbx::player_name(text, id);
    std::string found = printable(text.c_str());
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
        std::printf("* %s (%d) joined\n", name(entry.first).c_str(), entry.first);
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
  std::printf("usage: chat host PORT NAME [--allow-origin ORIGIN]... | chat join HOST PORT NAME\n");
  return 1;
}

// The host's "--allow-origin ORIGIN" pairs after its name: false (said why) when one is wrong.
bool allow_origins() {
  for (int i = 4; i < arg_count; i += 2) {
    if (std::string(args[i]) != "--allow-origin" || i + 1 >= arg_count) return usage() == 0;
    if (zbx::session_allow_origin(zbx::RtString(args[i + 1])) == 0) {
      std::printf("! not an origin: %s (scheme://host[:port], or *)\n", args[i + 1]);
      return false;
    }
    if (std::string(args[i + 1]) == "*") std::printf("* warning: every web page may join this session\n");
  }
  return true;
}

int chat_main() {
  const std::string mode = arg_count > 1 ? args[1] : "";
  std::string name;
  if (mode == "host" && arg_count >= 4) {
    if (!allow_origins()) return 1;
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
  std::printf("* you are %s (%d)\n", printable(name).c_str(), me);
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
    if (ended || (have && line == "/quit")) break;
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
