// The socket layer's calls for a worker that must never wait on one peer:
// one wait on many slots, a send of what the system takes now, and
// small writes sent at once. All on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/net/socket/socket_layer.h"
#include "runtime/net/socket/socket_table.h"
#include "tests/net/socket/socket_test_support.h"
#include "tests/support/scoped_call.h"

namespace zbx {
namespace {

using platform::SocketCalls;
using test::LoopbackPeer;

using Clock = std::chrono::steady_clock;

// Link fills slots_ and peers_ in step, so the same index in both names the two ends of one
// connection. All pairs come from the single listener server_.
class SocketWait : public test::SocketLayer {
 protected:
  // count connections to the loopback: the layer's slots and the far ends.
  void Link(int count) {
    server_ = LoopbackPeer::listen();
    ASSERT_TRUE(server_.valid());
    for (int i = 0; i < count; ++i) {
      // Both places are added first because connect_pair fills them by reference; the slot stays
      // -1 if the connect never gets that far.
      slots_.push_back(-1);
      peers_.emplace_back();
      ASSERT_NO_FATAL_FAILURE(test::connect_pair(server_, slots_.back(), peers_.back()));
    }
  }
  LoopbackPeer server_;
  std::vector<LoopbackPeer> peers_;
  std::vector<int> slots_;
};

TEST_F(SocketWait, AWaitEndsWhenOneOfItsSlotsHasInputAndSaysWhichOne) {
  Link(3);
  std::vector<SlotWait> waits;
  // The first flag asks for writability; the other two are answers that wait_slots fills in.
  for (int slot : slots_) waits.push_back(SlotWait{slot, false, false, false});
  const auto start = Clock::now();
  EXPECT_EQ(wait_slots(waits.data(), 3, 50), 0);  // nothing yet: the whole time
  // Ten milliseconds less than the wait allows for coarse timers.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
  ASSERT_TRUE(peers_[1].send_all("x"));
  EXPECT_EQ(wait_slots(waits.data(), 3, 2000), 1);
  EXPECT_FALSE(waits[0].readable);
  EXPECT_TRUE(waits[1].readable);
  EXPECT_FALSE(waits[2].readable);
  peers_[2].close();  // an end is input too: the receive tells it
  // The result counts ready slots, not new events. The "x" on slot 1 was never received, so that
  // slot is still ready, and the close of peer 2 makes two.
  EXPECT_EQ(wait_slots(waits.data(), 3, 2000), 2);
  EXPECT_TRUE(waits[2].readable);
  char byte;
  EXPECT_EQ(receive_bytes(slots_[2], &byte, 1, 0), 0);
}

TEST_F(SocketWait, WritableIsReportedOnlyWhereAsked) {
  Link(2);
  SlotWait waits[2] = {SlotWait{slots_[0], true, false, false}, SlotWait{slots_[1], false, false, false}};
  // Both connections have room to send, but only the first entry asked, so the count is 1 and the
  // second entry's flag stays false.
  EXPECT_EQ(wait_slots(waits, 2, 1000), 1);
  EXPECT_TRUE(waits[0].writable);
  EXPECT_FALSE(waits[0].readable);
  EXPECT_FALSE(waits[1].writable);
}

TEST_F(SocketWait, AFreeOrOutOfRangeSlotIsReadyAtOnceAndTooManySlotsFail) {
  Link(1);
  SlotWait waits[3] = {SlotWait{slots_[0], false, false, false},
                       SlotWait{kSocketSlots - 1, false, false, false}, SlotWait{-5, false, false, false}};
  const auto start = Clock::now();
  // The free slot and the -5 count as readable, which ends the wait at once although slots_[0] has
  // nothing. The caller then goes on to a receive, which reports the -1.
  EXPECT_EQ(wait_slots(waits, 3, 2000), 2);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_FALSE(waits[0].readable);
  EXPECT_TRUE(waits[1].readable);
  EXPECT_TRUE(waits[2].readable);
  std::vector<SlotWait> many(static_cast<std::size_t>(platform::kSocketWaitLimit + 1));
  // One entry above the limit fails the whole call; the list is not cut to what fits.
  EXPECT_EQ(wait_slots(many.data(), static_cast<int>(many.size()), 0), -1);
  EXPECT_EQ(last_socket_error(), kSocketInvalidArgument);
}

// Platform calls return a failure as the negated code; wait_slots turns that into -1 and keeps the
// positive code as the last error.
int failing_wait(platform::SocketWait*, int, int) { return -kSocketNetworkDown; }

TEST_F(SocketWait, AFailingWaitGivesMinusOneWithTheSystemsCode) {
  Link(1);
  test::ScopedCall<SocketCalls, decltype(SocketCalls::wait_any)> fail(platform::socket_calls(),
                                                                      &SocketCalls::wait_any, &failing_wait);
  SlotWait wait{slots_[0], false, false, false};
  EXPECT_EQ(wait_slots(&wait, 1, 10), -1);
  EXPECT_EQ(last_socket_error(), kSocketNetworkDown);
}

TEST_F(SocketWait, SendSomeTakesWhatTheSystemTakesAndNeverWaits) {
  Link(1);
  const std::string block(64 * 1024, 'b');
  long long taken = 0;
  int sends = 0;
  const auto start = Clock::now();
  // The bound keeps the loop finite: 4096 sends of 65536 bytes would be 256 MiB.
  for (; sends < 4096; ++sends) {  // the peer reads nothing: the system fills up
    const int n = send_some(slots_[0], block.data(), static_cast<int>(block.size()));
    ASSERT_GE(n, 0) << last_socket_error();
    // Here 0 means that nothing could be taken now, not that the connection ended, as it would for
    // a receive.
    if (n == 0) break;
    // A send may take only part of the block, so the count has to come from n, not from the
    // block's size.
    taken += n;
  }
  EXPECT_LT(sends, 4096) << "the system never filled up";
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_GT(taken, 0);
  EXPECT_EQ(last_socket_error(), kSocketWouldBlock);
  EXPECT_EQ(peers_[0].receive_exactly(1000).size(), 1000u);  // what was taken arrives
  // An empty send gives 0 as well, so 0 signals a full system only when bytes were offered.
  EXPECT_EQ(send_some(slots_[0], block.data(), 0), 0);
  EXPECT_EQ(send_some(-1, block.data(), 1), -1);
  const int udp = udp_open(0);
  ASSERT_GE(udp, 0);
  EXPECT_EQ(send_some(udp, block.data(), 1), -1);  // TCP only
  close_slot(udp);
}

TEST_F(SocketWait, NoDelayIsSetOnAConnectionAndRefusedForNoSocket) {
  Link(1);
  EXPECT_EQ(set_no_delay(slots_[0]), 0);
  ASSERT_TRUE(peers_[0].send_all("after"));
  // The table's last slot is in range but free, while -1 is out of range; both are answered alike.
  EXPECT_EQ(set_no_delay(kSocketSlots - 1), -1);
  EXPECT_EQ(set_no_delay(-1), -1);
}

TEST_F(SocketWait, TheLocalAddressOfAConnectionIsItsOwnEnd) {
  Link(1);
  const NetAddress mine = local_address(slots_[0]);
  EXPECT_EQ(mine.family, kFamilyIPv4);
  EXPECT_EQ(mine.address[0], 127);
  EXPECT_NE(mine.port, 0);
  // local_address gives this end of the connection, while net_peer_port on the same slot would
  // give the server's port.
  EXPECT_NE(port_from_network(mine.port), server_.port());  // its own port, not the one it connected to
  EXPECT_EQ(local_address(kSocketSlots - 1).family, kFamilyNone);
}

}  // namespace
}  // namespace zbx
