// AStarPlanner: best-first search over the planner's grid.
//
// The open list is ordered by
//   score = cost_from_start + weight * (h - cost_from_start)
// with h the Manhattan distance to the goal (also when diagonal steps are
// allowed), all in 32-bit floats: weight 0 is uniform-cost search (the
// cheapest path), 1 greedy search by distance, 0.5 classic A* at half scale.
// The smallest score is expanded first and, among equal scores, the node
// that entered the open list first. Neighbours are visited in a fixed order,
// y growing downwards:
//   (x-1,y-1) (x,y-1) (x+1,y-1) (x+1,y) (x-1,y) (x-1,y+1) (x,y+1) (x+1,y+1)
// the diagonal ones only when allow_diagonal is set. Entering a cell costs
// its normalised cost, times 1.4142137 on a diagonal step when
// diagonal_sqrt2 is set. A diagonal step needs no free cells beside it. A
// cheaper way to a node already expanded puts it back into the open list.
//
//   AStarPlanner planner;
//   if (planner.configure(setup)) {
//     planner.reset();
//     if (planner.search() && planner.result() != nullptr) use(planner.path_cost());
//     planner.release();
//   }
#pragma once

#include "runtime/path/planner.h"

namespace zbx {

class AStarPlanner : public Planner {
 public:
  AStarPlanner() = default;
  ~AStarPlanner() override = default;

  // Planner::reset, after giving back the nodes of an earlier search, then a
  // node for the start cell (no parent, cost 0) as the only open node.
  void reset() override;

  // Expand nodes until the goal leaves the open list (true, result() the goal
  // node, which is then in the closed set) or the open list runs empty (true,
  // no result: there is no path). False when the pool or the open list is
  // too small for the search; the nodes stay in the lists until release().
  // A finished search (done() true) returns true at once. Allocates nothing.
  bool search() override;

 private:
  // Visit the neighbours of current; false when a node or an open-list
  // place was needed and none was left.
  bool expand(Node* current) noexcept;
  // One neighbour of current, entered for step: a new node, a cheaper way
  // to an open node, or a closed node reopened. False as expand.
  bool visit(Node* current, std::int32_t x, std::int32_t y, float step) noexcept;
  float score_of(float cost, std::int32_t x, std::int32_t y) const noexcept;

  bool start_refused_ = false;  // reset found no node or open-list place for the start
};

}  // namespace zbx
