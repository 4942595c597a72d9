// The planner's structures written out the plain way, for the differential
// test: a pool of separately made nodes, a sorted open list that inserts and
// erases by copying through a scratch array and finds a cell by scanning
// from the back, and a closed set whose every lookup walks a bucket chain.
// Slow on large grids, and obviously right.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "runtime/path/planner.h"

namespace zbx::test {

struct RefNode {
  // Null for the start node; followed from the goal, the links give the path backwards.
  RefNode* parent;
  std::int32_t x, y;
  float score;
  float cost_from_start;
  RefNode* chain_next;
};

// The pool: node i is handed out when `used` is i.
struct RefPool {
  // The pool owns the nodes. The open list, the chains and the parent links hold plain pointers,
  // which stay good until the next reserve().
  std::vector<std::unique_ptr<RefNode>> nodes;
  std::uint32_t used = 0;
  void reserve(std::uint32_t count) {
    nodes.clear();
    for (std::uint32_t i = 0; i < count; ++i) nodes.emplace_back(new RefNode{});
    used = 0;
  }
  RefNode* take() { return used < nodes.size() ? nodes[used++].get() : nullptr; }
  // Stops at 0 instead of wrapping. Nodes keep their old contents, so whoever takes one must fill
  // it in.
  void give_back(std::uint32_t n) { used = n < used ? used - n : 0; }
};

// The sorted ring; every insertion or erasure off the two ends copies the
// whole list through scratch and starts it at slot 0.
struct RefDeque {
  std::vector<RefNode*> items, scratch;
  // tail is the slot after the last element. When it equals head the ring is either empty or full,
  // and only `empty` tells which.
  std::uint32_t capacity = 0, head = 0, tail = 0;
  bool empty = true;

  void reset(std::uint32_t c) {
    items.assign(c, nullptr);
    scratch.assign(c, nullptr);
    capacity = c;
    head = tail = 0;
    empty = true;
  }
  std::uint32_t size() const {
    if (empty) return 0;
    // With capacity 5, head 3 and tail 1 this gives 5 - 3 + 1 = 3. Equal head and tail give the
    // whole capacity, hence the test for empty before it.
    return tail > head ? tail - head : capacity - head + tail;
  }
  RefNode* at(std::uint32_t i) const { return items[(head + i) % capacity]; }
  bool insert_at(std::uint32_t i, RefNode* node) {
    std::uint32_t n = size();
    if (n == capacity || i > n) return false;
    if (i == n) {
      items[tail] = node;
      tail = (tail + 1) % capacity;
    } else if (i == 0) {
      // Adding capacity - 1 steps back without going below zero: with capacity 5, slot 0 becomes
      // 4.
      head = (head + capacity - 1) % capacity;
      items[head] = node;
    } else {
      // at() reads through the old head and items, so both may change only after the copy. The n +
      // 1 results fit because a full ring was refused above.
      std::uint32_t k = 0;
      for (std::uint32_t j = 0; j < n; ++j) {
        if (j == i) scratch[k++] = node;
        scratch[k++] = at(j);
      }
      items.swap(scratch);
      head = 0;
      tail = (n + 1) % capacity;
    }
    empty = false;
    return true;
  }
  bool erase_at(std::uint32_t i) {
    std::uint32_t n = size();
    if (i >= n) return false;
    // Tested before i == 0, so a single element is removed here by stepping tail back onto head.
    if (i == n - 1) {
      tail = (tail + capacity - 1) % capacity;
    } else if (i == 0) {
      head = (head + 1) % capacity;
    } else {
      std::uint32_t k = 0;
      for (std::uint32_t j = 0; j < n; ++j)
        if (j != i) scratch[k++] = at(j);
      items.swap(scratch);
      head = 0;
      tail = (n - 1) % capacity;
    }
    // An element has just gone, so the ring cannot be full and equal ends mean empty.
    empty = head == tail;
    return true;
  }
  // The list must not be empty. Scores fall from front to back, so this takes the node with the
  // lowest.
  RefNode* pop_back() {
    tail = (tail + capacity - 1) % capacity;
    empty = head == tail;
    return items[tail];
  }
  // The first position whose score is not greater: binary search, midpoint rounded down.
  std::uint32_t place_of(float score) const {
    // A new node goes in front of its equals, so among equal scores the oldest is popped first.
    // For 3 in the scores 5, 3, 3, 1 the range narrows from 0..4 to 0..2, 0..1 and 1..1, which
    // gives position 1.
    std::uint32_t low = 0, high = size();
    while (low < high) {
      std::uint32_t mid = (low + high) / 2;
      if (at(mid)->score > score) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }
};

// Tiled buckets; each chain newest first.
struct RefClosed {
  std::vector<RefNode*> buckets{nullptr};
  std::uint32_t bits = 0;
  RefNode* found = nullptr;
  RefNode* found_prev = nullptr;
  std::uint32_t chained = 0;

