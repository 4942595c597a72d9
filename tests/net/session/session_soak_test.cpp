// Soaks of the session on the loopback. The short one runs in every build;
// the full-size one (128 clients, the most a host holds) is disabled here and
// run by the ThreadSanitizer build's session_soak test (tests/CMakeLists.txt).
// The benchmark (bench/session_soak_bench.cpp) measures 128 x 1000.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/net/session/session_test_support.h"
#include "tests/support/session_soak.h"

namespace zbx {
namespace {

using Session = test::Session;

void print_figures(int clients, const test::SoakFigures& figures) {
  std::printf(
      "soak: %d clients, %lld messages sent, %lld of %lld deliveries in %.2f s (%.0f per second), "
      "delivery time p50 %.0f us, p99 %.0f us\n",
      clients, figures.sent, figures.delivered, figures.expected, figures.seconds, figures.per_second,
      figures.p50_us, figures.p99_us);
}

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

// Bounded in count (128 clients x kSoakMessages) and in time (the soak
// gives up after kSoakLimitMs, which fails the test).
constexpr int kSoakClients = 128;
constexpr int kSoakMessages = 300;
constexpr int kSoakLimitMs = 180000;

TEST_F(Session, DISABLED_OneHundredTwentyEightClientsLoseDuplicateAndReorderNothing) {
  const int port = host();
  const test::SoakFigures figures =
      test::run_session_soak(port, kSoakClients, kSoakMessages, 10, kSoakLimitMs);
  print_figures(kSoakClients, figures);
  EXPECT_EQ(figures.problem, "");
  // Per client nine in ten to one other, every tenth to the 127 others.
  EXPECT_EQ(figures.expected,
            kSoakClients * (kSoakMessages * 9 / 10 + kSoakMessages / 10 * (kSoakClients - 1)));
  EXPECT_EQ(figures.delivered, figures.expected);
  EXPECT_EQ(figures.out_of_order, 0);
  EXPECT_EQ(figures.foreign, 0);
  EXPECT_EQ(session_running(), 1);
}

}  // namespace
}  // namespace zbx
