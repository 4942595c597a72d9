// The abortive close of a test's far end on posix: SO_LINGER on with time 0.
#include <sys/socket.h>

#include "tests/support/loopback_peer.h"

namespace zbx::test {

bool linger_for_reset(platform::SocketHandle socket) {
  linger value{};
  value.l_onoff = 1;
  value.l_linger = 0;
  return ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER, &value, sizeof value) == 0;
}

}  // namespace zbx::test
