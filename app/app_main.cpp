#include "app/app_settings.h"

namespace zbx::app {

int app_main() { return 0; }

}  // namespace zbx::app
