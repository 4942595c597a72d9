// The abortive close of a test's far end on Windows: SO_LINGER on with time 0.
#include <winsock2.h>

#include "tests/support/loopback_peer.h"

namespace zbx::test {

bool linger_for_reset(platform::SocketHandle socket) {
  linger value{};
  value.l_onoff = 1;
  value.l_linger = 0;
  return ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_LINGER,
                      reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

}  // namespace zbx::test
