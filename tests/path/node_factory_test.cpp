/*
 * Checks a pool that hands out nodes from one block by a running count. take() gives the node at
 * index used(), and give_back() only lowers that count, so it does not matter which node the
 * caller has finished with.
 */
#include "runtime/path/node_factory.h"

#include <gtest/gtest.h>

namespace zbx {
namespace {

TEST(NodeFactory, HandsOutNodesInIndexOrder) {
  NodeFactory pool;
  pool.reserve(3);
  EXPECT_EQ(pool.capacity(), 3u);
  EXPECT_EQ(pool.used(), 0u);
  Node* a = pool.take();
  Node* b = pool.take();
  EXPECT_EQ(a, pool.first());
  EXPECT_EQ(b, pool.first() + 1);
  EXPECT_EQ(a->list, NodeList::none);
  EXPECT_EQ(pool.used(), 2u);
  EXPECT_EQ(pool.available(), 1u);
}

TEST(NodeFactory, RunsOutWithoutTakingMore) {
  NodeFactory pool;
  pool.reserve(1);
  EXPECT_NE(pool.take(), nullptr);
  EXPECT_EQ(pool.take(), nullptr);
  EXPECT_EQ(pool.used(), 1u);
}

TEST(NodeFactory, GivingBackOnlyCountsDownAndNeverBelowZero) {
  NodeFactory pool;
  pool.reserve(4);
  Node* first = pool.take();
  pool.take();
  pool.give_back(1);
  EXPECT_EQ(pool.used(), 1u);
  EXPECT_EQ(pool.take(), first + 1);  // the node at index used(), whichever was given back
  // Two nodes are in use here, so giving back ten must stop at 0 and not wrap the unsigned count.
  pool.give_back(10);
  EXPECT_EQ(pool.used(), 0u);
  EXPECT_EQ(pool.take(), first);
}

TEST(NodeFactory, ReserveZeroKeepsThePool) {
  NodeFactory pool;
  pool.reserve(2);
  const Node* block = pool.first();
  // One node in use makes a kept pool distinguishable from one that started over.
  pool.take();
  pool.reserve(0);
  EXPECT_EQ(pool.capacity(), 2u);
  EXPECT_EQ(pool.used(), 1u);
  EXPECT_EQ(pool.first(), block);
  pool.reserve(5);  // anything else starts over
  EXPECT_EQ(pool.capacity(), 5u);
  EXPECT_EQ(pool.used(), 0u);
}

TEST(NodeFactory, EmptyPoolGivesNothing) {
  NodeFactory pool;
  EXPECT_EQ(pool.capacity(), 0u);
  EXPECT_EQ(pool.take(), nullptr);
}

}  // namespace
}  // namespace zbx
