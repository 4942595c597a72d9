#include "runtime/net/session_worker.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/timer.h"
#include "runtime/net/net_session.h"
#include "runtime/net/socket_layer.h"
#include "runtime/net/websocket_frame.h"
#include "runtime/net/websocket_handshake.h"
#include "runtime/net/websocket_link.h"
#include "runtime/net/wire_reader.h"
#include "runtime/platform/threads.h"

// Sections: the worker's own state -- reading -- browsers' connections --
// joins -- delivery, relay and answers (under the lock) -- the cycle -- the
// worker on a thread -- the worker in the waits.

namespace zbx {

namespace {

// --- the worker's own state ----------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// One connection the host accepted, with its reassembly buffer. Its first
// bytes tell what it carries: the session's stream, or a browser's
// WebSocket whose binary frames carry that stream.
struct Connection {
  int slot;
  WireReader reader;
  Clock::time_point accepted;
  StreamKind kind = StreamKind::kUndecided;
  std::string first_bytes;                 // while undecided: a prefix of "GET "
  std::unique_ptr<WebSocketLink> browser;  // kWebSocket: the link's state
  bool stalled = false;                    // took nothing of a send for kStalledSendMs
};

// A message to send once the lock is released.
struct Outgoing {
  int slot;
  SessionMessage message;
};

struct WorkerState {
  NetSession& session;
  WireReader host_reader;                          // the host link's stream
  std::vector<std::unique_ptr<Connection>> links;  // host: accepted connections, at most 128
  std::vector<SessionMessage> arrived;             // read this cycle, not yet checked
  std::vector<int> closed;                         // host: connections that closed this cycle
  std::vector<Outgoing> outgoing;                  // sends of this cycle
  bool host_link_ended = false;
  std::vector<unsigned char> received;  // one receive of a browser's connection
};

// A client that has taken nothing of a send for this long has stopped reading:
// it is closed at the next read, so that it cannot hold the whole session.
constexpr int kStalledSendMs = 10000;

Connection* connection_at(WorkerState& w, int slot) {
  for (auto& link : w.links) {
    if (link->slot == slot) return link.get();
  }
  return nullptr;
}

// Send to an accepted connection, within the stall bound.
void send_to(Connection& link, const void* bytes, std::size_t n) {
  if (!link.stalled && send_bytes_within(link.slot, bytes, static_cast<int>(n), kStalledSendMs) < 0) {
    link.stalled = true;
  }
}

// --- reading -------------------------------------------------------------------------------

enum class ReadResult { kNothing, kSome, kClosed };

// One receive into reader; kClosed when the peer closed (or reset) or the
// stream broke the protocol.
ReadResult receive_into(int slot, WireReader& reader) {
  if (reader.violated()) return ReadResult::kClosed;
  char* space = reader.space();
  const int n = receive_bytes(slot, space, reader.space_left(), 0);
  if (n == 0) return ReadResult::kClosed;
  if (n < 0) return ReadResult::kNothing;  // -2 nothing yet, -1 an error: try again next cycle
  reader.commit(n);
  return ReadResult::kSome;
}

// Every whole message of reader into arrived, with origin; false on a violation.
bool take_all(WireReader& reader, int origin, std::vector<SessionMessage>& arrived) {
  SessionMessage message;
  for (;;) {
    const WireReader::Take result = reader.take(message);
    if (result == WireReader::kIncomplete) return true;
    if (result == WireReader::kViolation) return false;
    message.origin = origin;
    arrived.push_back(message);
  }
}

// The host link until nothing more waits: true when anything came.
bool read_host_link(WorkerState& w, int host_slot) {
  bool any = false;
  for (;;) {
    const ReadResult result = receive_into(host_slot, w.host_reader);
    if (result == ReadResult::kClosed) {
      take_all(w.host_reader, -1, w.arrived);  // what came before the close still counts
      w.host_link_ended = true;
      return true;
    }
    if (result == ReadResult::kNothing) break;
    any = true;
    if (!take_all(w.host_reader, -1, w.arrived)) {  // the host broke the protocol: end
      w.host_link_ended = true;
      return true;
    }
  }
  return any;
}

// Host: accept at most one connection; beyond the limit it is closed at once,
// so the joining program fails fast instead of waiting.
bool accept_one(WorkerState& w, int listen_slot) {
  const int slot = tcp_accept(listen_slot, nullptr);
  if (slot < 0) return false;
  if (static_cast<int>(w.links.size()) >= kSessionConnectionLimit) {
    close_slot(slot);
    return true;
  }
  std::unique_ptr<Connection> link(
      new Connection{slot, WireReader(), Clock::now(), StreamKind::kUndecided, {}, {}});
  w.links.push_back(std::move(link));
  return true;
}

// --- browsers' connections -------------------------------------------------------------------

// Session bytes a browser's frames carried, through the connection's wire
// reader like a native stream: false on a violation. After each take less
// than one message stays, so every append finds room for more.
bool feed_reader(Connection& link, const std::string& data, std::vector<SessionMessage>& arrived) {
  std::size_t at = 0;
  while (at < data.size()) {
    const int taken = link.reader.append(data.data() + at, static_cast<int>(data.size() - at));
    if (taken <= 0) return false;
    at += static_cast<std::size_t>(taken);
    if (!take_all(link.reader, link.slot, arrived)) return false;
  }
  return true;
}

// Bytes for a browser's link: answers sent back, session bytes read; kClosed when the link ends.
ReadResult feed_browser(WorkerState& w, Connection& link, const void* bytes, int n) {
  link.browser->receive(bytes, n);
  const std::string answer = link.browser->take_outgoing();
  if (!answer.empty()) send_to(link, answer.data(), answer.size());
  if (!feed_reader(link, link.browser->take_data(), w.arrived)) {
    const std::string close = close_frame(1002);
    send_to(link, close.data(), close.size());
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
    return take_all(link.reader, link.slot, w.arrived) ? ReadResult::kSome : ReadResult::kClosed;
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
  if (n < 0) return ReadResult::kNothing;
  return feed_browser(w, link, w.received.data(), n);
}

// A browser that has not finished its upgrade request within the time bound
// (counted from the accept) is given up. A connection that has sent nothing
// yet is left alone: a native client may stay silent as long as it likes.
bool overdue(const Connection& link, Clock::time_point now) {
  const bool waiting = (link.kind == StreamKind::kUndecided && !link.first_bytes.empty()) ||
                       (link.browser && !link.browser->open());
  return waiting && now - link.accepted > std::chrono::milliseconds(kHandshakeTimeMs);
}

// One receive from a connection, every whole message taken: kClosed when it
// closed, broke the protocol or ran out of time.
ReadResult read_connection(WorkerState& w, Connection& link, Clock::time_point now) {
  ReadResult result;
  if (link.kind == StreamKind::kNative) {
    result = receive_into(link.slot, link.reader);
    if (!take_all(link.reader, link.slot, w.arrived)) result = ReadResult::kClosed;
  } else if (link.kind == StreamKind::kUndecided) {
    result = read_first_bytes(w, link);
  } else {
    result = read_browser(w, link);
  }
  if (result != ReadResult::kClosed && (overdue(link, now) || link.stalled)) result = ReadResult::kClosed;
  return result;
}

// Host: one receive from each connection, every whole message taken; closed
// and violating connections are closed and noted for their players to depart.
bool read_connections(WorkerState& w) {
  bool any = false;
  const Clock::time_point now = Clock::now();
  for (std::size_t i = 0; i < w.links.size();) {
    Connection& link = *w.links[i];
    const ReadResult result = read_connection(w, link, now);
    const bool keep = result != ReadResult::kClosed;
    if (result != ReadResult::kNothing) any = true;
    if (keep) {
      ++i;
      continue;
    }
    w.closed.push_back(link.slot);
    close_slot(link.slot);
    w.links[i] = std::move(w.links.back());  // the last connection takes the freed place
    w.links.pop_back();
  }
  return any;
}

// --- joins ---------------------------------------------------------------------------------

// The join record of a local player.
SessionMessage join_message(const PlayerRecord& player) {
  unsigned char payload[kJoinPayloadSize] = {};
  const std::int32_t connection = -1;
  const std::uint16_t id = kIdPending;
  for (int i = 0; i < 4; ++i)
    payload[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(connection) >> (8 * i));
  payload[4] = static_cast<unsigned char>(id & 0xFF);
  payload[5] = static_cast<unsigned char>(id >> 8);
  payload[6] = player.is_query;
  payload[7] = player.host_flag;
  std::memcpy(payload + 8, player.name, kPlayerNameSize - 1);
  SessionMessage message = bare_message(kMessageJoin, kHostId, kHostId);
  set_payload(message, payload, kJoinPayloadSize);
  return message;
}

// Send a join for every local player still pending. Only when host_send is
// free: the worker must never wait for the program's send, or a host that
// waits for this worker to read could wait forever.
bool send_joins(WorkerState& w) {
  NetSession& s = w.session;
  std::unique_lock<std::mutex> whole(s.host_send, std::try_to_lock);
  if (!whole.owns_lock()) return false;
  std::vector<SessionMessage> joins;
  int slot;
  {
    SessionHold hold(s);
    slot = s.host_slot;
    if (slot < 0) return false;
    for (PlayerRecord& player : s.local_players) {
      if (player.id != kIdPending) continue;
      joins.push_back(join_message(player));
      player.id = kIdJoinSent;
    }
  }
  unsigned char wire[kMessageWireLimit];
  for (const SessionMessage& join : joins) send_bytes(slot, wire, encode_message(join, wire), nullptr);
  return !joins.empty();
}

// --- delivery, relay and answers (the lock is held) ----------------------------------------

PlayerRecord* host_record(NetSession& s, std::uint16_t id) {
  for (PlayerRecord& record : s.host_players) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

// Whether a message from a connection may enter: joins always (their sender is
// the connection itself); data, leaves and requests only in the name of a
// player registered on that very connection; nothing else.
bool admitted(NetSession& s, const SessionMessage& m) {
  if (m.origin < 0) return true;  // the host link: this program's own host
  if (m.type == kMessageJoin) return true;
  const bool speaks = m.type == kMessageData || m.type == kMessageLeave ||
                      (m.type >= kRequestCount && m.type <= kRequestHello);
  if (!speaks) return false;
  const PlayerRecord* record = host_record(s, m.from);
  return record != nullptr && record->connection == m.origin;
}

// Host: every player of a closed connection departs.
void depart_connection(NetSession& s, int slot) {
  for (auto it = s.host_players.begin(); it != s.host_players.end();) {
    if (it->connection != slot) {
      ++it;
      continue;
    }
    s.departed.push_back(it->id);
    it = s.host_players.erase(it);
  }
}

// The first local player registered as id, or null.
PlayerRecord* local_record(NetSession& s, std::uint16_t id) {
  if (!is_player_id(id)) return nullptr;
  for (PlayerRecord& player : s.local_players) {
    if (player.id == id) return &player;
  }
  return nullptr;
}

// Data for a registered local player goes to the first such player's queue.
bool deliver_local(NetSession& s, const SessionMessage& m) {
  if (m.type != kMessageData) return false;
  PlayerRecord* player = local_record(s, m.to);
  if (player == nullptr) return false;
  player->messages.push_back(m);
  return true;
}

void reply(WorkerState& w, const SessionMessage& request, SessionMessage answer) {
  const PlayerRecord* asker = host_record(w.session, request.from);
  if (asker == nullptr || asker->connection < 0) return;  // nobody to answer
  answer.type = request.type;
  answer.to = request.from;
  answer.from = kHostId;
  w.outgoing.push_back(Outgoing{asker->connection, answer});
}

bool connection_open(const WorkerState& w, int slot) {
  for (const auto& link : w.links) {
    if (link->slot == slot) return true;
  }
  return false;
}

void register_join(WorkerState& w, const SessionMessage& m) {
  NetSession& s = w.session;
  // A full id range or a connection gone this cycle gets no welcome.
  if (!s.accepting || !is_player_id(s.next_player_id) || !connection_open(w, m.origin)) return;
  PlayerRecord record;
  record.connection = m.origin;
  record.id = s.next_player_id++;
  record.is_query = m.payload[6] != 0 ? 1 : 0;
  record.host_flag = 0;
  std::memcpy(record.name, m.payload + 8, kPlayerNameSize - 1);
  record.name[kPlayerNameSize - 1] = '\0';
  const std::uint16_t id = record.id;
  s.host_players.push_back(std::move(record));
  w.outgoing.push_back(Outgoing{m.origin, bare_message(kMessageWelcome, id, kHostId)});
}

// The host's handling of one message: relay, register, remove, answer; false when it stays in inbound.
bool host_handles(WorkerState& w, const SessionMessage& m) {
  NetSession& s = w.session;
  if (m.type == kMessageData) {
    if (m.to == kToEveryone) {
      for (const PlayerRecord& record : s.host_players) {
        if (record.is_query || record.id == m.from || record.connection < 0) continue;
        SessionMessage copy = m;
        copy.to = record.id;
        // The hosting program's own players get theirs here, as direct
        // messages do: through its own link the worker would wait on a
        // full socket that only it reads, and a sender's broadcast could
        // overtake its direct message.
        if (PlayerRecord* local = local_record(s, record.id)) {
          local->messages.push_back(copy);
        } else {
          w.outgoing.push_back(Outgoing{record.connection, copy});
        }
      }
    } else if (const PlayerRecord* record = host_record(s, m.to)) {
      if (record->connection >= 0) w.outgoing.push_back(Outgoing{record->connection, m});
    }
    return true;  // unknown ids are dropped without notice
  }
  if (m.to != kHostId) return false;
  SessionMessage answer;
  switch (m.type) {
    case kMessageJoin:
      if (m.origin >= 0) register_join(w, m);
      return true;
    case kMessageLeave:
      for (auto it = s.host_players.begin(); it != s.host_players.end();) {
        if (it->id != m.from) {
          ++it;
          continue;
        }
        s.departed.push_back(it->id);
        it = s.host_players.erase(it);
      }
      return true;
    case kRequestCount: {
      std::uint16_t count = 0;
      for (const PlayerRecord& record : s.host_players) {
        if (!record.is_query && is_player_id(record.id)) ++count;
      }
      set_payload_u16(answer, count);
      break;
    }
    case kRequestIndex: {
      int k = payload_u16(m, 0);
      std::uint16_t id = 0;
      for (const PlayerRecord& record : s.host_players) {
        if (record.is_query) continue;
        if (k-- == 0) {
          id = record.id;
          break;
        }
      }
      set_payload_u16(answer, id);
      break;
    }
    case kRequestName: {
      const PlayerRecord* record = host_record(s, payload_u16(m, 0));
      const char* name = record != nullptr && record->name[0] != '\0' ? record->name : "NO_DATA";
      set_payload(answer, name, static_cast<int>(std::strlen(name)));
      break;
    }
    case kRequestHello: set_payload_u16(answer, 1); break;
    default: return false;
  }
  reply(w, m, answer);
  return true;
}

// What the host sent this program: welcomes and replies.
void take_from_host(NetSession& s, const SessionMessage& m) {
  if (m.origin >= 0 || m.from != kHostId) return;  // only the host link speaks for the host
  if (m.type == kMessageWelcome) {
    if (!is_player_id(m.to)) return;
    for (PlayerRecord& player : s.local_players) {
      if (player.id != kIdJoinSent) continue;
      player.id = m.to;
      return;
    }
  } else if (m.type >= 100) {
    s.replies.push_back(m);
  }
}

// Delivery, relay and answers for everything of this cycle.
bool process(WorkerState& w) {
  NetSession& s = w.session;
  const bool any = !w.arrived.empty() || !w.closed.empty();
  SessionHold hold(s);
  for (const SessionMessage& m : w.arrived) {  // checked before the closed connections depart
    if (admitted(s, m)) s.inbound.push_back(m);
  }
  for (int slot : w.closed) depart_connection(s, slot);
  // One pass in arrival order, so a sender's messages keep their order
  // whichever way each one takes (a local queue or a relay).
  for (auto it = s.inbound.begin(); it != s.inbound.end();) {
    const bool handled = deliver_local(s, *it) || (s.is_host && host_handles(w, *it));
    it = handled ? s.inbound.erase(it) : it + 1;
  }
  for (const SessionMessage& m : s.inbound) take_from_host(s, m);
  s.inbound.clear();
  return any;
}

// --- the cycle -----------------------------------------------------------------------------

// Whether the connection on slot is a browser's (its messages go in frames).
// The cycle's sends, gathered per connection in order, one send_bytes for
// each connection: a busy relay makes a few large sends instead of one
// system call per message.
bool send_outgoing(WorkerState& w) {
  if (w.outgoing.empty()) return false;
  std::vector<std::pair<int, std::vector<unsigned char>>> batches;
  unsigned char wire[kMessageWireLimit];
  for (const Outgoing& out : w.outgoing) {
    std::vector<unsigned char>* batch = nullptr;
    for (auto& entry : batches) {
      if (entry.first == out.slot) batch = &entry.second;
    }
    if (batch == nullptr) {
      batches.emplace_back(out.slot, std::vector<unsigned char>());
      batch = &batches.back().second;
    }
    const int n = encode_message(out.message, wire);
    batch->insert(batch->end(), wire, wire + n);
  }
  for (const auto& entry : batches) {
    const std::vector<unsigned char>& bytes = entry.second;
    Connection* link = connection_at(w, entry.first);
    if (link == nullptr) {
      send_bytes(entry.first, bytes.data(), static_cast<int>(bytes.size()), nullptr);
    } else if (link->browser) {  // one binary frame carries the batch
      const std::string frame = server_frame(kOpBinary, bytes.data(), bytes.size());
      send_to(*link, frame.data(), frame.size());
    } else {
      send_to(*link, bytes.data(), bytes.size());
    }
  }
  w.outgoing.clear();
  return true;
}

// One cycle: false when the worker is to end; busy tells whether it did anything.
bool cycle(WorkerState& w, bool& busy) {
  NetSession& s = w.session;
  int host_slot;
  int listen_slot;
  bool accepting;
  {
    SessionHold hold(s);
    if (s.stop_requested) return false;
    host_slot = s.host_slot;
    listen_slot = s.listen_slot;
    accepting = s.accepting != 0;
  }
  busy = send_joins(w);
  w.arrived.clear();
  w.closed.clear();
  if (host_slot >= 0) busy |= read_host_link(w, host_slot);
  if (listen_slot >= 0) {
    if (accepting) busy |= accept_one(w, listen_slot);
    busy |= read_connections(w);
  }
  busy |= process(w);
  busy |= send_outgoing(w);
  return !w.host_link_ended && host_slot >= 0;
}

std::unique_ptr<WorkerState> begin(NetSession& s) {
  {
    SessionHold hold(s);
    s.stop_requested = 0;
    s.running = 1;
  }
  return std::unique_ptr<WorkerState>(new WorkerState{s, WireReader(), {}, {}, {}, {}, false, {}});
}

void finish(WorkerState& w) {
  NetSession& s = w.session;
  for (const auto& link : w.links) close_slot(link->slot);
  bool by_itself;
  {
    SessionHold hold(s);
    by_itself = s.stop_requested == 0;
  }
  // Ended by the host's close: the worker closes the session's slots itself.
  // Asked to stop: session_end does that once the worker is gone.
  if (by_itself) session_close_slots(s);
  SessionHold hold(s);
  if (by_itself) session_reset_idle(s);
  s.running = 0;
  s.stop_requested = 1;
}

}  // namespace

// --- the worker on a thread ------------------------------------------------------------------

std::int32_t session_worker(void* argument) {
  std::unique_ptr<WorkerState> w = begin(*static_cast<NetSession*>(argument));
  for (;;) {
    bool busy = false;
    if (!cycle(*w, busy)) break;
    if (!busy) sleep_ms(kSessionIdleSleepMs);
  }
  finish(*w);
  return 0;
}

// --- the worker in the waits -----------------------------------------------------------------

namespace {

WorkerState* waits_worker = nullptr;  // the worker the waits run; null when none
bool in_turn = false;                 // a turn is running: a wait inside it runs none

// One cycle, from one of the runtime's waits. Not while the program is
// inside the session's lock or writing a message on host_slot: a cycle
// would take the lock again or write into the middle of that message.
void worker_turn(void*) {
  WorkerState* w = waits_worker;
  if (w == nullptr || in_turn) return;
  NetSession& s = w->session;
  if (s.lock == nullptr || s.lock->owner.load(std::memory_order_relaxed) != 0 || s.program_sending) return;
  in_turn = true;
  bool busy = false;
  if (!cycle(*w, busy)) {
    waits_worker = nullptr;
    platform::set_wait_task(nullptr, nullptr);
    finish(*w);
    delete w;
  }
  in_turn = false;
}

}  // namespace

bool session_worker_in_waits(NetSession& session) {
  if (waits_worker != nullptr) return false;  // one session, one worker
  waits_worker = begin(session).release();
  platform::set_wait_task(&worker_turn, nullptr);
  return true;
}

}  // namespace zbx
