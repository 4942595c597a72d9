// NetSession: the process's one network session object and its player
// records (its start-up and release steps are in session_commands.cpp).
//
// One program hosts (listens and relays); every program, the host included,
// is a client of the host over host_slot. The worker (session_worker.h) does
// all receiving, relaying and bookkeeping; the program's operations
// (session_commands.h) queue work, send and wait for answers.
//
// lock guards every field, list and queue. host_send keeps each message
// whole on host_slot when the program's thread and the worker send at once;
// whoever needs both takes host_send first.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/core/checked_lock.h"
#include "runtime/net/session/session_message.h"

namespace zbx {

// A message in a player's queue: its memory grows with its payload, not
// with the largest payload a message may carry.
struct QueuedMessage {
  std::uint8_t type = 0;   // the message's type
  std::uint16_t to = 0;    // the player it is for
  std::uint16_t from = 0;  // the player who sent it
  std::string text;        // the payload
};

// One player of the session: its name, its connection and its messages.
struct PlayerRecord {
  std::int32_t connection = -1;        // host's record: the connection's slot; -1 in a program's own
  std::uint16_t id = kIdPending;       // 1..65279 registered, kIdPending, kIdJoinSent
  std::uint8_t is_query = 0;           // 1: hidden query player (no counts, indexes, broadcasts)
  std::uint8_t host_flag = 0;          // 1 when the creating program hosts (the host's record: 0)
  char name[kPlayerNameSize] = {};     // zero-terminated, at most 127 characters
  std::deque<QueuedMessage> messages;  // delivered to this player, oldest first
  std::size_t queued_bytes = 0;        // what messages cost, by queued_cost
};

// The port a session is hosted on when the program names none.
constexpr int kDefaultSessionPort = 27910;
constexpr int kSessionConnectionLimit = 128;  // connections a host holds

// --- bounds: what peers can make a host or a joined program hold ------------------------------
//
// Whatever its peers send, a session holds at most these; the connection that
// drives one past its bound is closed and its players depart (a joined
// program instead stops reading its host link while a player's queue is
// full, so that the host sees it as a slow reader). With 128 connections that
// is well under 64 MB + 1 MB for each connection.
//
// A player's queue (messages delivered, not yet taken by message_receive):
constexpr int kPlayerQueueMessages = 16384;
constexpr std::size_t kPlayerQueueBytes = 2u << 20;  // by queued_cost
// A connection's output not yet taken by its peer (and so at most this / 7 messages);
// one that takes nothing of it for SessionTiming::stall_ms is closed as well:
constexpr std::size_t kConnectionOutputBytes = 512u << 10;
// A connection's unread input: one WireReader (a native stream) or one
// browser link's frame buffer, each about 16 KB; every whole message is taken
// at each receive, so nothing else accumulates.
//
// Registration: at most kPlayersPerConnection players per connection
// (further joins get no welcome, as from a host that takes no
// registrations; the hosting program's own link is not bound), and
// connections without a registered player hold at most a quarter of the
// slots (the oldest of them makes room for a newer one).
constexpr int kPlayersPerConnection = 16;
constexpr int kUnjoinedConnectionLimit = kSessionConnectionLimit / 4;
// Replies waiting for a request of the program (a host that sends more gets them dropped):
constexpr std::size_t kRepliesLimit = 64;
// Output waiting to go to the host (joins the worker could not yet send):
constexpr std::size_t kHostPendingBytes = 64u << 10;

// The memory a queued message takes, as the bounds count it.
inline std::size_t queued_cost(std::size_t payload) noexcept { return sizeof(QueuedMessage) + payload; }

struct NetSession {
  std::uint16_t next_player_id = kFirstPlayerId;  // host: the next registration's id
  std::uint16_t query_player_id = 0;              // this program's query player; 0: none yet
  std::int32_t listen_slot = -1;                  // host's listening slot
  std::int32_t host_slot = -1;                    // this program's connection to the host
  std::list<PlayerRecord> local_players;          // created here, in creation order
  std::list<PlayerRecord> host_players;           // host: every registered player, in order
  bool is_host = false;                           // this program hosts the session
  bool stop_requested = true;                     // tells the worker to end
  bool running = false;                           // the worker runs
  bool accepting = true;                          // host takes connections and registrations
  CheckedLock* lock = nullptr;                    // guards the lists, queues and flags (SessionHold)
  std::deque<SessionMessage> replies;             // the host's answers to this program's requests
  std::vector<std::uint16_t> departed;            // host: ids that left; the newest at the back
  std::uint16_t last_sender = 0;                  // "from" of the message message_receive took last
  std::mutex host_send;                           // one whole message at a time on host_slot
  std::string host_pending;      // under host_send: what is left of the worker's joins to send
  bool program_sending = false;  // a send_to_host is under way (a worker in the waits waits for it)
};

// The process's session: null before session_create and after session_shutdown.
NetSession* network_session() noexcept;

// Start-up step: the idle session object with its lock (slots -1, ids from
// 101, not running, accepting). Does nothing when it exists already.
void session_create();

// Free the session object: the lock destroyed, every list and queue freed,
// network_session() null again. Nothing is sent or closed; session_shutdown
// (session_commands.h) ends the session first.
void session_destroy();

// Holds the session's lock for a scope (the lock must not be held already).
class SessionHold {
 public:
  // Takes the session's lock until the end of the scope.
  explicit SessionHold(NetSession& session) : session_(session) { lock_acquire(&session_.lock); }
  ~SessionHold() { lock_release(&session_.lock); }
  SessionHold(const SessionHold&) = delete;
  SessionHold& operator=(const SessionHold&) = delete;

 private:
  NetSession& session_;
};

// Send one whole message on host_slot (taking host_send), after whatever the
// worker left in host_pending: true when sent. Gives up (false) when the host
// takes nothing for quiet_ms (negative: SessionTiming::stall_ms).
bool send_to_host(NetSession& session, const SessionMessage& message, int quiet_ms = -1);

}  // namespace zbx

namespace zbx {

// --- shared by the commands and the worker -------------------------------------------------

// Close listen_slot and host_slot when open (each exactly once, whoever
// calls), set them to -1, then one socket_stop.
void session_close_slots(NetSession& session);

// The idle values after an end (caller holds the lock): stop_requested,
// not running, accepting, next_player_id 101, query_player_id 0.
void session_reset_idle(NetSession& session);

}  // namespace zbx
