#include "runtime/net/session/net_session.h"

#include "runtime/core/lifecycle_steps.h"
#include "runtime/net/session/session_commands.h"
#include "runtime/net/session/session_timing.h"
#include "runtime/net/socket/socket_layer.h"

namespace zbx {

namespace {

NetSession* the_session = nullptr;  // created at start-up, freed at the end (main thread only)

const LifecycleStepEntry create_step(LifecycleStep::session_create, session_create);
const LifecycleStepEntry shutdown_step(LifecycleStep::session_shutdown, session_shutdown);

}  // namespace

NetSession* network_session() noexcept { return the_session; }

void session_create() {
  if (the_session != nullptr) return;
  NetSession* session = new NetSession();
  lock_create(&session->lock);
  the_session = session;
}

void session_shutdown() {
  NetSession* session = the_session;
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
  lock_destroy(&session->lock);
  the_session = nullptr;
  delete session;  // the lists and queues with it
}

bool send_to_host(NetSession& session, const SessionMessage& message, int quiet_ms) {
  if (quiet_ms < 0) quiet_ms = session_timing().stall_ms;
  std::lock_guard<std::mutex> whole(session.host_send);
  int slot;
  {
    SessionHold hold(session);
    slot = session.host_slot;
  }
  if (slot < 0) return false;
  unsigned char wire[kMessageWireLimit];
  const int n = encode_message(message, wire);
  session.program_sending = true;  // under host_send, like the send itself
  bool sent = true;
  if (!session.host_pending.empty()) {  // the worker's joins go first, whole
    sent = send_bytes_within(slot, session.host_pending.data(), static_cast<int>(session.host_pending.size()),
                             quiet_ms) > 0;
    session.host_pending.clear();
  }
  sent = sent && send_bytes_within(slot, wire, n, quiet_ms) > 0;
  session.program_sending = false;
  return sent;
}

void session_close_slots(NetSession& session) {
  int listen_slot;
  int host_slot;
  {
    // host_send first: no sender is half-way through a message on host_slot.
    std::lock_guard<std::mutex> whole(session.host_send);
    SessionHold hold(session);
    listen_slot = session.listen_slot;
    host_slot = session.host_slot;
    session.listen_slot = -1;
    session.host_slot = -1;
  }
  if (listen_slot >= 0) close_slot(listen_slot);
  if (host_slot >= 0) close_slot(host_slot);
  socket_stop();
}

void session_reset_idle(NetSession& session) {
  session.stop_requested = true;
  session.running = false;
  session.accepting = true;
  session.next_player_id = kFirstPlayerId;
  session.query_player_id = 0;
}

}  // namespace zbx
