#include <unistd.h>

#include <cerrno>

#include "runtime/platform/posix/socket_support.h"

namespace zbx::platform::detail {

int machine_host_name(char* out, int size) {
  if (::gethostname(out, static_cast<size_t>(size)) < 0) return -socket_error_from_errno(errno);
  out[size - 1] = '\0';  // a cut name need not end in a zero byte
  return 0;
}

}  // namespace zbx::platform::detail
