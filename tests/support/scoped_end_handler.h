// Stands in for the end of the run while a test provokes fatal errors: the
// end handler counts the ends requested and comes back, as runtime_end does
// when an end is already under way, so the failing operation goes on to its
// neutral value. The previous handler returns when the scope ends.
//
//   ScopedEndHandler end;
//   channel_read_byte(9);      // fatal: error 7
//   EXPECT_EQ(end.count(), 1);
#pragma once

#include "runtime/core/error_state.h"

namespace zbx::test {

class ScopedEndHandler {
 public:
  ScopedEndHandler() : previous_(set_end_handler(&record)) { ends() = 0; }
  ~ScopedEndHandler() { set_end_handler(previous_); }

  ScopedEndHandler(const ScopedEndHandler&) = delete;
  ScopedEndHandler& operator=(const ScopedEndHandler&) = delete;

  // Ends requested since this guard was made.
  int count() const { return ends(); }

 private:
  static int& ends() {
    static int n = 0;
    return n;
  }
  static void record() { ++ends(); }

  EndHandler previous_;
};

}  // namespace zbx::test
