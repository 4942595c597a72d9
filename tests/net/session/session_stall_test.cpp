// A client that stops reading while the host relays to it: the host closes
// it once it has taken nothing for the stall time (shortened here) or its
// output passes its bound, whichever comes first, and the others go on.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "runtime/net/session/session_timing.h"
#include "tests/net/session/session_test_support.h"
#include "tests/net/session/session_wire_client.h"

namespace zbx {
namespace {

using test::eventually;
using test::WireClient;
using Session = test::Session;

// Enough bytes to fill any loopback connection's buffers several times over.
constexpr int kMessages = 20000;
constexpr int kTextSize = 1000;

std::string numbered_text(int k) {
  std::string text = std::to_string(k) + ":";
  text.resize(kTextSize, 'x');
  return text;
}

TEST_F(Session, AClientThatStopsReadingIsClosedAndTheOthersGoOn) {
  ScopedSessionTiming quick;
  quick.timing().stall_ms = 1000;
  const int port = host();
  const int me = player_create(RtString("host"));
  ASSERT_NE(me, 0);
  WireClient stuck(port);
  ASSERT_NE(stuck.join("stuck"), 0);  // then reads nothing more
  WireClient good(port);
  ASSERT_NE(good.join("good"), 0);
  ASSERT_TRUE(eventually([] { return player_count() == 3; }));

  std::atomic<int> received{0};
  std::atomic<int> misplaced{0};
  std::thread reader([&] {
    SessionMessage m;
    for (int k = 0; k < kMessages && good.next_data(m, 30000); ++k) {
      if (std::string(m.payload, m.length) != numbered_text(k) || m.from != me) ++misplaced;
      ++received;
    }
  });
  int sent = 0;
  for (int k = 0; k < kMessages; ++k) sent += message_send(me, 0, RtString(numbered_text(k).c_str()));
  reader.join();

  EXPECT_EQ(sent, kMessages);
  EXPECT_EQ(received.load(), kMessages);  // nothing lost, in order, while the stuck one was given up
  EXPECT_EQ(misplaced.load(), 0);
  EXPECT_TRUE(eventually([] { return player_count() == 2; }, 20000));  // the stuck client's player departed
  EXPECT_EQ(session_running(), 1);
}

}  // namespace
}  // namespace zbx
