// Facts about the running process.
#pragma once

#include <cstdint>

namespace zbx::platform {

// The process identifier.
std::uint32_t process_id();

}  // namespace zbx::platform
