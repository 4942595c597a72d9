// Facts about the running process and a coarse clock.
#pragma once

#include <cstdint>

namespace zbx::platform {

// The process identifier.
std::uint32_t process_id();

// Milliseconds since an arbitrary point, wrapping at 2^32 (the system tick count).
std::uint32_t tick_count_ms();

// Sleep for ms milliseconds.
void sleep_ms(std::uint32_t ms);

}  // namespace zbx::platform
