/*
 * Keeps a failed compile's status from reading as success to the caller.
 */
#include "app/exit_status.h"

namespace zbx::app {

int failed_compile_status(std::uint32_t code) {
  if (code % 256 == 0) return failure_status;
  return static_cast<int>(static_cast<std::int32_t>(code));
}

}  // namespace zbx::app
