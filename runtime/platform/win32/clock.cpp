/*
 * Reads the system's clocks and sleeps. A counter difference divided by the frequency gives
 * seconds; the millisecond tick is 32 bits and wraps after about 49.7 days.
 */
#include "runtime/platform/clock.h"

#include <windows.h>

namespace zbx::platform {

bool performance_frequency(std::int64_t* counts_per_second) {
  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency)) return false;
  *counts_per_second = frequency.QuadPart;
  return true;
}

std::int64_t performance_counter() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

std::uint32_t tick_count_ms() { return GetTickCount(); }

void sleep_ms(std::uint32_t ms) { Sleep(ms); }

}  // namespace zbx::platform
