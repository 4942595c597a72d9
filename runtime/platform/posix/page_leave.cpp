// No page to leave.
#include "runtime/platform/page_leave.h"

namespace zbx::platform {

void on_page_left(void (*)()) {}

}  // namespace zbx::platform
