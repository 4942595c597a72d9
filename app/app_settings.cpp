#include "app/app_settings.h"

#include "runtime/zbx.h"

namespace zbx::app {

namespace {

RtString& launch_folder_value() {
  static RtString* folder = new RtString();  // read until the very end; never destroyed
  return *folder;
}

}  // namespace

void init_app_settings() {
  set_display_size(640, 480);
  set_debug_trace(0);
  RtString name("pyrolan");
  program_name().swap(name);
  current_dir(launch_folder_value());  // before start-up changes into the tool's folder
}

const RtString& launch_folder() { return launch_folder_value(); }

}  // namespace zbx::app
