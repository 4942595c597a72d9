// Calendar time of a count of seconds since 1970, in the caller's record: the
// C library's localtime and gmtime share one static record that another
// thread's call would overwrite.
#pragma once

#include <ctime>

namespace zbx::platform {

// The local calendar time of seconds; false when the system has none for it.
// win32: localtime_s (no time before 1970). posix: localtime_r.
bool local_calendar_time(std::time_t seconds, std::tm* out);

// The same in Coordinated Universal Time. win32: gmtime_s. posix: gmtime_r.
bool utc_calendar_time(std::time_t seconds, std::tm* out);

}  // namespace zbx::platform
