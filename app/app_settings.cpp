#include "app/app_settings.h"

#include "runtime/zbx.h"

namespace zbx::app {

void init_app_settings() {
  RuntimeState& state = runtime_state();
  state.display_width = 640;
  state.display_height = 480;
  state.debug_trace = 0;
  RtString name("pyrolan");
  program_name().swap(name);
}

}  // namespace zbx::app
