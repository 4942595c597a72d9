// The clocks: the high-resolution counter and the millisecond tick count,
// and sleeping.
#pragma once

#include <cstdint>

namespace zbx::platform {

// Counts per second of the high-resolution counter; false when there is none.
// win32: QueryPerformanceFrequency. posix: CLOCK_MONOTONIC in nanoseconds (1e9).
bool performance_frequency(std::int64_t* counts_per_second);

// The high-resolution counter now, in the units of performance_frequency.
// win32: QueryPerformanceCounter. posix: clock_gettime(CLOCK_MONOTONIC).
std::int64_t performance_counter();

// Milliseconds since an arbitrary point, wrapping at 2^32 (the system tick count).
std::uint32_t tick_count_ms();

// Sleep for ms milliseconds.
void sleep_ms(std::uint32_t ms);

}  // namespace zbx::platform
