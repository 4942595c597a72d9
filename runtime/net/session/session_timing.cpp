/*
 * Holds the one SessionTiming the whole process shares, built on first call.
 */
#include "runtime/net/session/session_timing.h"

namespace zbx {

SessionTiming& session_timing() noexcept {
  static SessionTiming timing;
  return timing;
}

}  // namespace zbx
