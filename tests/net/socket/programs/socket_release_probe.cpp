// Opens sockets under three start-ups of the socket layer, then runs the
// runtime's release: every socket must be closed and the layer stopped,
// whatever number of users it counted.
#include <cstdio>

#include "runtime/net/socket/socket_layer.h"
#include "runtime/program/runtime_lifecycle.h"

int main() {
  for (int i = 0; i < 3; ++i) zbx::socket_start();
  const int udp = zbx::udp_open(0);
  const int tcp = zbx::tcp_listen(0);
  std::printf("count %d udp %d tcp %d\n", zbx::socket_start_count(), udp, tcp);
  zbx::runtime_release();
  // A freed slot records no address.
  std::printf("count %d udp %s tcp %s\n", zbx::socket_start_count(),
              zbx::peer_address(udp).family == zbx::kFamilyNone ? "free" : "open",
              zbx::peer_address(tcp).family == zbx::kFamilyNone ? "free" : "open");
  std::fflush(stdout);
  return 0;
}
