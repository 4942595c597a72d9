/*
 * Waits for sockets with poll, treating a single socket as an array of one.
 */
#include <poll.h>

#include <cerrno>

#include "runtime/platform/posix/socket_support.h"

namespace zbx::platform::detail {

int poll_sockets(pollfd* entries, int count, int timeout_ms) {
  int result;
  do {
    result = ::poll(entries, static_cast<nfds_t>(count), timeout_ms);
  } while (result < 0 && errno == EINTR);
  // A negative result here is never EINTR; errno still holds the cause.
  return result;
}

int poll_socket(pollfd& entry, int timeout_ms) { return poll_sockets(&entry, 1, timeout_ms); }

}  // namespace zbx::platform::detail
