#include "runtime/platform/process_info.h"

#include <windows.h>

namespace zbx::platform {

std::uint32_t process_id() { return GetCurrentProcessId(); }

std::uint32_t tick_count_ms() { return GetTickCount(); }

void sleep_ms(std::uint32_t ms) { Sleep(ms); }

}  // namespace zbx::platform
