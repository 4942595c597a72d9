/*
 * Converts times through the reentrant calls, which fill the caller's structure instead of a
 * shared static one.
 */
#include "runtime/platform/calendar.h"

#include <time.h>

namespace zbx::platform {

bool local_calendar_time(std::time_t seconds, std::tm* out) { return localtime_r(&seconds, out) != nullptr; }

bool utc_calendar_time(std::time_t seconds, std::tm* out) { return gmtime_r(&seconds, out) != nullptr; }

}  // namespace zbx::platform
