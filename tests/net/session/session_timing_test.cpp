// The session's time limits. The tests that prove a limit run it shortened,
// so these make sure of the rest: the limits in force when no test has
// shortened them are the ones the headers and guides promise, and a
// shortened set lasts for its scope alone.
#include <gtest/gtest.h>

#include "runtime/net/session/session_timing.h"

namespace zbx {
namespace {

TEST(SessionTiming, TheLimitsInForceAreThePromisedOnes) {
  const SessionTiming& t = session_timing();
  EXPECT_EQ(t.connect_ms, 5000);
  EXPECT_EQ(t.wait_step_ms, 20);
  EXPECT_EQ(t.wait_checks * t.wait_step_ms, 5000);  // the request and registration waits
  EXPECT_EQ(t.end_poll_ms, 50);
  EXPECT_EQ(t.idle_wait_ms, 10);
  EXPECT_EQ(t.stall_ms, 10000);
  EXPECT_EQ(t.join_ms, 10000);
  EXPECT_EQ(t.handshake_ms, 10000);
}

TEST(SessionTiming, AShortenedSetLastsForItsScope) {
  const SessionTiming before = session_timing();
  {
    ScopedSessionTiming quick;
    quick.timing().join_ms = 300;
    EXPECT_EQ(session_timing().join_ms, 300);
    {
      ScopedSessionTiming inner;
      inner.timing().stall_ms = 1;
      EXPECT_EQ(session_timing().join_ms, 300);  // the outer one's, still
    }
    EXPECT_EQ(session_timing().stall_ms, before.stall_ms);
    EXPECT_EQ(session_timing().join_ms, 300);
  }
  EXPECT_EQ(session_timing().join_ms, before.join_ms);
}

}  // namespace
}  // namespace zbx
