#include "runtime/files/rt_file.h"

#include "runtime/platform/native_file.h"

namespace zbx {

void RtFile::close() noexcept {
  platform::close_handle(handle);
  handle = nullptr;
  memory = nullptr;
  size = 0;
  position = 0;
}

}  // namespace zbx
