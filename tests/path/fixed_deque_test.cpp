/*
 * Exercises a ring buffer of fixed capacity through insertion, erasure, moves and removal from the
 * back. The hand-worked cases come first; several check the slots where head() and tail() end up,
 * since those show which side of the ring was shifted. The last test runs random operations
 * against a std::deque and compares results and contents after every step. A deque has no room
 * until reset() gives it a capacity, so every test but the one for the unsized state calls that
 * first.
 */
#include "runtime/path/fixed_deque.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace zbx {
namespace {

std::vector<int> contents(const FixedDeque<int>& d) {
  std::vector<int> out;
  for (std::uint32_t i = 0; i < d.size(); ++i) out.push_back(d.at(i));
  return out;
}

TEST(FixedDeque, StartsEmptyWithoutRoom) {
  FixedDeque<int> d;
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(d.capacity(), 0u);
  EXPECT_FALSE(d.insert_at(0, 1));
  int out = 7;
  EXPECT_FALSE(d.pop_back(&out));
  EXPECT_EQ(out, 7);
}

TEST(FixedDeque, AppendsAtTheBackAndPrependsAtTheFront) {
  FixedDeque<int> d;
  d.reset(4);
  ASSERT_TRUE(d.insert_at(0, 1));  // into the empty ring: slot 0
  EXPECT_EQ(d.head(), 0u);
  EXPECT_EQ(d.tail(), 1u);
  ASSERT_TRUE(d.insert_at(1, 2));  // at size(): the back
  EXPECT_EQ(d.tail(), 2u);
  ASSERT_TRUE(d.insert_at(0, 3));  // at 0: head moves back one slot, round the end
  EXPECT_EQ(d.head(), 3u);
  EXPECT_EQ(contents(d), (std::vector<int>{3, 1, 2}));
}

TEST(FixedDeque, FullAndEmptyAreToldApartWhenHeadMeetsTail) {
  FixedDeque<int> d;
  d.reset(3);
  // Slots 0, 1 and 2 fill in turn and tail wraps from 2 to 0, where head already stands.
  for (int v : {1, 2, 3}) ASSERT_TRUE(d.insert_at(d.size(), v));
  EXPECT_EQ(d.head(), d.tail());
  EXPECT_TRUE(d.full());
  EXPECT_FALSE(d.empty());
  EXPECT_EQ(d.size(), 3u);
  EXPECT_FALSE(d.insert_at(1, 9));  // full: nothing changes
  EXPECT_EQ(contents(d), (std::vector<int>{1, 2, 3}));
  int out = 0;
  for (int expected : {3, 2, 1}) {
    ASSERT_TRUE(d.pop_back(&out));
    EXPECT_EQ(out, expected);
  }
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(d.head(), d.tail());
  EXPECT_FALSE(d.full());
}

TEST(FixedDeque, RefusesPositionsBeyondTheElements) {
  FixedDeque<int> d;
  d.reset(5);
  d.insert_at(0, 1);
  EXPECT_FALSE(d.insert_at(2, 9));
  // Position 1 equals size(), which insert_at() would accept as the back, but erase_at() and
  // move() need an existing element.
  EXPECT_FALSE(d.erase_at(1));
  EXPECT_FALSE(d.move(0, 1));
  EXPECT_EQ(contents(d), (std::vector<int>{1}));
}

TEST(FixedDeque, MiddleInsertionsMoveTheShorterSide) {
  FixedDeque<int> d;
  d.reset(8);
  for (int v : {1, 2, 3, 4, 5}) d.insert_at(d.size(), v);  // slots 0..4
  ASSERT_TRUE(d.insert_at(1, 9));  // one element in front, four behind: the front moves
  EXPECT_EQ(d.head(), 7u);
  EXPECT_EQ(d.tail(), 5u);
  ASSERT_TRUE(d.insert_at(5, 8));  // five in front, one behind: the back moves
  EXPECT_EQ(d.head(), 7u);
  EXPECT_EQ(d.tail(), 6u);
  EXPECT_EQ(contents(d), (std::vector<int>{1, 9, 2, 3, 4, 8, 5}));
  // One element lies in front of the 9 and five behind, so the 1 moves from slot 7 to slot 0 and
  // head wraps with it.
  ASSERT_TRUE(d.erase_at(1));  // the front closes the gap
  EXPECT_EQ(d.head(), 0u);
  ASSERT_TRUE(d.erase_at(4));  // the back closes the gap
  EXPECT_EQ(d.tail(), 5u);
  EXPECT_EQ(contents(d), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(FixedDeque, MoveShiftsOnlyTheElementsBetween) {
  FixedDeque<int> d;
  d.reset(6);
  for (int v : {1, 2, 3, 4, 5}) d.insert_at(d.size(), v);
  std::uint32_t head = d.head(), tail = d.tail();
  // The target counts in the sequence without the moved element: taking out the 1 leaves 2, 3, 4,
  // 5, and position 3 there is just before the 5.
  ASSERT_TRUE(d.move(0, 3));
  EXPECT_EQ(contents(d), (std::vector<int>{2, 3, 4, 1, 5}));
  ASSERT_TRUE(d.move(4, 1));
  EXPECT_EQ(contents(d), (std::vector<int>{2, 5, 3, 4, 1}));
  ASSERT_TRUE(d.move(2, 2));
  EXPECT_EQ(contents(d), (std::vector<int>{2, 5, 3, 4, 1}));
  EXPECT_EQ(d.head(), head);
  EXPECT_EQ(d.tail(), tail);
}

TEST(FixedDeque, ClearKeepsTheStorage) {
  FixedDeque<int> d;
  d.reset(4);
  d.insert_at(0, 1);
  // This puts head at slot 3, so the zero expected after clear() shows that head was really set
  // back.
  d.insert_at(0, 2);
  d.clear();
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(d.head(), 0u);
  EXPECT_EQ(d.tail(), 0u);
  EXPECT_EQ(d.capacity(), 4u);
  EXPECT_TRUE(d.insert_at(0, 3));
}

// Random insertions, erasures, moves and removals from the back, at every
// ring position and with wrapping runs, against a std::deque.
TEST(FixedDeque, RandomChangesMatchAPlainSequence) {
  std::mt19937 random(77);
  for (std::uint32_t capacity : {1u, 2u, 3u, 7u, 16u, 33u}) {
    FixedDeque<int> d;
    d.reset(capacity);
    std::deque<int> model;
    for (int step = 0; step < 4000; ++step) {
      std::uint32_t n = static_cast<std::uint32_t>(model.size());
      int what = std::uniform_int_distribution<int>(0, 9)(random);
      // The range goes one past the last legal insert position, so refusals are tested too: with n
      // = 3, insert_at() must refuse 4, and erase_at() must refuse 3 and 4.
      std::uint32_t i = std::uniform_int_distribution<std::uint32_t>(0, n + 1)(random);
      // Half of the steps insert and three in ten remove, so the ring tends to fill up and the
      // full case comes up often.
      if (what < 5) {
        bool ok = d.insert_at(i, step);
        ASSERT_EQ(ok, i <= n && n < capacity) << "insert at " << i << " of " << n;
        if (ok) model.insert(model.begin() + i, step);
      } else if (what < 7) {
        bool ok = d.erase_at(i);
        ASSERT_EQ(ok, i < n);
        if (ok) model.erase(model.begin() + i);
      } else if (what < 9) {
        std::uint32_t j = std::uniform_int_distribution<std::uint32_t>(0, n)(random);
        bool ok = d.move(i, j);
        ASSERT_EQ(ok, i < n && j < n);
        if (ok) {
          // Erasing first and inserting at j afterwards gives the same meaning of j as move().
          // Since j < n, begin() + j is still valid in the shortened model.
          int v = model[i];
          model.erase(model.begin() + i);
          model.insert(model.begin() + j, v);
        }
      } else {
        int out = -1;
        ASSERT_EQ(d.pop_back(&out), n > 0);
        if (n > 0) {
          ASSERT_EQ(out, model.back());
          model.pop_back();
        }
      }
      ASSERT_EQ(d.size(), model.size());
      ASSERT_EQ(d.empty(), model.empty());
      ASSERT_EQ(contents(d), std::vector<int>(model.begin(), model.end())) << "capacity " << capacity;
      if (!model.empty()) {
        ASSERT_EQ(d.back(), model.back());
      }
    }
  }
}

}  // namespace
}  // namespace zbx
