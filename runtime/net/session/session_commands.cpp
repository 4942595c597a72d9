#include "runtime/net/session/session_commands.h"

#include <cstring>

#include "runtime/core/lifecycle_steps.h"
#include "runtime/core/thread.h"
#include "runtime/core/timer.h"
#include "runtime/net/session/net_session.h"
#include "runtime/net/session/session_origin_policy.h"
#include "runtime/net/session/session_timing.h"
#include "runtime/net/session/session_worker.h"
#include "runtime/net/socket/address_resolution.h"
#include "runtime/net/socket/socket_layer.h"
#include "runtime/platform/threads.h"

// Sections: starting and ending -- players -- messages -- requests.

namespace zbx {

namespace {

// Both steps live here, beside what shutdown calls: a program that uses the
// session commands gets the object at start-up and its release at the end.
const LifecycleStepEntry create_step(LifecycleStep::session_create, session_create);
const LifecycleStepEntry shutdown_step(LifecycleStep::session_shutdown, session_shutdown);

int session_port(int port) { return port < 1 ? kDefaultSessionPort : port; }

// The loopback address of the current IP version with port.
NetAddress loopback_of(int port) {
  return resolve_address(ip_family() == kFamilyIPv6 ? "::1" : "127.0.0.1", port);
}

// Empty the lists and queues and set the slots and ids for a new session
// (after session_end, so the worker is gone).
void prepare_start(NetSession& session) {
  SessionHold hold(session);
  session.local_players.clear();
  session.host_players.clear();
  session.departed.clear();
  session.replies.clear();
  session.listen_slot = -1;
  session.host_slot = -1;
  session.next_player_id = kFirstPlayerId;
  session.query_player_id = 0;
}

// Mark the session running and start the worker: true when it started.
// Without threads (a page) the worker runs in the program's waits.
bool start_worker(NetSession& session, bool is_host) {
  {
    SessionHold hold(session);
    session.is_host = is_host;
    session.running = true;
    session.stop_requested = false;
  }
  if (!platform::threads_available()) {
    if (session_worker_in_waits(session)) return true;
  } else if (start_thread(&session_worker, &session, 0) == 0) {
    return true;
  }
  SessionHold hold(session);
  session_reset_idle(session);
  return false;
}

// Append a local player and wait for its welcome: its id, or 0 (the record
// is removed again) after checks checks without one.
int register_player(NetSession& session, const char* name, int is_query, int checks_limit) {
  std::list<PlayerRecord>::iterator record;
  {
    SessionHold hold(session);
    PlayerRecord player;
    player.is_query = static_cast<std::uint8_t>(is_query);
    player.host_flag = session.is_host ? 1 : 0;
    std::strncpy(player.name, name != nullptr ? name : "", kPlayerNameSize - 1);
    record = session.local_players.insert(session.local_players.end(), std::move(player));
  }
  for (int checks = 0;; ++checks) {
    {
      SessionHold hold(session);
      if (is_player_id(record->id)) return record->id;
      if (!session.running || checks >= checks_limit) {
        session.local_players.erase(record);
        return 0;
      }
    }
    sleep_ms(session_timing().wait_step_ms);
  }
}

bool is_running(NetSession& session) {
  SessionHold hold(session);
  return session.running;
}

// Send message (its from already set) to the host and wait up to checks
// checks for the reply, which replaces message: true, or false when none comes.
bool ask_host(NetSession& session, SessionMessage& message, int checks_limit) {
  message.to = kHostId;
  {
    SessionHold hold(session);
    session.replies.clear();
  }
  if (!send_to_host(session, message)) return false;
  for (int checks = 0; checks < checks_limit; ++checks) {
    {
      SessionHold hold(session);
      if (!session.replies.empty()) {
        message = session.replies.front();
        session.replies.pop_front();
        return true;
      }
    }
    sleep_ms(session_timing().wait_step_ms);
  }
  return false;
}

int wait_checks() { return session_timing().wait_checks; }

// Whether id is one of this program's players and still registered at the
// host (the lock is held).
bool registered_here(const NetSession& session, std::uint16_t id) {
  if (!is_player_id(id)) return false;
  for (const PlayerRecord& record : session.host_players) {
    if (record.id == id) return true;
  }
  return false;
}

// A hosting program's messages reach the other players through its own
// worker, which stops at the start of its next cycle: what it has not yet
// read off the program's link (or what the system still holds back there)
// would be lost. The worker answers a message sent after them only once it
// has relayed them, so the end waits for such an answer: the welcome of a
// hidden player registered for the purpose (removed again), or, while the
// host takes no registrations, the reply to a hello from one of its players.
// At most SessionTiming::end_relay_ms, so that no end takes long.
void relay_own_messages(NetSession& session) {
  const int checks = session_timing().end_relay_ms / session_timing().wait_step_ms + 1;
  std::uint16_t asker = 0;
  {
    SessionHold hold(session);
    if (!session.running || !session.is_host) return;
    if (!session.accepting) {
      if (registered_here(session, session.query_player_id)) asker = session.query_player_id;
      for (const PlayerRecord& mine : session.local_players) {
        if (asker == 0 && registered_here(session, mine.id)) asker = mine.id;
      }
      if (asker == 0) return;  // nobody here speaks: nothing of this program's waits to be relayed
    }
  }
  if (asker != 0) {
    SessionMessage hello = bare_message(kRequestHello, kHostId, asker);
    ask_host(session, hello, checks);
    return;
  }
  const int marker = register_player(session, "query", 1, checks);
  SessionHold hold(session);
  for (auto it = session.local_players.begin(); marker != 0 && it != session.local_players.end(); ++it) {
    if (it->id == marker) {
      session.local_players.erase(it);
      break;
    }
  }
}

}  // namespace

// --- starting and ending -----------------------------------------------------------------

int session_host(int port) {
  session_end();
  NetSession* session = network_session();
  if (session == nullptr) return 0;
  prepare_start(*session);
  if (!socket_start()) return 0;
  const int listen_slot = tcp_listen(session_port(port));
  if (listen_slot < 0) return 0;
  {
    SessionHold hold(*session);
    session->listen_slot = listen_slot;
  }
  // The host is its own first client, over the loopback: it needs no
  // network interface, and nothing but this machine can answer it.
  const int link = tcp_connect(loopback_of(session_port(port)), session_timing().connect_ms);
  if (link < 0) return 0;
  set_no_delay(link);  // a message goes out when it is sent
  {
    SessionHold hold(*session);
    session->host_slot = link;
  }
  return start_worker(*session, true) ? 1 : 0;
}

int session_join(const RtString& host, int port) {
  session_end();
  NetSession* session = network_session();
  if (session == nullptr) return 0;
  prepare_start(*session);
  if (!socket_start()) return 0;
  const int link =
      tcp_connect(resolve_address(host.c_str(), session_port(port)), session_timing().connect_ms);
  if (link < 0) return 0;
  {
    SessionHold hold(*session);
    session->host_slot = link;
  }
  if (!start_worker(*session, false)) return 0;
  SessionMessage hello = bare_message(kRequestHello, kHostId, 0);
  if (!session_request(hello)) {
    session_end();
    return 0;
  }
  return 1;
}

void session_relay_own_messages() {
  NetSession* session = network_session();
  if (session != nullptr) relay_own_messages(*session);
}

void session_end() {
  NetSession* session = network_session();
  if (session == nullptr) {
    socket_stop();  // one stop, session or not
    return;
  }
  relay_own_messages(*session);
  bool running;
  {
    SessionHold hold(*session);
    running = session->running;
    if (running) session->stop_requested = true;
  }
  while (running) {
    sleep_ms(session_timing().end_poll_ms);
    SessionHold hold(*session);
    running = session->running;
  }
  session_close_slots(*session);
  SessionHold hold(*session);
  session_reset_idle(*session);
}

void session_shutdown() {
  NetSession* session = network_session();
  if (session == nullptr) return;
  std::vector<std::uint16_t> leaving;
  {
    SessionHold hold(*session);
    for (const PlayerRecord& player : session->local_players) {
      if (is_player_id(player.id)) leaving.push_back(player.id);
    }
  }
  // The relay wait asks through a registered player of this program, which a
  // host that takes no registrations would no longer answer once its leave is
  // on the way: so it comes first, and the players are gone after their leaves.
  session_relay_own_messages();
  // A host that takes nothing must not hold the runtime's end.
  const int quiet = session_timing().end_send_ms;
  for (std::uint16_t id : leaving) {
    if (!send_to_host(*session, bare_message(kMessageLeave, kHostId, id), quiet)) break;
  }
  {
    SessionHold hold(*session);
    session->local_players.clear();
    session->query_player_id = 0;
  }
  session_end();
  socket_stop();
  session_destroy();
}

int session_running() {
  NetSession* session = network_session();
  return session != nullptr && is_running(*session) ? 1 : 0;
}

void session_set_accepting(int flag) {
  NetSession* session = network_session();
  if (session == nullptr) return;
  SessionHold hold(*session);
  session->accepting = flag != 0;
}

// --- players -------------------------------------------------------------------------------

int player_create(const RtString& name) {
  NetSession* session = network_session();
  if (session == nullptr) return 0;
  return register_player(*session, name.c_str(), 0, wait_checks());
}

void player_remove(int id) {
  NetSession* session = network_session();
  if (session == nullptr || !is_player_id(id)) return;
  send_to_host(*session, bare_message(kMessageLeave, kHostId, static_cast<std::uint16_t>(id)));
}

int departed_player() {
  NetSession* session = network_session();
  if (session == nullptr) return 0;
  SessionHold hold(*session);
  if (!session->is_host || session->departed.empty()) return 0;
  const int id = session->departed.back();  // the most recent first
  session->departed.pop_back();
  return id;
}

// --- messages ------------------------------------------------------------------------------

int message_send(int from, int to, const RtString& text) {
  NetSession* session = network_session();
  if (session == nullptr) return 0;
  if (text.length() > kMessageTextLimit) return 0;  // refused whole, never cut
  const std::uint16_t target = to == 0 ? kToEveryone : static_cast<std::uint16_t>(to);
  const SessionMessage message =
      data_message(static_cast<std::uint16_t>(from), target, text.c_str(), text.length());
  return send_to_host(*session, message) ? 1 : 0;
}

RtString& message_receive(RtString& out, int id) {
  out.assign_text("");
  NetSession* session = network_session();
  if (session == nullptr || !is_player_id(id)) return out;
  SessionHold hold(*session);
  for (PlayerRecord& player : session->local_players) {
    if (player.id != id) continue;
    if (player.messages.empty()) return out;
    const QueuedMessage& message = player.messages.front();
    out.assign_bytes(message.text.data(), static_cast<int>(message.text.size()));
    session->last_sender = message.from;
    player.queued_bytes -= queued_cost(message.text.size());
    player.messages.pop_front();
    return out;
  }
  return out;
}

int last_sender() {
  NetSession* session = network_session();
  if (session == nullptr) return 0;
  SessionHold hold(*session);
  return session->last_sender;
}

// --- requests ------------------------------------------------------------------------------

bool session_request(SessionMessage& message) {
  NetSession* session = network_session();
  if (session == nullptr) return false;
  std::uint16_t query;
  {
    SessionHold hold(*session);
    query = session->query_player_id;
  }
  if (query == 0) {
    const int id = register_player(*session, "query", 1, wait_checks());
    if (id == 0) return false;
    query = static_cast<std::uint16_t>(id);
    SessionHold hold(*session);
    session->query_player_id = query;
  }
  message.from = query;
  return ask_host(*session, message, wait_checks());
}

int player_count() {
  if (session_running() == 0) return 0;
  SessionMessage request = bare_message(kRequestCount, kHostId, 0);
  return session_request(request) ? payload_u16(request, 0) : 0;
}

int player_id_at(int index) {
  if (index < 0 || index > 0xFFFF || session_running() == 0) return 0;
  SessionMessage request = bare_message(kRequestIndex, kHostId, 0);
  set_payload_u16(request, static_cast<std::uint16_t>(index));
  return session_request(request) ? payload_u16(request, 0) : 0;
}

RtString& player_name(RtString& out, int id) {
  SessionMessage request = bare_message(kRequestName, kHostId, 0);
  set_payload_u16(request, static_cast<std::uint16_t>(id));
  if (id < 0 || id > 0xFFFF || session_running() == 0 || !session_request(request) || request.length == 0) {
    out.assign_text("NO_DATA");
    return out;
  }
  out.assign_bytes(request.payload, request.length);
  return out;
}

// The list of pages the program lets in at the door (session_origin_policy.h).
int session_allow_origin(const RtString& origin) { return allow_origin(origin.c_str()) ? 1 : 0; }

}  // namespace zbx
