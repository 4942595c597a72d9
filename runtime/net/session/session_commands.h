// The program's network session commands: host or join a session, create
// players, send and receive short texts, ask the host about the players.
//
// Nothing here raises a runtime error: failures answer 0, the empty text or
// "NO_DATA". Waits poll every 20 ms for at most 5 seconds.
//
//   session_host(0);                     // port 27910; this program relays
//   int me = player_create(RtString("ann"));   // 101
//   message_send(me, 0, RtString("hi all"));   // to every other player
//   RtString text;
//   message_receive(text, me);           // oldest message for ann, or empty
//   session_end();
#pragma once

#include "runtime/net/session/session_message.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// --- the session ---------------------------------------------------------------------

// End any session, then listen on port (below 1: 27910), connect to it over
// the loopback and start the worker: 1, or 0 when the layer, the listen or
// the connect fails.
int session_host(int port);

// End any session, then connect to host:port (port below 1: 27910) within
// 5 seconds, start the worker and check the link with a hello request: 1 or 0.
int session_join(const RtString& host, int port);

// Stop the worker (polling every 50 ms), close the session's slots, one
// socket_stop (always, also without a session), reset to idle. The player
// lists and queues stay until the next start or the runtime's end. A host
// first waits (at most 5 seconds) until its worker has read everything its
// players sent, so their last messages are relayed before the connections
// close.
void session_end();

// Release step: a leave for every registered local player, session_end, one
// more socket_stop, then session_destroy (network_session() is null again).
void session_shutdown();

// A host: wait (at most 5 seconds) until the worker has relayed everything the
// program's players sent so far; nothing for a client or a stopped session.
// session_end does this first; the runtime's end does it before its players'
// leaves, while they can still ask the host.
void session_relay_own_messages();

// 1 while the worker runs, else 0.
int session_running();

// Host: non-zero takes new connections and registrations, 0 leaves them
// waiting (joins then get no welcome).
void session_set_accepting(int flag);

// Host: let the pages of origin join through their browsers. origin is
// "scheme://host[:port]" exactly as a browser names a page's origin (for
// example "https://games.example" or "http://192.168.1.20:8000"; no path,
// no trailing "/"), or "*" for any page at all, which is unsafe: every web
// page the user opens could then join the session and read its messages.
// Without it a browser gets in only from a page of the same IP address or
// "localhost" as its session address; a request without Origin (not a
// browser) always does. Kept for the life of the process, for every later
// session: 1, or 0 when origin is of neither form.
int session_allow_origin(const RtString& origin);

// --- players and messages ------------------------------------------------------------------

// Register a player named name (cut to 127 characters): its id once the
// host's welcome comes, or 0 after 5 seconds without one.
int player_create(const RtString& name);

// A leave message for id (1 to 65279; other ids do nothing). The program's
// own record of the player stays.
void player_remove(int id);

// A text from local player from to player to (0: every other player): 1 when
// sent, 0 when not. A text of more than 1023 bytes is refused whole (0).
int message_send(int from, int to, const RtString& text);

// The oldest message queued for local player id into out, removed from the
// queue; out empty when the player is unknown or has none. Records the
// message's sender for last_sender. Returns out.
RtString& message_receive(RtString& out, int id);

// The sender of the message message_receive took last (0 before any).
int last_sender();

// The registered player's name into out; "NO_DATA" when the host does not
// know id, the name is empty or the request fails. Returns out.
RtString& player_name(RtString& out, int id);

// The number of registered non-query players; 0 when not running or the request fails.
int player_count();

// The id of the index-th registered non-query player (0-based, registration
// order); 0 when there is none or the request fails.
int player_id_at(int index);

// Host: the id of a player that left, removed from the list, the most recent
// first; 0 when there is none or this program does not host.
int departed_player();

// --- inside ---------------------------------------------------------------------------------

// Send a request (type 101 to 104) from this program's query player (made on
// first use) to the host and wait up to 5 seconds for the reply, which
// replaces message: true, or false when there is none.
bool session_request(SessionMessage& message);

}  // namespace zbx
