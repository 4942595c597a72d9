// The browser: Emscripten's poll answers at once, and a socket's WebSocket
// opens and receives only while the browser has control. So a wait polls,
// yields for up to 10 ms, and polls again until the time is up. Without
// Asyncify nothing can arrive during a wait: one poll answers, as before.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "runtime/platform/posix/socket_support.h"
#include "runtime/platform/web/browser_wait.h"

namespace zbx::platform::detail {

namespace {

double now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

int poll_now(pollfd* entries, int count) {
  int result;
  do {
    result = ::poll(entries, static_cast<nfds_t>(count), 0);
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

int poll_sockets(pollfd* entries, int count, int timeout_ms) {
  if (!browser_can_yield()) {
    if (timeout_ms != 0) warn_page_held();
    return poll_now(entries, count);
  }
  const double end = now_ms() + timeout_ms;
  for (;;) {
    int result = poll_now(entries, count);
    if (result != 0) return result;
    if (timeout_ms == 0) {  // a poll loop that never waits still lets data in
      browser_turn_if_due();
      return poll_now(entries, count);
    }
    double left = end - now_ms();
    if (timeout_ms > 0 && left <= 0) return 0;
    browser_wait(timeout_ms < 0 ? 10u : static_cast<std::uint32_t>(std::min(10.0, std::max(1.0, left))));
  }
}

int poll_socket(pollfd& entry, int timeout_ms) { return poll_sockets(&entry, 1, timeout_ms); }

}  // namespace zbx::platform::detail
