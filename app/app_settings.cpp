#include "app/app_settings.h"

#include "runtime/zbx.h"

namespace zbx::app {

void init_app_settings() {
  // (display size 640 x 480: console-mode commands)
  set_debug_trace(0);
  RtString name("pyrolan");
  program_name().swap(name);
}

}  // namespace zbx::app
