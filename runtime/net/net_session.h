// NetSession: the process's one network session object, its player records
// and its lifecycle steps.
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
#include <vector>

#include "runtime/net/checked_lock.h"
#include "runtime/net/session_message.h"

namespace zbx {

// One player of the session: its name, its connection and its messages.
struct PlayerRecord {
  std::int32_t connection = -1;         // host's record: the connection's slot; -1 in a program's own
  std::uint16_t id = kIdPending;        // 1..65279 registered, kIdPending, kIdJoinSent
  std::uint8_t is_query = 0;            // 1: hidden query player (no counts, indexes, broadcasts)
  std::uint8_t host_flag = 0;           // 1 when the creating program hosts (the host's record: 0)
  char name[kPlayerNameSize] = {};      // zero-terminated, at most 127 characters
  std::deque<SessionMessage> messages;  // delivered to this player, oldest first
};

// The port a session is hosted on when the program names none.
constexpr int kDefaultSessionPort = 27910;
constexpr int kSessionConnectMs = 5000;       // connect time-out of host and join
constexpr int kSessionWaitChecks = 250;       // request and registration waits: 250 checks
constexpr int kSessionWaitStepMs = 20;        //   20 ms apart (5 seconds)
constexpr int kSessionEndPollMs = 50;         // session_end polls the worker this often
constexpr int kSessionIdleSleepMs = 10;       // a worker cycle that did nothing sleeps this long
constexpr int kSessionConnectionLimit = 128;  // connections a host holds; more are closed at once

struct NetSession {
  std::uint16_t next_player_id = kFirstPlayerId;  // host: the next registration's id
  std::uint16_t query_player_id = 0;              // this program's query player; 0: none yet
  std::int32_t listen_slot = -1;                  // host's listening slot
  std::int32_t host_slot = -1;                    // this program's connection to the host
  std::list<PlayerRecord> local_players;          // created here, in creation order
  std::list<PlayerRecord> host_players;           // host: every registered player, in order
  // 1 while this program hosts the session
  int is_host = 0;
  int stop_requested = 1;  // tells the worker to end
  int running = 0;         // the worker runs
  int accepting = 1;       // host takes connections and registrations
  // guards the lists, queues and flags (SessionHold)
  CheckedLock* lock = nullptr;
  std::deque<SessionMessage> inbound;   // read by the worker in the current cycle
  std::deque<SessionMessage> replies;   // the host's answers to this program's requests
  std::vector<std::uint16_t> departed;  // host: ids that left; the newest at the back
  std::uint16_t last_sender = 0;        // "from" of the message message_receive took last
  std::mutex host_send;                 // one whole message at a time on host_slot
  bool program_sending = false;         // a send_to_host is under way (a worker in the waits waits for it)
};

// The process's session: null before session_create and after session_shutdown.
NetSession* network_session() noexcept;

// Start-up step: the idle session object with its lock (slots -1, ids from
// 101, not running, accepting). Does nothing when it exists already.
void session_create();

// Release step: a leave for every registered local player, session_end, one
// more socket_stop, the lock destroyed, every list and queue freed, the
// object gone (network_session() is null again).
void session_shutdown();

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

// Send one whole message on host_slot (taking host_send): true when sent.
bool send_to_host(NetSession& session, const SessionMessage& message);

}  // namespace zbx

namespace zbx {

// --- shared by the commands and the worker -------------------------------------------------

// Close listen_slot and host_slot when open (each exactly once, whoever
// calls), set them to -1, then one socket_stop.
void session_close_slots(NetSession& session);

// The idle values after an end (caller holds the lock): stop_requested 1,
// running 0, accepting 1, next_player_id 101, query_player_id 0.
void session_reset_idle(NetSession& session);

}  // namespace zbx
