// SessionClientSteps: what a test's session client does the same way over
// any link, given its own send (one message) and next (the next whole
// message): join, wait for data, ask the host, make sure the host has
// handled what was sent.
#pragma once

#include <string>
#include <vector>

#include "runtime/net/session/session_join.h"
#include "runtime/net/session/session_message.h"

namespace zbx::test {

// A join for name, as a program sends it before it has a connection or an id.
inline SessionMessage join_message(const std::string& name, int is_query = 0) {
  JoinRecord record;
  record.is_query = static_cast<std::uint8_t>(is_query);
  record.name = name;
  return encode_join(record);
}

template <class Client>
class SessionClientSteps {
 public:
  // A join for name (is_query as given); the id the welcome brings, 0 when none comes.
  int join(const std::string& name, int is_query = 0, int timeout_ms = 3000) {
    if (!client().send(join_message(name, is_query))) return 0;
    SessionMessage welcome;
    while (client().next(welcome, timeout_ms)) {
      if (welcome.type == kMessageWelcome) return welcome.to;
    }
    return 0;
  }

  // The next data message, skipping anything else.
  bool next_data(SessionMessage& out, int timeout_ms = 2000) {
    while (client().next(out, timeout_ms)) {
      if (out.type == kMessageData) return true;
    }
    return false;
  }

  // A request from player from, answered by the host: true and the reply in out.
  bool request(std::uint8_t type, std::uint16_t from, int argument, SessionMessage& out) {
    SessionMessage message = bare_message(type, kHostId, from);
    if (argument >= 0) set_payload_u16(message, static_cast<std::uint16_t>(argument));
    if (!client().send(message)) return false;
    while (client().next(out)) {
      if (out.type == type) return true;
    }
    return false;
  }

  // A hello from player from (registered on this link), and what comes
  // before its reply into before: the host handles a link's messages in
  // order and answers on it in order, so the reply proves that everything
  // sent before it was handled, and before holds all it gave back for that.
  // false when no reply comes within timeout_ms.
  bool round_trip(std::uint16_t from, std::vector<SessionMessage>* before = nullptr, int timeout_ms = 3000) {
    if (!client().send(bare_message(kRequestHello, kHostId, from))) return false;
    SessionMessage m;
    while (client().next(m, timeout_ms)) {
      if (m.type == kRequestHello && m.from == kHostId) return true;
      if (before != nullptr) before->push_back(m);
    }
    return false;
  }

 private:
  Client& client() { return static_cast<Client&>(*this); }
};

}  // namespace zbx::test
