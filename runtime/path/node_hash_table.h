// NodeHashTable: the planner's closed set, chains of nodes in tiled buckets.
//
// With s = bits / 2 the bucket of cell (x, y) is (x mod 2^s) + (y mod 2^s) * 2^s,
// so each bucket covers one cell of a repeating 2^s x 2^s tiling of the grid.
// Chains are linked through Node::chain_next (and chain_prev), newest first.
// Membership is kept in Node::list, so inserting, unlinking and the test for
// a node already chained take constant time however long the chains grow.
//
//   NodeHashTable closed;
//   closed.set_bits(8);             // 256 buckets, 16 x 16 tiles
//   closed.insert(node);            // node->list == NodeList::closed
//   Node* n = closed.find(3, 4);    // the node of cell (3, 4), or null
//   closed.unlink_found();          // n is out again
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/path/node.h"
#include "runtime/path/node_factory.h"

namespace zbx {

class NodeHashTable {
 public:
  NodeHashTable();  // 1 empty bucket, bits 0
  virtual ~NodeHashTable() = default;
  NodeHashTable(const NodeHashTable&) = delete;
  NodeHashTable& operator=(const NodeHashTable&) = delete;

  // Below 25, bits is rounded down to an even number; larger values become
  // 24. The buckets are made anew, 2^bits of them, all empty (nodes chained
  // before are forgotten, not given back). Throws std::bad_alloc when the
  // memory cannot be had; the table then has 1 empty bucket.
  void set_bits(std::uint32_t bits);

  // Put node at the head of its bucket's chain and mark it closed, unless it
  // is chained already (then nothing changes). The node's list must be set:
  // NodeFactory::take() hands nodes out with NodeList::none.
  void insert(Node* node) noexcept;

  // The node of cell (x, y), or null; remembered for unlink_found().
  Node* find(std::int32_t x, std::int32_t y) noexcept;

  // Take the node last found out of its chain (list becomes none); nothing
  // happens when no node was found since the last change.
  void unlink_found() noexcept;

  // Take a chained node out of its chain (list becomes none).
  void unlink(Node* node) noexcept;

  // Give one node back to pool per chained node and empty every bucket. The
  // nodes count as the pool's again: take them anew before inserting them.
  void clear(NodeFactory& pool) noexcept;

  // The bucket count as a power of two.
  std::uint32_t bits() const noexcept { return bits_; }
  // The number of buckets, 2 to the power bits().
  std::uint32_t bucket_count() const noexcept { return std::uint32_t{1} << bits_; }
  std::uint32_t count() const noexcept { return count_; }  // nodes chained
  // The bucket that cell (x, y) belongs to.
  std::uint32_t bucket_of(std::int32_t x, std::int32_t y) const noexcept {
    std::uint32_t mask = (std::uint32_t{1} << side_bits_) - 1;
    return (static_cast<std::uint32_t>(x) & mask) + ((static_cast<std::uint32_t>(y) & mask) << side_bits_);
  }
  // The newest node of a bucket's chain, or null.
  Node* chain_head(std::uint32_t bucket) const noexcept { return buckets_[bucket]; }

 private:
  std::unique_ptr<Node*[]> buckets_;  // 2^bits_ chain heads
  std::uint32_t bits_ = 0;            // even, 0 to 24
  std::uint32_t side_bits_ = 0;       // bits_ / 2: a tile is 2^side_bits_ cells wide and high
  std::uint32_t count_ = 0;           // nodes in all chains
  Node* found_ = nullptr;             // the node find() returned last, while it is chained
};

}  // namespace zbx
