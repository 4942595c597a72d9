// The session worker: the one thread that reads, relays and does the
// bookkeeping of a hosted or joined session.
//
// Each cycle: send the joins of new local players; read the host link; on
// the host, accept one connection and read every connection; then, under the
// session's lock, deliver messages to local players, relay and answer as the
// host, take welcomes and replies. Socket sends happen with the lock
// released. A cycle that did nothing sleeps 10 ms. The host also takes
// browsers: a connection that begins with an HTTP GET is a WebSocket whose
// binary frames carry the same stream (websocket_link.h). The worker ends when
// stop_requested is set, when the host link closes, or when the host sends a
// header announcing more than 1024 payload bytes.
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
