// The session worker under the session's lock: delivery to local players,
// the host's relay, registrations, leaves, departures and answers, and what
// the host link brings this program (welcomes, replies).
#include <cstring>

#include "runtime/net/session/session_join.h"
#include "runtime/net/session/session_worker_state.h"

namespace zbx::session_detail {

namespace {

const char* payload_of(const WorkerState& w, const Arrival& a) { return w.payloads.data() + a.at; }

std::uint16_t payload_u16(const WorkerState& w, const Arrival& a) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(payload_of(w, a));
  const unsigned low = a.length > 0 ? p[0] : 0;
  const unsigned high = a.length > 1 ? p[1] : 0;
  return static_cast<std::uint16_t>(low | (high << 8));
}

PlayerRecord* host_record(WorkerState& w, std::uint16_t id) { return w.by_id[id]; }

// The first local player registered as id, or null.
PlayerRecord* local_record(NetSession& s, std::uint16_t id) {
  if (!is_player_id(id)) return nullptr;
  for (PlayerRecord& player : s.local_players) {
    if (player.id == id) return &player;
  }
  return nullptr;
}

bool queue_full(const PlayerRecord& player, std::size_t cost) {
  return player.messages.size() >= static_cast<std::size_t>(kPlayerQueueMessages) ||
         player.queued_bytes + cost > kPlayerQueueBytes;
}

// One message into a local player's queue. A full queue takes nothing
// more from a connection: that connection goes (the hosting program's own
// link only loses the message). From the host link, the message is kept and
// the link is not read again until the queue has room (WorkerState::host_held).
void push_local(WorkerState& w, PlayerRecord& player, const Arrival& a, std::uint16_t to) {
  const std::size_t cost = queued_cost(a.length);
  if (queue_full(player, cost) && a.origin >= 0) {
    Connection* from = connection_of(w, a.origin);
    if (from != nullptr && !from->own_link) from->closing = true;
    return;
  }
  QueuedMessage message;
  message.type = a.type;
  message.to = to;
  message.from = a.from;
  message.text.assign(payload_of(w, a), a.length);
  player.messages.push_back(std::move(message));
  player.queued_bytes += cost;
}

// The 7-byte header and payload onto a connection's batch of this cycle.
void send_on(WorkerState& w, int slot, std::uint8_t type, std::uint16_t to, std::uint16_t from,
             const char* payload, std::uint16_t length) {
  Connection* link = connection_of(w, slot);
  if (link == nullptr || link->closing) return;
  if (link->unsent() + kMessageHeaderSize + length > kConnectionOutputBytes) {
    link->closing = true;  // its peer does not keep up
    return;
  }
  char header[kMessageHeaderSize] = {static_cast<char>(type),        static_cast<char>(length & 0xFF),
                                     static_cast<char>(length >> 8), static_cast<char>(to & 0xFF),
                                     static_cast<char>(to >> 8),     static_cast<char>(from & 0xFF),
                                     static_cast<char>(from >> 8)};
  link->batch.append(header, kMessageHeaderSize);
  if (length > 0) link->batch.append(payload, length);
}

// Whether a message from a connection may enter: joins always (their sender is
// the connection itself); data, leaves and requests only in the name of a
// player registered on that very connection; nothing else.
bool admitted(WorkerState& w, const Arrival& a) {
  if (a.origin < 0) return true;  // the host link: this program's own host
  if (a.type == kMessageJoin) return true;
  const bool speaks = a.type == kMessageData || a.type == kMessageLeave ||
                      (a.type >= kRequestCount && a.type <= kRequestHello);
  if (!speaks) return false;
  const PlayerRecord* record = host_record(w, a.from);
  return record != nullptr && record->connection == a.origin;
}

// --- the host's relay --------------------------------------------------------------------------

// Data for a registered local player goes to the first such player's queue.
bool deliver_local(WorkerState& w, const Arrival& a) {
  if (a.type != kMessageData) return false;
  PlayerRecord* player = local_record(w.session, a.to);
  if (player == nullptr) return false;
  push_local(w, *player, a, a.to);
  return true;
}

void relay_data(WorkerState& w, const Arrival& a) {
  NetSession& s = w.session;
  if (a.to != kToEveryone) {
    const PlayerRecord* record = host_record(w, a.to);
    if (record != nullptr) send_on(w, record->connection, a.type, a.to, a.from, payload_of(w, a), a.length);
    return;  // unknown ids are dropped without notice
  }
  for (const PlayerRecord& record : s.host_players) {
    if (record.is_query || record.id == a.from || record.connection < 0) continue;
    // The hosting program's own players get theirs here, as direct
    // messages do: so a sender's broadcast cannot overtake its direct message.
    if (PlayerRecord* local = local_record(s, record.id)) {
      push_local(w, *local, a, record.id);
    } else {
      send_on(w, record.connection, a.type, record.id, a.from, payload_of(w, a), a.length);
    }
  }
}

// --- registrations, leaves and departures ------------------------------------------------------

// The id for a new registration: next_player_id, or past 65279 the lowest
// free id from 101 and on from there; 0 when every id is taken.
std::uint16_t allocate_id(WorkerState& w) {
  NetSession& s = w.session;
  int next = s.next_player_id;
  for (int tries = 0; tries <= kLastPlayerId - kFirstPlayerId; ++tries) {
    if (next < kFirstPlayerId || next > kLastPlayerId) next = kFirstPlayerId;
    const int id = next++;
    if (w.by_id[static_cast<std::size_t>(id)] == nullptr) {
      s.next_player_id = static_cast<std::uint16_t>(next);
      return static_cast<std::uint16_t>(id);
    }
  }
  return 0;
}

void register_join(WorkerState& w, const Arrival& a) {
  NetSession& s = w.session;
  Connection* link = connection_of(w, a.origin);
  // Not taking registrations, a connection gone or full: no welcome. The
  // hosting program's own link is not a peer's: its program makes what players it likes.
  if (!s.accepting || link == nullptr || link->closing) return;
  if (!link->own_link && link->players >= kPlayersPerConnection) return;
  const std::uint16_t id = allocate_id(w);
  if (id == 0) return;
  const JoinRecord join = decode_join(payload_of(w, a), a.length);
  PlayerRecord record;
  record.connection = a.origin;
  record.id = id;
  record.is_query = join.is_query;
  record.host_flag = 0;
  std::memcpy(record.name, join.name.data(), join.name.size());
  s.host_players.push_back(std::move(record));
  w.by_id[id] = &s.host_players.back();
  ++link->players;
  link->joined = true;
  send_on(w, a.origin, kMessageWelcome, id, kHostId, nullptr, 0);
}

// Remove the host's records that match (every one, in order), each id to departed.
template <class Match>
void depart(WorkerState& w, Match match) {
  NetSession& s = w.session;
  for (auto it = s.host_players.begin(); it != s.host_players.end();) {
    if (!match(*it)) {
      ++it;
      continue;
    }
    s.departed.push_back(it->id);
    if (w.by_id[it->id] == &*it) w.by_id[it->id] = nullptr;
    if (Connection* link = connection_of(w, it->connection)) --link->players;
    it = s.host_players.erase(it);
  }
}

void leave(WorkerState& w, const Arrival& a) {
  if (host_record(w, a.from) == nullptr) return;
  depart(w, [&](const PlayerRecord& record) { return record.id == a.from; });
}

// --- answers -------------------------------------------------------------------------------------

void reply(WorkerState& w, const Arrival& request, const void* payload, std::uint16_t length) {
  const PlayerRecord* asker = host_record(w, request.from);
  if (asker == nullptr || asker->connection < 0) return;  // nobody to answer
  send_on(w, asker->connection, request.type, request.from, kHostId, static_cast<const char*>(payload),
          length);
}

void reply_u16(WorkerState& w, const Arrival& request, std::uint16_t value) {
  const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  reply(w, request, bytes, 2);
}

std::uint16_t player_count(const NetSession& s) {
  std::uint16_t count = 0;
  for (const PlayerRecord& record : s.host_players) {
    if (!record.is_query && is_player_id(record.id)) ++count;
  }
  return count;
}

std::uint16_t player_at(const NetSession& s, int k) {
  for (const PlayerRecord& record : s.host_players) {
    if (record.is_query) continue;
    if (k-- == 0) return record.id;
  }
  return 0;
}

// A request to the host: false when the type is not one.
bool answer(WorkerState& w, const Arrival& a) {
  switch (a.type) {
    case kRequestCount: reply_u16(w, a, player_count(w.session)); return true;
    case kRequestIndex: reply_u16(w, a, player_at(w.session, payload_u16(w, a))); return true;
    case kRequestName: {
      const PlayerRecord* record = host_record(w, payload_u16(w, a));
      const char* name = record != nullptr && record->name[0] != '\0' ? record->name : "NO_DATA";
      reply(w, a, name, static_cast<std::uint16_t>(std::strlen(name)));
      return true;
    }
    case kRequestHello: reply_u16(w, a, 1); return true;
    default: return false;
  }
}

// The host's handling of one message: relay, register, remove, answer.
void host_handles(WorkerState& w, const Arrival& a) {
  if (a.type == kMessageData) {
    relay_data(w, a);
    return;
  }
  if (a.to != kHostId) return;
  if (a.type == kMessageJoin) {
    if (a.origin >= 0) register_join(w, a);
  } else if (a.type == kMessageLeave) {
    leave(w, a);
  } else {
    answer(w, a);
  }
}

// What the host sent this program: welcomes and replies.
void take_from_host(WorkerState& w, const Arrival& a) {
  NetSession& s = w.session;
  if (a.origin >= 0 || a.from != kHostId) return;  // only the host link speaks for the host
  if (a.type == kMessageWelcome) {
    if (!is_player_id(a.to)) return;
    for (PlayerRecord& player : s.local_players) {
      if (player.id != kIdJoinSent) continue;
      player.id = a.to;
      return;
    }
  } else if (a.type >= 100 && s.replies.size() < kRepliesLimit) {
    SessionMessage reply = bare_message(a.type, a.to, a.from);
    set_payload(reply, payload_of(w, a), a.length);
    s.replies.push_back(reply);
  }
}

void depart_closed_held(WorkerState& w) {
  for (int slot : w.closed) {
    depart(w, [slot](const PlayerRecord& record) { return record.connection == slot; });
  }
  w.closed.clear();
}

}  // namespace

bool local_queue_full(const NetSession& s) {
  for (const PlayerRecord& player : s.local_players) {
    if (queue_full(player, queued_cost(0))) return true;
  }
  return false;
}

void process_arrivals(WorkerState& w) {
  NetSession& s = w.session;
  SessionHold hold(s);
  // One pass in arrival order, so a sender's messages keep their order
  // whichever way each one takes (a local queue or a relay).
  for (const Arrival& a : w.arrived) {
    if (!admitted(w, a)) continue;
    if (deliver_local(w, a)) continue;
    if (a.origin >= 0) {
      if (s.is_host) host_handles(w, a);
    } else {
      take_from_host(w, a);
    }
  }
  // After the messages: what a connection sent before it closed still counts.
  depart_closed_held(w);
  w.arrived.clear();
  w.payloads.clear();
}

void depart_closed(WorkerState& w) {
  if (w.closed.empty()) return;
  SessionHold hold(w.session);
  depart_closed_held(w);
}

}  // namespace zbx::session_detail
