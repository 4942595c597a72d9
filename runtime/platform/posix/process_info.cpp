/*
 * Answers the calling process's id, taken from getpid and made unsigned.
 */
#include "runtime/platform/process_info.h"

#include <unistd.h>

namespace zbx::platform {

std::uint32_t process_id() { return static_cast<std::uint32_t>(getpid()); }

}  // namespace zbx::platform
