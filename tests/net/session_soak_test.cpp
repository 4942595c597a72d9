// A short soak of the session on the loopback; the full one (128 clients x
// 1000 messages) is bench/session_soak_bench.cpp.
#include <gtest/gtest.h>

#include "tests/net/session_test_support.h"
#include "tests/support/session_soak.h"

namespace zbx {
namespace {

using Session = test::Session;

TEST_F(Session, ManyClientsSendingAtOnceLoseDuplicateAndReorderNothing) {
  const int port = host();
  const test::SoakFigures figures = test::run_session_soak(port, 16, 200, 10, 60000);
  EXPECT_EQ(figures.problem, "");
  EXPECT_EQ(figures.expected, 16 * (180 + 20 * 15));  // per client 180 to one, 20 to the 15 others
  // Client 0 is this program's own player.
  EXPECT_EQ(figures.delivered, figures.expected);
  EXPECT_EQ(figures.out_of_order, 0);
  EXPECT_EQ(figures.foreign, 0);
  EXPECT_EQ(session_running(), 1);
}

}  // namespace
}  // namespace zbx