  void set_bits(std::uint32_t b) {
    bits = b < 25 ? b / 2 * 2 : 24;
    buckets.assign(std::size_t{1} << bits, nullptr);
    chained = 0;
  }
  std::uint32_t bucket(std::int32_t x, std::int32_t y) const {
    std::uint32_t side = std::uint32_t{1} << (bits / 2);
    return static_cast<std::uint32_t>(x) % side + static_cast<std::uint32_t>(y) % side * side;
  }
  void insert(RefNode* node) {
    RefNode*& head = buckets[bucket(node->x, node->y)];
    // Walks the whole chain, since linking a node a second time would close the chain into a loop.
    for (RefNode* n = head; n != nullptr; n = n->chain_next)
      if (n == node) return;
    node->chain_next = head;
    head = node;
    ++chained;
  }
  RefNode* find(std::int32_t x, std::int32_t y) {
    found_prev = nullptr;
    // found_prev trails one node behind n, so on a hit it is the predecessor, or null if the hit
    // is the head of its bucket.
    for (RefNode* n = buckets[bucket(x, y)]; n != nullptr; found_prev = n, n = n->chain_next)
      if (n->x == x && n->y == y) return found = n;
    return found = nullptr;
  }
  // Only valid right after a find() that hit, with no change to that chain in between.
  void unlink_found() {
    if (found_prev == nullptr) {
      buckets[bucket(found->x, found->y)] = found->chain_next;
    } else {
      found_prev->chain_next = found->chain_next;
    }
    found = nullptr;
    --chained;
  }
  std::uint32_t count() const { return chained; }
  void clear(RefPool& pool) {
    pool.give_back(chained);
    for (RefNode*& head : buckets) head = nullptr;
    chained = 0;
  }
};

// configure, reset, search and release as the planner does them.
class RefPlanner {
 public:
  bool configure(const PlannerSetup& s) {
    // These bounds also ensure a width and height of at least 1, so there is at least one cell.
    if (s.start_x < 0 || s.start_x >= s.width || s.start_y < 0 || s.start_y >= s.height || s.goal_x < 0 ||
        s.goal_x >= s.width || s.goal_y < 0 || s.goal_y >= s.height)
      return false;
    if (s.start_x == s.goal_x && s.start_y == s.goal_y) return false;
    // From here the previous problem is overwritten, even if the map then proves to have no
    // positive cost, so go on to reset() only after a true return.
    setup_ = s;
    std::size_t cells = static_cast<std::size_t>(s.width) * s.height;
    grid_.assign(cells, 0);
    float largest = 0;
    for (std::size_t i = 0; i < cells; ++i) {
      float c = static_cast<float>(s.costs[i]);
      grid_[i] = c <= 0 ? -1.0f : c;
      if (c > largest) largest = c;
    }
    if (largest <= 0) return false;
    // Needs the largest cost of the whole map, hence a second pass. Costs 1 and 10 become 1.1 and
    // 2, while -1 stays as the mark for impassable.
    for (float& g : grid_)
      if (g != -1.0f) g = g / largest + 1;
    // This destroys nodes that the open list and the chains may still point to; the next two calls
    // drop those pointers without reading them.
    pool_.reserve(s.max_nodes != 0 ? s.max_nodes : static_cast<std::uint32_t>(cells));
    open_.reset(s.open_capacity != 0 ? s.open_capacity : static_cast<std::uint32_t>(cells));
    closed_.set_bits(s.hash_bits);
    weight_ = s.heuristic_weight >= 1 || std::isnan(s.heuristic_weight) ? 1.0f
              : s.heuristic_weight < 0                                  ? 0.0f
                                                                        : s.heuristic_weight;
    result_ = nullptr;
    return true;
  }

  // Needs a successful configure(), and a release() before any further run, because the start node
  // is added without emptying the lists or the pool.
  void reset() {
    result_ = nullptr;
    RefNode* start = pool_.take();
    start->parent = nullptr;
    start->x = setup_.start_x;
    start->y = setup_.start_y;
    start->cost_from_start = 0;
    start->score = 0;
    open_.insert_at(open_.size(), start);
  }

