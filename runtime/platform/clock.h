// The high-resolution clock. The tick count and sleeping are in process_info.h.
#pragma once

#include <cstdint>

namespace zbx::platform {

// Counts per second of the high-resolution counter; false when there is none.
// win32: QueryPerformanceFrequency. posix: CLOCK_MONOTONIC in nanoseconds (1e9).
bool performance_frequency(std::int64_t* counts_per_second);

// The high-resolution counter now, in the units of performance_frequency.
// win32: QueryPerformanceCounter. posix: clock_gettime(CLOCK_MONOTONIC).
std::int64_t performance_counter();

}  // namespace zbx::platform
