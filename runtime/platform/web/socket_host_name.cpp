// A page has no host name or address of its own: Emscripten answers
// "emscripten", which its resolver turns into a made-up address. The loopback
// stands in, so the local address list is "127.0.0.1" and an empty host
// means this machine, where a WebSocket bridge would run.
#include <cstring>

#include "runtime/platform/posix/socket_support.h"

namespace zbx::platform::detail {

int machine_host_name(char* out, int size) {
  std::strncpy(out, "127.0.0.1", static_cast<std::size_t>(size));
  out[size - 1] = '\0';
  return 0;
}

}  // namespace zbx::platform::detail
