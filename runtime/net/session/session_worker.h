// The session worker: the one thread that reads, relays and does the
// bookkeeping of a hosted or joined session.
//
// Each cycle: wait on every socket for at most the idle time (over as soon
// as one has input, or room for waiting output); send the joins of new local
// players; read the host link; on the host, accept and read the connections
// that have something; then, under the session's lock, deliver messages to
// local players, relay and answer as the host, take welcomes and replies;
// then hand each connection's output of the cycle to the system in one send,
// as far as it takes it. No peer can hold the worker: output waits in each
// connection's own queue, and the bounds and time limits of net_session.h and
// session_timing.h close a connection that does not keep up or never joins.
// The host also takes browsers: a connection that begins with an HTTP GET is
// a WebSocket whose binary frames carry the same stream (websocket_link.h).
// The worker ends when stop_requested is set, when the host link closes or
// stops taking the worker's output, or when the host sends a header
// announcing more than 1024 payload bytes. At its end the connections get
// SessionTiming::end_flush_ms to take what is queued for them.
#pragma once

#include <cstdint>

namespace zbx {

struct NetSession;

// The worker's routine; argument is the NetSession. Returns 0.
std::int32_t session_worker(void* argument);

// Without threads (a page): the same worker, one cycle at each of the
// runtime's waits (platform::set_wait_task) instead of on a thread of its
// own, until it ends as the thread would. false when such a worker runs already.
bool session_worker_in_waits(NetSession& session);

}  // namespace zbx
