/*
 * Waits on one descriptor, calling poll again after EINTR so that callers never see an interrupted
 * wait.
 */
#include <poll.h>

#include <cerrno>

#include "runtime/platform/posix/socket_support.h"

namespace zbx::platform::detail {

int poll_socket(pollfd& entry, int timeout_ms) {
  int result;
  do {
    result = ::poll(&entry, 1, timeout_ms);
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace zbx::platform::detail
