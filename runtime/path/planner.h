// Planner: the problem, the memory and the lists of a grid path search.
//
// A planner owns one problem at a time: the grid of step costs, the node pool
// (NodeFactory), the open list (FixedDeque<Node*>, sorted) and the closed set
// (NodeHashTable). configure() sets all of that up once per problem, so the
// search itself allocates nothing. The search is the derived class's
// (AStarPlanner).
//
// Life of a planner:
//   configure(setup)  grid, pool, open list and buckets made; done() true
//   reset()           the start node in the open list; done() false
//   search()          done() true, result() the goal node or null
//   path(), path_cost(), path_length()   read the path
//   release()         every node back in the pool; reset() may follow
//
// Costs are cell entry costs, x varying fastest (cell (x, y) at
// y * width + x). A cost of 0 or less marks an impassable cell; the others
// are normalised to cost / largest + 1, so steps cost between 1 and 2 and the
// most expensive cell exactly 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/path/fixed_deque.h"
#include "runtime/path/node.h"
#include "runtime/path/node_factory.h"
#include "runtime/path/node_hash_table.h"

namespace zbx {

// One path problem, handed to Planner::configure. Every field left out is 0
// (null for the costs), as `PlannerSetup setup{}` always gave.
struct PlannerSetup {
  std::int32_t start_x = 0;         // start cell, column
  std::int32_t start_y = 0;         // start cell, row
  std::int32_t goal_x = 0;          // goal cell, column
  std::int32_t goal_y = 0;          // goal cell, row
  std::uint8_t diagonal_sqrt2 = 0;  // non-zero: a diagonal step costs the cell's cost x 1.4142137
  std::uint8_t allow_diagonal = 0;  // non-zero: the four diagonal neighbours are searched too
  std::uint32_t max_nodes = 0;      // node pool size; 0 = width x height
  std::uint32_t open_capacity = 0;  // open list size; 0 = width x height
  std::uint32_t hash_bits = 0;      // the closed set has 2^hash_bits buckets (even, at most 24)
  float heuristic_weight = 0;       // 0 = cheapest path, 1 = nearest by distance; clamped to 0..1
  std::int32_t width = 0;           // grid width in cells
  std::int32_t height = 0;          // grid height in cells
  const double* costs = nullptr;    // width x height cell costs, x fastest; only read by configure
};

// One cell of a found path.
struct PathCell {
  std::int32_t x;  // column
  std::int32_t y;  // row
};

// The multiplier of a diagonal step when diagonal_sqrt2 is set: the float
// with bit pattern 0x3FB504F4, one step above the float nearest to sqrt(2).
constexpr float kDiagonalStep = 1.4142137f;

class Planner {
 public:
  Planner();  // no problem: done() true, empty lists, 1 bucket
  virtual ~Planner();
  Planner(const Planner&) = delete;
  Planner& operator=(const Planner&) = delete;

  // --- the problem ---------------------------------------------------------------

  // Take on a new problem: the problem held before is dropped and its nodes
  // given back, the grid normalised, pool and lists made. The weight is
  // clamped to 0..1 (not a number: 1). An impassable start is allowed.
  // False when the start or the goal lies outside the grid or both are the
  // same cell (the planner is then left as it was), or when no cell has a
  // positive cost or there are no costs (no problem is held then). Throws
  // std::bad_alloc when the memory cannot be had (no problem is held then).
  bool configure(const PlannerSetup& setup);

  // Drop the problem: the grid is freed, the problem fields, search_count()
  // and result() are zeroed, every node is given back. Pool, lists and
  // buckets keep their memory.
  void clear_problem() noexcept;

  // --- the search ----------------------------------------------------------------

  // Prepare a new search: done() false, search_count() 0, no result.
  virtual void reset();

  // Run the search; true when it has finished (result() says whether a path
  // was found), false when the pool or the open list was too small for it.
  virtual bool search() = 0;

  // Give every node of the open list and the closed set back to the pool and
  // empty both; no result, done() true. Pool and grid stay for the next search.
  virtual void release() noexcept;

  // --- results -------------------------------------------------------------------

