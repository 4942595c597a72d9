/*
 * Holds the one SessionTiming that all callers share by reference, built on the first call.
 */
#include "runtime/net/session_timing.h"

namespace zbx {

SessionTiming& session_timing() noexcept {
  static SessionTiming timing;
  return timing;
}

}  // namespace zbx
