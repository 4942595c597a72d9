// The session worker's own state, shared by its parts: the connections
// (session_links.cpp), the relay under the session's lock
// (session_relay.cpp) and the cycle (session_worker.cpp). Not for programs.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/net/session/net_session.h"
#include "runtime/net/session/session_timing.h"
#include "runtime/net/session/websocket_handshake.h"
#include "runtime/net/session/websocket_link.h"
#include "runtime/net/session/wire_reader.h"
#include "runtime/net/socket/socket_layer.h"

namespace zbx::session_detail {

using Clock = std::chrono::steady_clock;

// One message read this cycle; its payload lies in WorkerState::payloads.
struct Arrival {
  std::uint8_t type = 0;
  std::uint16_t length = 0;
  std::uint16_t to = 0;
  std::uint16_t from = 0;
  std::uint32_t at = 0;  // the payload's offset in payloads
  int origin = -1;       // the connection's slot; -1 for the host link
};

// One connection the host accepted. Its first bytes tell what it carries:
// the session's stream, or a browser's WebSocket whose binary frames carry
// that stream. Its output waits in out until the peer takes it.
struct Connection {
  int slot = -1;
  Clock::time_point accepted;
  bool own_link = false;  // the hosting program's own link to itself
  bool joined = false;    // a player registered on it
  int players = 0;        // players registered on it now
  StreamKind kind = StreamKind::kUndecided;
  std::string first_bytes;                 // while undecided: a prefix of "GET "
  std::unique_ptr<WebSocketLink> browser;  // kWebSocket: the link's state
  WireReader reader;
  std::string batch;  // session bytes of this cycle, sent as one piece
  std::string out;    // bytes not yet taken by the peer, from out_at
  std::size_t out_at = 0;
  Clock::time_point last_taken;  // when the peer last took output (or output began)
  bool readable = false;         // the cycle's wait found input (or an end)
  bool closing = false;          // to be closed this cycle; its players depart

  std::size_t unsent() const noexcept { return out.size() - out_at + batch.size(); }
};

struct WorkerState {
  explicit WorkerState(NetSession& s) : session(s), timing(session_timing()) {}

  NetSession& session;
  SessionTiming timing;       // as it stood when the worker began
  bool in_waits = false;      // runs in the program's waits: never waits itself
  WireReader host_reader;     // the host link's stream
  bool host_readable = true;  // the cycle's wait found input on the host link
  bool host_held = false;     // a local player's queue is full: the host link is not read
  bool host_link_ended = false;
  Clock::time_point host_last_taken;    // the host last took pending output (joins)
  bool host_pending = false;            // joins wait in host_pending
  NetAddress own_address = kNoAddress;  // host: the local end of host_slot
  bool listen_readable = false;
  std::vector<std::unique_ptr<Connection>> links;  // host: accepted connections, at most 128
  std::vector<Connection*> by_slot;                // slot -> connection (null: none)
  std::vector<PlayerRecord*> by_id;                // id -> host's record (null: free)
  std::vector<Arrival> arrived;                    // read this cycle
  std::string payloads;                            // their payloads, one after another
  std::vector<int> closed;                         // connections closed, players still to depart
  std::vector<SlotWait> waits;                     // the cycle's wait
  std::vector<char> received;                      // one receive of a browser's connection
};

// The by_slot entry of slot; null for a slot outside the table.
inline Connection** slot_entry(WorkerState& w, int slot) {
  if (slot < 0 || slot >= static_cast<int>(w.by_slot.size())) return nullptr;
  return &w.by_slot[static_cast<std::size_t>(slot)];
}

// The connection on slot; null when none is.
inline Connection* connection_of(WorkerState& w, int slot) {
  Connection** entry = slot_entry(w, slot);
  return entry != nullptr ? *entry : nullptr;
}

// --- session_links.cpp: the sockets ------------------------------------------------------

// Wait up to timeout_ms for input on the host link, the listener and every
// connection, and for room where output waits; sets the readable flags.
void wait_for_sockets(WorkerState& w, int host_slot, int listen_slot, int timeout_ms);
// The host link while it gives bytes (a bounded number of receives).
void read_host_link(WorkerState& w, int host_slot);
// Host: accept what waits (a few per cycle) under the admission rules.
void accept_connections(WorkerState& w, int listen_slot);
// Host: one receive from each readable connection; the ones that closed,
// broke the protocol or ran out of time to join are closed.
void read_connections(WorkerState& w);
// Queue n bytes of output on a connection: false (and the connection
// closing) when that passes its bound.
bool queue_output(Connection& link, const void* bytes, std::size_t n);
// Send what each connection's peer takes now; a connection past its bound,
// or that took nothing for the stall time, is closed.
void flush_connections(WorkerState& w);
// Close a connection now (what its peer takes at once goes first).
void close_connection(WorkerState& w, std::size_t index);
// The joins of new local players, and those still pending, on the host link
// as far as it takes them; a host that takes nothing for the stall time ends the link.
void flush_host_pending(WorkerState& w, int host_slot);

// --- session_relay.cpp: under the session's lock -----------------------------------------

// Delivery, relay, registrations, leaves and answers for what arrived this
// cycle, then the departures of the closed connections. Takes the lock.
void process_arrivals(WorkerState& w);
// The departures alone (takes the lock).
void depart_closed(WorkerState& w);
// Whether a local player's queue is at its bound (the lock is held).
bool local_queue_full(const NetSession& s);

}  // namespace zbx::session_detail
