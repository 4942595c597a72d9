/*
 * Names the platform and reads drive C's serial number, 0 on failure, and the battery's charge.
 */
#include "runtime/platform/machine_info.h"

#include <windows.h>

namespace zbx::platform {

const char* platform_name() { return "WIN32"; }

std::uint32_t volume_serial() {
  DWORD serial = 0;
  if (!GetVolumeInformationA("C:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return 0;
  return serial;
}

int battery_percent() {
  SYSTEM_POWER_STATUS status;
  if (!GetSystemPowerStatus(&status)) return -1;
  // 255 means the charge is unknown; -1 is a failed query.
  return status.BatteryLifePercent;
}

}  // namespace zbx::platform
