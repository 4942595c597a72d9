// SessionTiming: every time limit of the network session in one place, so a
// test can shorten them instead of waiting out the real ones.
//
// session_timing() is read when a session starts and while it runs; change
// it only while no session runs (a test's set-up), from the program's thread.
//
//   ScopedSessionTiming quick;           // in a test
//   quick.timing().join_ms = 300;        // silent connections go after 0.3 s
#pragma once

namespace zbx {

struct SessionTiming {
  int connect_ms = 5000;     // connect time-out of host and join
  int wait_checks = 250;     // request and registration waits: this many checks
  int wait_step_ms = 20;     //   this far apart (5 seconds)
  int end_poll_ms = 50;      // session_end polls the worker this often
  int idle_wait_ms = 10;     // longest wait of an idle worker cycle on its sockets
  int stall_ms = 10000;      // a connection that takes nothing of its output this long is closed
  int join_ms = 10000;       // a connection without a registered player this long after its accept is closed
  int handshake_ms = 10000;  // a browser's upgrade request must be whole this soon after the accept
  int end_relay_ms = 500;    // the end's wait for the host's own messages to be relayed
  int end_flush_ms = 600;    // the end's wait for the connections to take their output
  int end_send_ms = 250;     // the runtime end's leaves give up on a host that takes nothing this long
};

// The limits in use (the defaults above until a test changes them).
SessionTiming& session_timing() noexcept;

// A test's shortened limits, the previous ones back at the end of the scope.
class ScopedSessionTiming {
 public:
  ScopedSessionTiming() : saved_(session_timing()) {}
  ~ScopedSessionTiming() { session_timing() = saved_; }
  ScopedSessionTiming(const ScopedSessionTiming&) = delete;
  ScopedSessionTiming& operator=(const ScopedSessionTiming&) = delete;
  SessionTiming& timing() noexcept { return session_timing(); }  // the limits in force, to shorten

 private:
  SessionTiming saved_;
};

}  // namespace zbx
