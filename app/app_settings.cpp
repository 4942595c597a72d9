#include "app/app_settings.h"

#include "runtime/zbx.h"

namespace zbx::app {

void init_app_settings() {
  set_display_size(640, 480);
  set_debug_trace(0);
  RtString name("pyrolan");
  program_name().swap(name);
}

}  // namespace zbx::app
