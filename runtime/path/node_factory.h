// NodeFactory: the planner's pool of nodes.
//
// All nodes of one problem are made at once by reserve(); taking and giving
// back only move a counter, so a search never allocates. Nodes are
// interchangeable: giving nodes back returns no particular node.
//
//   NodeFactory pool;
//   pool.reserve(100);           // 100 nodes, none used
//   Node* n = pool.take();       // the node at index 0; used() == 1
//   pool.give_back(1);           // used() == 0
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/path/node.h"

namespace zbx {

class NodeFactory {
 public:
  NodeFactory() = default;
  virtual ~NodeFactory() = default;
  NodeFactory(const NodeFactory&) = delete;
  NodeFactory& operator=(const NodeFactory&) = delete;

  // With count 0 nothing changes. Otherwise every current node is freed and
  // count new ones are made: capacity() == count, used() == 0. Throws
  // std::bad_alloc when the memory cannot be had (the pool is then empty).
  void reserve(std::uint32_t count);

  // The node at index used(), and used() grows by one; null when every node
  // is in use. Only the node's list is set (NodeList::none); the rest is
  // whatever it held before.
  Node* take() noexcept {
    if (used_ == capacity_) return nullptr;
    Node* node = &nodes_[used_++];
    node->list = NodeList::none;
    return node;
  }

  // used() shrinks by count, never below 0.
  void give_back(std::uint32_t count) noexcept { used_ = count < used_ ? used_ - count : 0; }

  std::uint32_t capacity() const noexcept { return capacity_; }  // nodes made by reserve
  std::uint32_t used() const noexcept { return used_; }          // nodes handed out
  // Nodes still to hand out.
  std::uint32_t available() const noexcept { return capacity_ - used_; }
  // The node at index 0 (the others follow it in one block), or null before reserve.
  const Node* first() const noexcept { return nodes_.get(); }
  // The node at index i, which must be below capacity().
  Node* node(std::uint32_t i) noexcept { return &nodes_[i]; }

 private:
  std::unique_ptr<Node[]> nodes_;  // capacity_ nodes, one block
  std::uint32_t capacity_ = 0;     // nodes in the block
  std::uint32_t used_ = 0;         // nodes handed out: the next take returns nodes_[used_]
};

}  // namespace zbx
