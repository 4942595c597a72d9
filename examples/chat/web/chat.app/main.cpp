// chat, the page's form: the chat example (examples/chat/chat.cpp) built for
// the web, joining a session hosted by a native chat. The host and port come
// from Media/session.txt ("HOST PORT"); the name and then each line are typed
// into the page.
//
// A line goes to every other player; "/to ID text" goes to player ID alone;
// "/quit" leaves. Messages show as "<sender name>: text", joins and
// departures as "* NAME (ID) joined" and "* NAME left", each line typed as
// "> line"; control bytes in peers' names and texts show as \xNN.
// The session's work goes on while the program sleeps between its polls.
#include <cstdlib>
#include <map>
#include <string>

#include "runtime/net/session/session_commands.h"
#include "runtime/zbx.h"

namespace {

void say(const std::string& text) { zbx::print_text((text + "\n").c_str()); }

// A peer's name or text with its control bytes (C0, DEL, and C1 in their
// UTF-8 form) written as \xNN, so that it cannot start lines of its own.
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

// The line being typed: true when Enter ended it (into line).
class Typing {
 public:
  bool poll(std::string& line) {
    zbx::RtString key;
    for (;;) {
      zbx::read_key(key);
      if (key.empty()) return false;
      const unsigned char code = static_cast<unsigned char>(key.c_str()[0]);
      if (code == 224) continue;  // cursor and editing keys: not part of a line
      if (code == 13) {
        line = typed_;
        typed_.clear();
        return true;
      }
      if (code == 8) {
        if (!typed_.empty()) typed_.pop_back();
      } else if (code >= 32 && typed_.size() < 1023) {
        typed_ += static_cast<char>(code);
      }
    }
  }

 private:
  std::string typed_;
};

class Chat {
 public:
  explicit Chat(int me) : me_(me) {}

  // Print what arrived; every 25th call also who came and went.
  void poll() {
    zbx::RtString text;
    for (;;) {
      zbx::message_receive(text, me_);
      if (text.empty()) break;
      say(name(zbx::last_sender()) + ": " + printable(text.c_str()));
    }
    if (++polls_ % 25 == 1) refresh_roster();
  }

  void send(const std::string& line) {
    int to = 0;
    std::string text = line;
    if (line.compare(0, 4, "/to ") == 0) {
      const std::size_t space = line.find(' ', 4);
      const std::string token = line.substr(4, space == std::string::npos ? std::string::npos : space - 4);
      to = player_id_of(token);
      if (to == 0) {  // 0 would send it to everyone
        say("! not a player id: " + printable(token) + " (/to ID text)");
        return;
      }
      text = space == std::string::npos ? std::string() : line.substr(space + 1);
    }
    if (zbx::message_send(me_, to, zbx::RtString(text.c_str())) == 0) say("! not sent");
  }

 private:
  std::string name(int id) {
    auto known = names_.find(id);
    if (known != names_.end()) return known->second;
    zbx::RtString text;
    zbx::player_name(text, id);
    const std::string found = printable(text.c_str());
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
    if (count == 0) return;  // no answer: keep the roster as it was
    for (const auto& entry : now) {
      if (roster_.count(entry.first) == 0 && entry.first != me_)
        say("* " + name(entry.first) + " (" + std::to_string(entry.first) + ") joined");
    }
    for (const auto& entry : roster_) {
      if (now.count(entry.first) == 0) say("* " + name(entry.first) + " left");
    }
    roster_ = now;
  }

  int me_;
  int polls_ = 0;
  std::map<int, bool> roster_;
  std::map<int, std::string> names_;
};

int chat_main() {
  zbx::RtString where;
  if (!zbx::open_channel(1, "Media/session.txt", 1)) {
    say("! no Media/session.txt");
    return 1;
  }
  zbx::channel_read_line(where, 1);
  zbx::close_channel(1);
  const std::string text(where.c_str());
  const std::size_t space = text.find(' ');
  const std::string host = text.substr(0, space);
  const int port = space == std::string::npos ? 0 : std::atoi(text.c_str() + space + 1);

  say("chat: type your name and press Enter");
  Typing typing;
  std::string name;
  while (!typing.poll(name) || name.empty()) zbx::sleep_ms(20);
  say("> " + name);
  if (zbx::session_join(zbx::RtString(host.c_str()), port) == 0) {
    say("! cannot join " + host + ":" + std::to_string(port));
    return 1;
  }
  const int me = zbx::player_create(zbx::RtString(name.c_str()));
  if (me == 0) {
    say("! cannot take part as " + name);
    return 1;
  }
  say("* you are " + name + " (" + std::to_string(me) + ")");
  Chat chat(me);
  for (;;) {
    std::string line;
    if (typing.poll(line) && !line.empty()) {
      say("> " + line);
      if (line == "/quit") break;
      chat.send(line);
    }
    chat.poll();
    if (!zbx::session_running()) {
      say("* the session has ended");
      break;
    }
    zbx::sleep_ms(20);
  }
  return 0;
}

void chat_settings() {
  zbx::RtString name("chat");
  zbx::program_name().swap(name);
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {chat_settings, chat_main, nullptr});
}
