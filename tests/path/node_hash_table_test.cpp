/*
 * Checks the closed set, a hash table that chains nodes through their own chain_next pointers. The
 * bucket follows from the cell's position within a square tile, so cells a whole tile apart share
 * a chain, which the tests use to build collisions on purpose. find() remembers its hit for
 * unlink_found(), so the order of those calls matters. The nodes come from a pool, and clear()
 * gives back as many as were chained.
 */
#include "runtime/path/node_hash_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zbx {
namespace {

// Nodes for cells, taken from a pool as the planner takes them.
class ClosedSet : public ::testing::Test {
 protected:
  void SetUp() override { pool_.reserve(64); }
  // The result of take() is used without a null check, so a test must stay within the 64 nodes
  // reserved in SetUp().
  Node* node(std::int32_t x, std::int32_t y) {
    Node* n = pool_.take();
    n->x = x;
    n->y = y;
    return n;
  }
  std::vector<Node*> chain(const NodeHashTable& table, std::uint32_t bucket) {
    std::vector<Node*> out;
    for (Node* n = table.chain_head(bucket); n != nullptr; n = n->chain_next) out.push_back(n);
    return out;
  }
  NodeFactory pool_;
};

TEST_F(ClosedSet, StartsWithOneBucket) {
  NodeHashTable table;
  EXPECT_EQ(table.bits(), 0u);
  EXPECT_EQ(table.bucket_count(), 1u);
  EXPECT_EQ(table.find(0, 0), nullptr);
}

// The bits are shared equally between x and y, which is why odd numbers round down: 7 becomes 6,
// for tiles of 8 x 8.
TEST_F(ClosedSet, BitsRoundDownToEvenAndStopAt24) {
  const struct {
    std::uint32_t asked, bits;
  } cases[] = {{0, 0},   {1, 0},   {2, 2},   {7, 6},   {8, 8},  {9, 8},
               {23, 22}, {24, 24}, {25, 24}, {30, 24}, {99, 24}};
  for (const auto& c : cases) {
    NodeHashTable table;
    table.set_bits(c.asked);
    EXPECT_EQ(table.bits(), c.bits) << c.asked;
    EXPECT_EQ(table.bucket_count(), 1u << c.bits) << c.asked;
  }
}

TEST_F(ClosedSet, EightBitsTileTheGridInSixteenBySixteen) {
  NodeHashTable table;
  table.set_bits(8);
  EXPECT_EQ(table.bucket_of(0, 0), 0u);
  EXPECT_EQ(table.bucket_of(15, 0), 15u);
  EXPECT_EQ(table.bucket_of(16, 0), 0u);
  EXPECT_EQ(table.bucket_of(0, 1), 16u);
  // 17 mod 16 is 1, so the cell lies in the tile's second row and gets bucket 3 + 1 x 16 = 19.
  EXPECT_EQ(table.bucket_of(3, 17), 3u + 16u);
  EXPECT_EQ(table.bucket_of(15, 15), 255u);
  EXPECT_EQ(table.bucket_of(31, 31), 255u);
  table.set_bits(9);  // treated as 8
  EXPECT_EQ(table.bucket_of(16, 16), 0u);
}

TEST_F(ClosedSet, ChainsHoldTheNewestFirst) {
  NodeHashTable table;
  table.set_bits(2);  // 2 x 2 tiles: (0,0), (2,0) and (0,2) share bucket 0
  Node* a = node(0, 0);
  Node* b = node(2, 0);
  Node* c = node(0, 2);
  Node* other = node(1, 0);
  for (Node* n : {a, b, c, other}) table.insert(n);
  EXPECT_EQ(chain(table, 0), (std::vector<Node*>{c, b, a}));
  EXPECT_EQ(chain(table, 1), (std::vector<Node*>{other}));
  EXPECT_EQ(table.count(), 4u);
  EXPECT_EQ(a->list, NodeList::closed);
}

TEST_F(ClosedSet, InsertingAChainedNodeAgainChangesNothing) {
  NodeHashTable table;
  table.set_bits(2);
  Node* a = node(0, 0);
  Node* b = node(2, 2);
  table.insert(a);
  table.insert(b);
  // Here a is at the end of the chain behind b. Linking it in front again would make the two point
  // at each other, and a walk of the chain would not end.
  table.insert(a);
  EXPECT_EQ(chain(table, 0), (std::vector<Node*>{b, a}));
  EXPECT_EQ(table.count(), 2u);
}

TEST_F(ClosedSet, FindAndUnlinkFound) {
  NodeHashTable table;
  table.set_bits(2);
  Node* a = node(0, 0);
  Node* b = node(2, 0);
  Node* c = node(4, 0);
  for (Node* n : {a, b, c}) table.insert(n);
  EXPECT_EQ(table.find(2, 0), b);
  EXPECT_EQ(table.find(6, 0), nullptr);  // same bucket, no such cell
  // Looked up again because unlink_found() acts on the latest find(), and the one just before
  // missed.
  EXPECT_EQ(table.find(2, 0), b);
  table.unlink_found();  // from the middle of the chain
  EXPECT_EQ(b->list, NodeList::none);
  EXPECT_EQ(table.find(2, 0), nullptr);
  EXPECT_EQ(chain(table, 0), (std::vector<Node*>{c, a}));
  table.unlink_found();  // nothing found last: nothing happens
  EXPECT_EQ(table.count(), 2u);
  EXPECT_EQ(table.find(4, 0), c);
  table.unlink_found();  // the chain's head
  EXPECT_EQ(chain(table, 0), (std::vector<Node*>{a}));
  table.unlink(a);  // the last
  EXPECT_EQ(table.chain_head(0), nullptr);
  EXPECT_EQ(table.count(), 0u);
  table.insert(b);  // out again, so it goes back in
  EXPECT_EQ(table.find(2, 0), b);
}

TEST_F(ClosedSet, ClearGivesOneNodeBackPerChainedNode) {
  NodeHashTable table;
  table.set_bits(4);
  for (int i = 0; i < 10; ++i) table.insert(node(i, i % 3));
  node(9, 9);  // taken but never chained
  EXPECT_EQ(pool_.used(), 11u);
  // The count drops from 11 to 1. The pool keeps no record of which nodes came back, so the one
  // still counted is the node at index 0, not the one for (9,9).
  table.clear(pool_);
  EXPECT_EQ(pool_.used(), 1u);
  EXPECT_EQ(table.count(), 0u);
  for (std::uint32_t b = 0; b < table.bucket_count(); ++b) EXPECT_EQ(table.chain_head(b), nullptr);
  EXPECT_EQ(table.find(0, 0), nullptr);
}

TEST_F(ClosedSet, NewBitsForgetTheChains) {
  NodeHashTable table;
  table.set_bits(2);
  table.insert(node(1, 1));
  // Chains built for other tiles would be wrong: (1,1) belongs in bucket 3 with 2 bits and in
  // bucket 5 with 4.
  table.set_bits(4);
  EXPECT_EQ(table.count(), 0u);
  EXPECT_EQ(table.find(1, 1), nullptr);
}

}  // namespace
}  // namespace zbx
