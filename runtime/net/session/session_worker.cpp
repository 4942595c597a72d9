#include "runtime/net/session/session_worker.h"

#include <chrono>
#include <memory>

#include "runtime/net/session/session_worker_state.h"
#include "runtime/net/socket/socket_table.h"
#include "runtime/platform/threads.h"

// Sections: the cycle -- the worker on a thread -- the worker in the waits.
// The sockets are in session_links.cpp, the relay in session_relay.cpp.

namespace zbx {

namespace {

using session_detail::Clock;
using session_detail::WorkerState;

// --- the cycle -----------------------------------------------------------------------------

// One cycle: false when the worker is to end.
bool cycle(WorkerState& w) {
  NetSession& s = w.session;
  int host_slot;
  int listen_slot;
  bool accepting;
  {
    SessionHold hold(s);
    if (s.stop_requested) return false;
    host_slot = s.host_slot;
    listen_slot = s.listen_slot;
    accepting = s.accepting;
    // A joined program's players' messages come on the host link (a host's
    // own come straight from the connections): held, the host sees a slow reader.
    w.host_held = !s.is_host && session_detail::local_queue_full(s);
  }
  // The wait: at most the idle time, over as soon as a socket has something.
  // In the program's waits the program's own wait is this cycle's.
  session_detail::wait_for_sockets(w, host_slot, accepting ? listen_slot : -1,
                                   w.in_waits ? 0 : w.timing.idle_wait_ms);
  if (host_slot >= 0) {
    session_detail::flush_host_pending(w, host_slot);
    session_detail::read_host_link(w, host_slot);
  }
  if (listen_slot >= 0) {
    if (accepting) session_detail::accept_connections(w, listen_slot);
    session_detail::read_connections(w);
  }
  session_detail::process_arrivals(w);  // what was read is relayed in this same cycle
  session_detail::flush_connections(w);
  session_detail::depart_closed(w);
  return !w.host_link_ended && host_slot >= 0;
}

std::unique_ptr<WorkerState> begin(NetSession& s, bool in_waits) {
  std::unique_ptr<WorkerState> w(new WorkerState(s));
  w->in_waits = in_waits;
  w->by_slot.assign(kSocketSlots, nullptr);
  w->by_id.assign(0x10000, nullptr);
  SessionHold hold(s);
  s.stop_requested = false;
  s.running = true;
  // A registration this worker did not see (none: a host starts empty) keeps its id.
  for (PlayerRecord& record : s.host_players) w->by_id[record.id] = &record;
  if (s.is_host && s.host_slot >= 0) w->own_address = local_address(s.host_slot);
  return w;
}

// Let the connections take what was queued for them, within the end's bound.
void drain(WorkerState& w) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(w.timing.end_flush_ms);
  for (;;) {
    session_detail::flush_connections(w);
    bool waiting = false;
    for (const auto& link : w.links) waiting = waiting || link->out.size() > link->out_at;
    if (!waiting || Clock::now() >= deadline) return;
    session_detail::wait_for_sockets(w, -1, -1, 10);
  }
}

void finish(WorkerState& w) {
  NetSession& s = w.session;
  drain(w);
  while (!w.links.empty()) session_detail::close_connection(w, w.links.size() - 1);
  w.closed.clear();
  bool by_itself;
  {
    SessionHold hold(s);
    by_itself = !s.stop_requested;
  }
  // Ended by the host's close: the worker closes the session's slots itself.
  // Asked to stop: session_end does that once the worker is gone.
  if (by_itself) session_close_slots(s);
  SessionHold hold(s);
  if (by_itself) session_reset_idle(s);
  s.running = false;
  s.stop_requested = true;
}

}  // namespace

// --- the worker on a thread ------------------------------------------------------------------

std::int32_t session_worker(void* argument) {
  std::unique_ptr<WorkerState> w = begin(*static_cast<NetSession*>(argument), false);
  while (cycle(*w)) {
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
  if (s.lock == nullptr || lock_held(&s.lock) || s.program_sending) return;
  in_turn = true;
  if (!cycle(*w)) {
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
  waits_worker = begin(session, true).release();
  platform::set_wait_task(&worker_turn, nullptr);
  return true;
}

}  // namespace zbx
