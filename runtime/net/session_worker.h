// The session worker: the one thread that reads, relays and does the
// bookkeeping of a hosted or joined session.
//
// Each cycle: send the joins of new local players; read the host link; on
// the host, accept one connection and read every connection; then, under the
// session's lock, deliver messages to local players, relay and answer as the
// host, take welcomes and replies. Socket sends happen with the lock
// released. A cycle that did nothing sleeps 10 ms. The worker ends when
// stop_requested is set, when the host link closes, or when the host sends a
// header announcing more than 1024 payload bytes.
#pragma once

#include <cstdint>

namespace zbx {

// The worker's routine; argument is the NetSession. Returns 0.
std::int32_t session_worker(void* argument);

}  // namespace zbx