  // The goal node's cost from the start, or -1 without a result.
  float path_cost() const noexcept;
  // The nodes on the parent chain from the goal node to the start, both
  // included; 0 without a result.
  std::int32_t path_length() const noexcept;
  std::uint32_t open_count() const noexcept { return open_.size(); }
  std::uint32_t closed_count() const noexcept { return closed_.count(); }
  const Node* result() const noexcept { return result_; }  // the goal node, or null
  // The cells of the path in walking order, the start first and the goal
  // last (path_length() of them); empty without a result.
  std::vector<PathCell> path() const {
    std::vector<PathCell> cells(static_cast<std::size_t>(path_length()));
    std::size_t at = cells.size();
    for (const Node* node = result_; node != nullptr && at > 0; node = node->parent)
      cells[--at] = {node->x, node->y};
    return cells;
  }
  bool done() const noexcept { return done_; }
  std::uint32_t search_count() const noexcept { return search_count_; }

  // --- the problem as held -------------------------------------------------------

  std::int32_t width() const noexcept { return width_; }
  std::int32_t height() const noexcept { return height_; }
  float heuristic_weight() const noexcept { return heuristic_weight_; }
  // The normalised step cost of entering cell (x, y): -1 when impassable
  // (also outside the grid or without a problem).
  float step_cost(std::int32_t x, std::int32_t y) const noexcept;
  // The node pool, for reading (tests, statistics).
  const NodeFactory& pool() const noexcept { return pool_; }
  // The open list, for reading.
  const FixedDeque<Node*>& open_list() const noexcept { return open_; }
  // The closed set, for reading.
  const NodeHashTable& closed_set() const noexcept { return closed_; }

 protected:
  // The node held for a cell index (y * width + x) in either list, or null.
  Node* node_at(std::size_t cell) noexcept {
    std::uint32_t held = cell_nodes_[cell];
    return held != 0 ? pool_.node(held - 1) : nullptr;
  }
  // A node from the pool for cell (x, y), recorded as the cell's node; null
  // when the pool is used up.
  Node* take_node(std::int32_t x, std::int32_t y) noexcept;

  // Insert node into the open list by score, largest at the front, in front
  // of every node of an equal score (so among equal scores the earliest
  // inserted leaves first). False when the open list is full.
  bool open_insert(Node* node) noexcept;
  // Give an open node a new score and a new entry number and move it to the
  // place open_insert would give it, as if it were erased and inserted again;
  // only the nodes between its old and new place move.
  void open_rescore(Node* node, float score) noexcept;

  bool done_ = true;          // the search has finished (or none was started)
  NodeFactory pool_;          // every node of the problem
  std::int32_t start_x_ = 0;  // the problem, as configured
  std::int32_t start_y_ = 0;
  std::int32_t goal_x_ = 0;
  std::int32_t goal_y_ = 0;
  bool diagonal_sqrt2_ = false;
  bool allow_diagonal_ = false;
  std::uint32_t max_nodes_ = 0;
  std::uint32_t open_capacity_ = 0;
  std::uint32_t hash_bits_ = 0;
  float heuristic_weight_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  const double* costs_ = nullptr;   // the caller's costs; not read after configure
  std::unique_ptr<float[]> grid_;   // width x height normalised step costs, -1 = impassable
  std::uint32_t search_count_ = 0;  // search() calls since configure or reset
  FixedDeque<Node*> open_;          // sorted by score, largest at the front
  NodeHashTable closed_;            // expanded nodes
  const Node* result_ = nullptr;    // the goal node once found
  // The entry number at which the open list is renumbered; tests lower it
  // to see renumbering keep the order.
  std::uint32_t order_limit_ = UINT32_MAX;

 private:
  void drop_problem() noexcept;        // the problem fields zeroed, grid and cell map freed
  void clear_cell_nodes() noexcept;    // no cell has a node any more
  void renumber_open_list() noexcept;  // restart the entry numbers, keeping the order
  // The first position in [low, end) whose node is not before(it, node).
  template <typename Before>
  std::uint32_t open_place(const Node* node, Before before, std::uint32_t low,
                           std::uint32_t end) const noexcept;

  std::unique_ptr<std::uint32_t[]> cell_nodes_;  // per cell: its node's pool index + 1, or 0
  std::uint32_t mapped_nodes_ = 0;               // pool nodes [0, mapped) may be recorded in cell_nodes_
  std::uint32_t next_order_ = 0;                 // entry number of the next open-list insertion
};

}  // namespace zbx
