// The disk keeps every file: nothing to do.
#include "runtime/platform/saved_folders.h"

namespace zbx::platform {

bool folders_need_keeping() { return false; }

void keep_folders(const std::vector<std::string>&) {}

}  // namespace zbx::platform
