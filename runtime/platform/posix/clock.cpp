/*
 * Reads the monotonic clock, which setting the system time does not move, as nanosecond counts and
 * as milliseconds.
 */
#include "runtime/platform/clock.h"

#include <time.h>

namespace zbx::platform {

bool performance_frequency(std::int64_t* counts_per_second) {
  struct timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return false;
  *counts_per_second = 1000000000;
  return true;
}

std::int64_t performance_counter() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::uint32_t tick_count_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The cast keeps the low 32 bits, so the count wraps to 0 about every 49.7 days.
  return static_cast<std::uint32_t>(static_cast<unsigned long long>(ts.tv_sec) * 1000u +
                                    static_cast<unsigned long long>(ts.tv_nsec) / 1000000u);
}

}  // namespace zbx::platform