  // True with a result means the goal was reached, true without one means there is no way, and
  // false means the pool or the open list ran out of room.
  bool search() {
    float diagonal = setup_.diagonal_sqrt2 ? 1.4142137f : 1.0f;
    // The order of the neighbours matters: it decides which of several equally scored nodes is
    // inserted, and so popped, first.
    static const int dx[8] = {-1, 0, 1, 1, -1, -1, 0, 1};
    static const int dy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static const bool diag[8] = {true, false, true, false, false, true, false, true};
    while (!open_.empty) {
      RefNode* current = open_.pop_back();
      if (current->x == setup_.goal_x && current->y == setup_.goal_y) {
        closed_.insert(current);
        result_ = current;
        return true;
      }
      for (int k = 0; k < 8; ++k) {
        if (diag[k] && !setup_.allow_diagonal) continue;
        int nx = current->x + dx[k], ny = current->y + dy[k];
        if (nx < 0 || nx >= setup_.width || ny < 0 || ny >= setup_.height) continue;
        float g = grid_[static_cast<std::size_t>(ny) * setup_.width + nx];
        if (g == -1.0f) continue;
        float step = g * (diag[k] ? diagonal : 1.0f);
        float new_cost = current->cost_from_start + step;
        if (RefNode* closed = closed_.find(nx, ny)) {
          if (new_cost < closed->cost_from_start) {
            // Checked before unlinking, so that on failure the node is still chained and release()
            // counts it.
            if (open_.size() == open_.capacity) return fail(current);
            closed_.unlink_found();
            ++reopened;
            update(closed, current, new_cost);
            open_.insert_at(open_.place_of(closed->score), closed);
          }
          continue;
        }
        // i ends one past the match, so 0 can mean that the cell is not in the open list.
        std::uint32_t n = open_.size(), i = n;
        while (i > 0 && !(open_.at(i - 1)->x == nx && open_.at(i - 1)->y == ny)) --i;
        if (i > 0) {
          RefNode* open = open_.at(i - 1);
          if (new_cost < open->cost_from_start) {
            // Taken out before its score changes, because the binary search in place_of() needs a
            // sorted list.
            open_.erase_at(i - 1);
            ++rescored;
            update(open, current, new_cost);
            open_.insert_at(open_.place_of(open->score), open);
          }
          continue;
        }
        // Both limits are tested before take(), so no node is ever taken without ending up in a
        // list.
        if (pool_.used == pool_.nodes.size() || open_.size() == open_.capacity) return fail(current);
        RefNode* node = pool_.take();
        node->x = nx;
        node->y = ny;
        update(node, current, new_cost);
        open_.insert_at(open_.place_of(node->score), node);
      }
      closed_.insert(current);
    }
    return true;
  }

  void release() {
    // Between calls every taken node is either open or chained, so the two amounts given back
    // bring the pool to 0. The size must be read before the list is emptied.
    pool_.give_back(open_.size());
    open_.head = open_.tail = 0;
    open_.empty = true;
    closed_.clear(pool_);
    result_ = nullptr;
  }

  const RefNode* result() const { return result_; }
  std::uint32_t open_count() const { return open_.size(); }
  std::uint32_t closed_count() const { return closed_.count(); }
  std::uint32_t pool_used() const { return pool_.used; }

  // Neither counter is set back by configure(), reset() or release(), so they add up over all
  // searches.
  int reopened = 0;  // closed nodes reached again more cheaply
  int rescored = 0;  // open nodes reached again more cheaply

 private:
  // The current node has been popped and is in neither list; chaining it keeps it in the count
  // that release() gives back.
  bool fail(RefNode* current) {
    closed_.insert(current);
    return false;
  }
  void update(RefNode* node, RefNode* parent, float cost) {
    node->parent = parent;
    node->cost_from_start = cost;
    float h = static_cast<float>(std::abs(setup_.goal_x - node->x) + std::abs(setup_.goal_y - node->y));
    // Blends cost and distance: weight 0 gives the cost alone, 1 the distance alone, and 0.5 with
    // cost 2 and distance 6 gives 4.
    node->score = cost + weight_ * (h - cost);
  }

  PlannerSetup setup_{};
  std::vector<float> grid_;
  float weight_ = 0;
  RefPool pool_;
  RefDeque open_;
  RefClosed closed_;
  RefNode* result_ = nullptr;
};

}  // namespace zbx::test
