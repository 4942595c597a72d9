#include "runtime/net/session/net_session.h"

#include "runtime/net/session/session_timing.h"
#include "runtime/net/socket/socket_layer.h"

namespace zbx {

namespace {

NetSession* the_session = nullptr;  // created at start-up, freed at the end (main thread only)

}  // namespace

NetSession* network_session() noexcept { return the_session; }

void session_create() {
  if (the_session != nullptr) return;
  NetSession* session = new NetSession();
  lock_create(&session->lock);
  the_session = session;
}

void session_destroy() {
  NetSession* session = the_session;
  if (session == nullptr) return;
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
