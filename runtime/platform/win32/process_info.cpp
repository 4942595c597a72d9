/*
 * Returns the system's identifier of the running process.
 */
#include "runtime/platform/process_info.h"

#include <windows.h>

namespace zbx::platform {

std::uint32_t process_id() { return GetCurrentProcessId(); }

}  // namespace zbx::platform
