// Facts about the machine: its platform name, the system volume's serial
// number and the battery (and, through user_language.h, the user's language).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform/user_language.h"

namespace zbx::platform {

// The platform's name as programs see it: "WIN32" or "LINUX".
const char* platform_name();

// The serial number of the system volume; 0 when there is none.
// win32: GetVolumeInformation of "C:\". posix: the low 32 bits of statvfs("/").f_fsid.
std::uint32_t volume_serial();

// The battery charge as the system reports it: 0 to 100, 255 for unknown;
// -1 when the query fails.
// win32: GetSystemPowerStatus. posix: the first /sys/class/power_supply/* of
// type "Battery" with its capacity; none: 255.
int battery_percent();

}  // namespace zbx::platform
