// Facts about the machine: its platform name, the system volume's serial
// number, the battery and the user-interface language.
#pragma once

#include <cstdint>
#include <string>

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

// The user-interface language: a Windows language identifier, or (id 0) the
// locale name the identifier has to be derived from.
struct SystemLanguage {
  std::uint32_t id = 0;        // win32: GetUserDefaultUILanguage
  std::string locale_name;     // posix: the first non-empty of LC_ALL, LC_MESSAGES, LANG
};
SystemLanguage user_interface_language();

}  // namespace zbx::platform
