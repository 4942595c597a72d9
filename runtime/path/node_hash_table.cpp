/*
 * Keeps closed nodes in doubly linked chains, one per bucket, threaded through the nodes
 * themselves. insert and unlink keep the links, the node's list mark and count_ in step, and clear
 * relies on that count to tell the pool how many nodes return. find remembers its hit for
 * unlink_found.
 */
#include "runtime/path/node_hash_table.h"

namespace zbx {

NodeHashTable::NodeHashTable() : buckets_(new Node*[1]()) {}

void NodeHashTable::set_bits(std::uint32_t bits) {
  // Even, because x and y get half the bits each: 9 becomes 8, 30 becomes 24.
  bits = bits < 25 ? bits & ~std::uint32_t{1} : 24;
  buckets_.reset();
  bits_ = 0;
  side_bits_ = 0;
  count_ = 0;
  found_ = nullptr;
  try {
    buckets_.reset(new Node*[std::size_t{1} << bits]());
  } catch (...) {
    buckets_.reset(new Node*[1]());
    throw;
  }
  bits_ = bits;
  side_bits_ = bits / 2;
}

void NodeHashTable::insert(Node* node) noexcept {
  if (node->list == NodeList::closed) return;  // already chained: the chain stays as it is
  Node*& head = buckets_[bucket_of(node->x, node->y)];
  node->chain_prev = nullptr;
  node->chain_next = head;
  if (head != nullptr) head->chain_prev = node;
  head = node;
  node->list = NodeList::closed;
  ++count_;
}

Node* NodeHashTable::find(std::int32_t x, std::int32_t y) noexcept {
  for (Node* n = buckets_[bucket_of(x, y)]; n != nullptr; n = n->chain_next) {
    // Both coordinates are compared because cells share buckets: with 8 bits, (1, 0) and (17, 0)
    // both fall in bucket 1.
    if (n->x == x && n->y == y) return found_ = n;
  }
  return found_ = nullptr;
}

void NodeHashTable::unlink_found() noexcept {
  if (found_ != nullptr && found_->list == NodeList::closed) unlink(found_);
  found_ = nullptr;
}

void NodeHashTable::unlink(Node* node) noexcept {
  if (node->chain_prev != nullptr) {
    node->chain_prev->chain_next = node->chain_next;
  } else {
    // No predecessor means the node heads its chain. Its bucket is computed from x and y, so these
    // must not change while it is chained.
    buckets_[bucket_of(node->x, node->y)] = node->chain_next;
  }
  if (node->chain_next != nullptr) node->chain_next->chain_prev = node->chain_prev;
  node->chain_next = nullptr;
  node->chain_prev = nullptr;
  node->list = NodeList::none;
  if (found_ == node) found_ = nullptr;
  --count_;
}

void NodeHashTable::clear(NodeFactory& pool) noexcept {
  std::uint32_t buckets = bucket_count();
  // The nodes keep their marks: they are back in the pool, and take() clears the mark.
  for (std::uint32_t b = 0; b < buckets; ++b) buckets_[b] = nullptr;
  pool.give_back(count_);
  count_ = 0;
  found_ = nullptr;
}

}  // namespace zbx
