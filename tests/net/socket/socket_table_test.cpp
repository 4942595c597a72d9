#include "runtime/net/socket/socket_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/net/socket/socket_layer.h"
#include "tests/net/socket/socket_test_support.h"

namespace zbx {
namespace {

using Slots = test::SocketLayer;

TEST_F(Slots, TakesTheLowestFreeSlot) {
  EXPECT_EQ(udp_open(0), 0);
  EXPECT_EQ(udp_open(0), 1);
  EXPECT_EQ(udp_open(0), 2);
  EXPECT_EQ(close_slot(1), 0);
  EXPECT_EQ(udp_open(0), 1);
}

TEST(SocketTable, AReservedSlotIsNotTakenAgainAndAReleasedOneIs) {
  clear_socket_table();
  const int first = take_slot();
  const int second = take_slot();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(release_slot_holding(first, 12345));  // it holds the reservation, not that handle
  EXPECT_TRUE(occupy_slot(first, 12345));
  EXPECT_FALSE(occupy_slot(first, 777));  // taken: a second socket cannot move in
  EXPECT_EQ(slot_handle(first), 12345);
  EXPECT_EQ(release_slot(first), 12345);
  EXPECT_EQ(release_slot(first), platform::kNoSocket);  // only one closer gets the handle
  EXPECT_EQ(take_slot(), 0);
  clear_socket_table();
}

// Two threads open and close sockets as fast as they can; every slot a thread
// gets must be one nobody else holds at that moment.
TEST_F(Slots, TwoThreadsNeverShareASlot) {
  std::atomic<int> holders[kSocketSlots];
  for (auto& holder : holders) holder = 0;
  std::atomic<int> shared{0};
  std::atomic<int> failed{0};
  auto churn = [&] {
    std::vector<int> mine;
    for (int round = 0; round < 300; ++round) {
      const int slot = udp_open(0);
      if (slot < 0) {
        ++failed;
        continue;
      }
      if (holders[slot].fetch_add(1) != 0) ++shared;
      mine.push_back(slot);
      if (mine.size() > 4) {  // keep a few open so the two threads interleave over many slots
        holders[mine.front()].fetch_sub(1);
        close_slot(mine.front());
        mine.erase(mine.begin());
      }
    }
    for (int slot : mine) {
      holders[slot].fetch_sub(1);
      close_slot(slot);
    }
  };
  std::thread worker(churn);
  churn();
  worker.join();
  EXPECT_EQ(shared.load(), 0);
  EXPECT_EQ(failed.load(), 0);
  for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(peer_address(slot).family, kFamilyNone) << slot;
}

}  // namespace
}  // namespace zbx
