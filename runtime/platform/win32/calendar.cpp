/*
 * Converts time_t values to local or UTC calendar fields; the secure CRT functions' 0 becomes
 * true.
 */
#include "runtime/platform/calendar.h"

#include <time.h>

namespace zbx::platform {

bool local_calendar_time(std::time_t seconds, std::tm* out) { return localtime_s(out, &seconds) == 0; }

bool utc_calendar_time(std::time_t seconds, std::tm* out) { return gmtime_s(out, &seconds) == 0; }

}  // namespace zbx::platform
