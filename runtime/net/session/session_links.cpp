// The session worker's sockets: the wait, reading the host link and the
// connections, admission, and output that never waits on a peer.
#include <cstring>

#include "runtime/core/timer.h"
#include "runtime/net/session/session_join.h"
#include "runtime/net/session/session_worker_state.h"
#include "runtime/net/session/websocket_frame.h"

namespace zbx::session_detail {

namespace {

constexpr int kHostReadsPerCycle = 16;         // receives of the host link in one cycle
constexpr int kAcceptsPerCycle = 8;            // connections taken in one cycle
constexpr std::size_t kCompactAt = 64u << 10;  // sent output is dropped from the front past this

enum class ReadResult { kNothing, kSome, kClosed };

bool same_address(const NetAddress& a, const NetAddress& b) {
  return a.family == b.family && a.port == b.port && std::memcmp(a.address, b.address, sizeof a.address) == 0;
}

// Every whole message of reader into the cycle's arrivals; false on a violation.
bool take_all(WorkerState& w, WireReader& reader, int origin) {
  WireReader::View view;
  for (;;) {
    const WireReader::Take result = reader.take_view(view);
    if (result == WireReader::kIncomplete) return true;
    if (result == WireReader::kViolation) return false;
    Arrival arrival;
    arrival.type = view.header.type;
    arrival.length = view.header.length;
    arrival.to = view.header.to;
    arrival.from = view.header.from;
    arrival.at = static_cast<std::uint32_t>(w.payloads.size());
    arrival.origin = origin;
    w.payloads.append(view.payload, view.header.length);
    w.arrived.push_back(arrival);
  }
}

// One receive into reader; kClosed when the peer closed (or reset) or the
// stream broke the protocol.
ReadResult receive_into(WorkerState& w, int slot, WireReader& reader, int origin) {
  if (reader.violated()) return ReadResult::kClosed;
  char* space = reader.space();
  const int n = receive_bytes(slot, space, reader.space_left(), 0);
  if (n == 0) return ReadResult::kClosed;
  if (n == -1) return ReadResult::kClosed;  // a broken connection: the wait would report it ready for ever
  if (n < 0) return ReadResult::kNothing;   // nothing yet
  reader.commit(n);
  return take_all(w, reader, origin) ? ReadResult::kSome : ReadResult::kClosed;
}

// --- browsers' connections -------------------------------------------------------------------

// Session bytes a browser's frames carried, through the connection's wire
// reader like a native stream: false on a violation. After each take less
// than one message stays, so every append finds room for more.
bool feed_reader(WorkerState& w, Connection& link, const std::string& data) {
  std::size_t at = 0;
  while (at < data.size()) {
    const int taken = link.reader.append(data.data() + at, static_cast<int>(data.size() - at));
    if (taken <= 0) return false;
    at += static_cast<std::size_t>(taken);
    if (!take_all(w, link.reader, link.slot)) return false;
  }
  return true;
}

// Bytes for a browser's link: answers queued, session bytes read; kClosed when the link ends.
ReadResult feed_browser(WorkerState& w, Connection& link, const void* bytes, int n) {
  link.browser->receive(bytes, n);
  const std::string answer = link.browser->take_outgoing();
  if (!answer.empty()) queue_output(link, answer.data(), answer.size());
  if (!feed_reader(w, link, link.browser->take_data())) {
    const std::string close = close_frame(1002);
    queue_output(link, close.data(), close.size());
    return ReadResult::kClosed;
  }
  return link.browser->ended() ? ReadResult::kClosed : ReadResult::kSome;
}

// A connection whose kind is not known yet: its first bytes decide. A
// native one gets them into its reader (they fit: at most the handshake
// limit, below the reader's capacity), a browser's into a new link.
ReadResult read_first_bytes(WorkerState& w, Connection& link) {
  char bytes[kHandshakeLimit];
  const int n =
      receive_bytes(link.slot, bytes, kHandshakeLimit - static_cast<int>(link.first_bytes.size()), 0);
  if (n == 0) return ReadResult::kClosed;
  if (n == -1) return ReadResult::kClosed;
  if (n < 0) return ReadResult::kNothing;
  link.first_bytes.append(bytes, static_cast<std::size_t>(n));
  const std::string first = std::move(link.first_bytes);
  link.first_bytes.clear();
  link.kind =
      classify_stream(reinterpret_cast<const unsigned char*>(first.data()), static_cast<int>(first.size()));
  if (link.kind == StreamKind::kUndecided) {
    link.first_bytes = first;
    return ReadResult::kSome;
  }
  if (link.kind == StreamKind::kNative) {
    link.reader.append(first.data(), static_cast<int>(first.size()));
    return take_all(w, link.reader, link.slot) ? ReadResult::kSome : ReadResult::kClosed;
  }
  link.browser.reset(new WebSocketLink());
  return feed_browser(w, link, first.data(), static_cast<int>(first.size()));
}

// One receive of a browser's connection, as much as its link has room for.
ReadResult read_browser(WorkerState& w, Connection& link) {
  const int room = link.browser->room();
  if (static_cast<int>(w.received.size()) < room) w.received.resize(static_cast<std::size_t>(room));
  const int n = receive_bytes(link.slot, w.received.data(), room, 0);
  if (n == 0) return ReadResult::kClosed;
  if (n == -1) return ReadResult::kClosed;
  if (n < 0) return ReadResult::kNothing;
  return feed_browser(w, link, w.received.data(), n);
}

// A connection out of time: a browser that has not finished its upgrade
// request, or any connection that has registered no player, within its
// bound of the accept. The hosting program's own link waits for its players
// as long as it likes.
bool overdue(const WorkerState& w, const Connection& link, Clock::time_point now) {
  if (link.own_link) return false;
  const auto since = now - link.accepted;
  const bool upgrading = (link.kind == StreamKind::kUndecided && !link.first_bytes.empty()) ||
                         (link.browser && !link.browser->open());
  if (upgrading && since > std::chrono::milliseconds(w.timing.handshake_ms)) return true;
  return !link.joined && since > std::chrono::milliseconds(w.timing.join_ms);
}

ReadResult read_connection(WorkerState& w, Connection& link) {
  if (!link.readable) return ReadResult::kNothing;
  if (link.kind == StreamKind::kNative) return receive_into(w, link.slot, link.reader, link.slot);
  if (link.kind == StreamKind::kUndecided) return read_first_bytes(w, link);
  return read_browser(w, link);
}

// The connection that has waited longest without a player, or links.size() when none.
std::size_t oldest_unjoined(const WorkerState& w, int* count) {
  std::size_t oldest = w.links.size();
  *count = 0;
  for (std::size_t i = 0; i < w.links.size(); ++i) {
    const Connection& link = *w.links[i];
    if (link.joined || link.own_link) continue;
    ++*count;
    if (oldest == w.links.size() || link.accepted < w.links[oldest]->accepted) oldest = i;
  }
  return oldest;
}

}  // namespace

// --- the wait ----------------------------------------------------------------------------------

void wait_for_sockets(WorkerState& w, int host_slot, int listen_slot, int timeout_ms) {
  w.waits.clear();
  if (host_slot >= 0 && (!w.host_held || w.host_pending)) {
    SlotWait entry;
    entry.slot = host_slot;
    entry.want_write = w.host_pending;
    w.waits.push_back(entry);
  }
  const std::size_t first_link = w.waits.size();
  for (const auto& link : w.links) {
    SlotWait entry;
    entry.slot = link->slot;
    entry.want_write = link->out.size() > link->out_at;
    w.waits.push_back(entry);
  }
  if (listen_slot >= 0) {
    SlotWait entry;
    entry.slot = listen_slot;
    w.waits.push_back(entry);
  }
  // In the program's waits the program's wait is the cycle's: every socket is
  // tried, as before. Elsewhere a failed wait tries them all too, after the
  // idle time, so the worker never spins.
  const int ready =
      w.in_waits ? -1 : wait_slots(w.waits.data(), static_cast<int>(w.waits.size()), timeout_ms);
  const bool all = ready < 0;
  if (all && !w.in_waits && timeout_ms > 0) sleep_ms(timeout_ms);
  w.host_readable = !w.host_held && (all || (first_link > 0 && w.waits[0].readable));
  for (std::size_t i = 0; i < w.links.size(); ++i) {
    w.links[i]->readable = all || w.waits[first_link + i].readable;
  }
  w.listen_readable = listen_slot >= 0 && (all || w.waits.back().readable);
}

// --- reading ---------------------------------------------------------------------------------

void read_host_link(WorkerState& w, int host_slot) {
  if (!w.host_readable) return;
  for (int reads = 0; reads < kHostReadsPerCycle; ++reads) {
    const ReadResult result = receive_into(w, host_slot, w.host_reader, -1);
    if (result == ReadResult::kClosed) {  // the host closed, or broke the protocol: end
      w.host_link_ended = true;
      return;
    }
    if (result == ReadResult::kNothing) return;
  }
}

void accept_connections(WorkerState& w, int listen_slot) {
  if (!w.listen_readable) return;
  for (int accepts = 0; accepts < kAcceptsPerCycle; ++accepts) {
    NetAddress peer = kNoAddress;
    const int slot = tcp_accept(listen_slot, &peer);
    if (slot < 0) return;
    int unjoined = 0;
    const std::size_t oldest = oldest_unjoined(w, &unjoined);
    const bool full = static_cast<int>(w.links.size()) >= kSessionConnectionLimit;
    if ((full || unjoined >= kUnjoinedConnectionLimit) && oldest < w.links.size()) {
      close_connection(w, oldest);  // the longest-silent one makes room
    } else if (full) {
      close_slot(slot);  // every connection has players: the joining program fails fast
      continue;
    }
    set_no_delay(slot);  // the cycle sends each connection's messages in one write: no waiting for acks
    std::unique_ptr<Connection> link(new Connection());
    link->slot = slot;
    link->accepted = Clock::now();
    link->own_link = same_address(peer, w.own_address);
    if (Connection** entry = slot_entry(w, slot)) *entry = link.get();
    w.links.push_back(std::move(link));
  }
}

void read_connections(WorkerState& w) {
  const Clock::time_point now = Clock::now();
  for (std::size_t i = 0; i < w.links.size();) {
    Connection& link = *w.links[i];
    const ReadResult result = read_connection(w, link);
    if (result == ReadResult::kClosed || link.closing || overdue(w, link, now)) {
      close_connection(w, i);  // the last connection takes the freed place
      continue;
    }
    ++i;
  }
}

// --- output ----------------------------------------------------------------------------------

bool queue_output(Connection& link, const void* bytes, std::size_t n) {
  if (link.closing) return false;
  if (link.unsent() + n > kConnectionOutputBytes) {
    link.closing = true;  // the peer does not keep up: it goes, the others do not wait for it
    return false;
  }
  if (link.out.size() == link.out_at) link.last_taken = Clock::now();
  link.out.append(static_cast<const char*>(bytes), n);
  return true;
}

namespace {

// One send of what waits: false when the connection failed.
bool send_waiting(Connection& link, Clock::time_point now) {
  if (link.out.size() == link.out_at) return true;
  const int n =
      send_some(link.slot, link.out.data() + link.out_at, static_cast<int>(link.out.size() - link.out_at));
  if (n < 0) return false;
  if (n > 0) {
    link.out_at += static_cast<std::size_t>(n);
    link.last_taken = now;
  }
  if (link.out_at == link.out.size()) {
    link.out.clear();
    link.out_at = 0;
  } else if (link.out_at >= kCompactAt && link.out_at * 2 >= link.out.size()) {
    link.out.erase(0, link.out_at);
    link.out_at = 0;
  }
  return true;
}

}  // namespace

void flush_connections(WorkerState& w) {
  const Clock::time_point now = Clock::now();
  const auto stall = std::chrono::milliseconds(w.timing.stall_ms);
  for (std::size_t i = 0; i < w.links.size();) {
    Connection& link = *w.links[i];
    if (!link.batch.empty() && !link.closing) {
      std::string batch;
      batch.swap(link.batch);
      if (link.browser) {  // one binary frame carries the batch
        const std::string frame = server_frame(kOpBinary, batch.data(), batch.size());
        queue_output(link, frame.data(), frame.size());
      } else if (link.out.empty()) {
        link.out.swap(batch);
        link.out_at = 0;
        link.last_taken = now;
      } else {
        queue_output(link, batch.data(), batch.size());
      }
    }
    const bool failed = !link.closing && !send_waiting(link, now);
    const bool stalled = link.out.size() > link.out_at && now - link.last_taken > stall;
    if (failed || stalled || link.closing) {
      close_connection(w, i);
      continue;
    }
    ++i;
  }
}

void close_connection(WorkerState& w, std::size_t index) {
  Connection& link = *w.links[index];
  link.batch.clear();
  if (link.browser) send_waiting(link, Clock::now());  // a close frame, when one waits
  // Its players depart before the next accept can hand its slot number on.
  if (link.players > 0) w.closed.push_back(link.slot);
  if (Connection** entry = slot_entry(w, link.slot)) *entry = nullptr;
  close_slot(link.slot);
  w.links[index] = std::move(w.links.back());
  w.links.pop_back();
}

void flush_host_pending(WorkerState& w, int host_slot) {
  NetSession& s = w.session;
  std::unique_lock<std::mutex> whole(s.host_send, std::try_to_lock);
  if (!whole.owns_lock()) return;  // the program is sending; it sends these first
  {
    SessionHold hold(s);
    for (PlayerRecord& player : s.local_players) {
      if (player.id != kIdPending || s.host_pending.size() >= kHostPendingBytes) continue;
      JoinRecord record;
      record.is_query = player.is_query;
      record.host_flag = player.host_flag;
      record.name = player.name;
      unsigned char wire[kMessageWireLimit];
      const int n = encode_message(encode_join(record), wire);
      if (s.host_pending.empty()) w.host_last_taken = Clock::now();
      s.host_pending.append(reinterpret_cast<const char*>(wire), static_cast<std::size_t>(n));
      player.id = kIdJoinSent;
    }
  }
  if (!s.host_pending.empty()) {
    const int n = send_some(host_slot, s.host_pending.data(), static_cast<int>(s.host_pending.size()));
    if (n > 0) {
      s.host_pending.erase(0, static_cast<std::size_t>(n));
      w.host_last_taken = Clock::now();
    }
    // A host that takes nothing for the stall time has stopped: the session ends.
    if (n < 0 || (!s.host_pending.empty() &&
                  Clock::now() - w.host_last_taken > std::chrono::milliseconds(w.timing.stall_ms))) {
      w.host_link_ended = true;
    }
  }
  w.host_pending = !s.host_pending.empty();
}

}  // namespace zbx::session_detail
