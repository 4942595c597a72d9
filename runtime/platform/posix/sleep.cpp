// Sleeping (clock.h), on its own so that the web backend can replace it.
#include <time.h>

#include <cerrno>

#include "runtime/platform/clock.h"

namespace zbx::platform {

void sleep_ms(std::uint32_t ms) {
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace zbx::platform
