/*
 * Finds a path by expanding the open node with the smallest score until the goal is taken out or
 * no open node is left. reset seeds the open list with the start and must come before search,
 * which pops a node, passes it to expand and files it in the closed set. expand offers passable
 * neighbours to visit, which decides on their cost, parent and list.
 */
#include "runtime/path/astar_planner.h"

#include <cstdlib>

namespace zbx {

void AStarPlanner::reset() {
  if (open_count() != 0 || closed_count() != 0) release();  // nodes of an earlier search
  Planner::reset();
  start_refused_ = false;
  Node* start = take_node(start_x_, start_y_);
  if (start == nullptr) {
    start_refused_ = true;
    return;
  }
  start->parent = nullptr;
  start->cost_from_start = 0;
  start->score = 0;           // never compared: the start is the only open node
  if (!open_insert(start)) {  // not with a problem configured: its open list has room for one
    pool_.give_back(1);
    start_refused_ = true;
  }
}

bool AStarPlanner::search() {
  ++search_count_;
  if (done_) return true;
  // Without this test the empty open list would pass for a finished search without a path.
  if (start_refused_) return false;
  Node* current = nullptr;
  while (open_.pop_back(&current)) {
    current->list = NodeList::none;
    if (current->x == goal_x_ && current->y == goal_y_) {
      closed_.insert(current);
      result_ = current;
      done_ = true;
      return true;
    }
    bool expanded = expand(current);
    // Filed even when expand failed, so the node is not left outside both lists.
    closed_.insert(current);
    if (!expanded) return false;
  }
  done_ = true;
  return true;
}

float AStarPlanner::score_of(float cost, std::int32_t x, std::int32_t y) const noexcept {
  std::int32_t h = std::abs(goal_x_ - x) + std::abs(goal_y_ - y);
  // With weight 0.5, cost 2 and h 4 this is 2 + 0.5 * (4 - 2) = 3, half of cost plus h.
  return cost + heuristic_weight_ * (static_cast<float>(h) - cost);
}

bool AStarPlanner::expand(Node* current) noexcept {
  // The visiting order is part of the result (it decides ties): keep it.
  std::int32_t x = current->x;
  std::int32_t y = current->y;
  const float* row = &grid_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
  std::ptrdiff_t width = width_;
  if (!allow_diagonal_) {  // the grid command's case, written out: (x,y-1) (x+1,y) (x-1,y) (x,y+1)
    if (y > 0 && row[x - width] >= 0 && !visit(current, x, y - 1, row[x - width])) return false;
    if (x + 1 < width_ && row[x + 1] >= 0 && !visit(current, x + 1, y, row[x + 1])) return false;
    if (x > 0 && row[x - 1] >= 0 && !visit(current, x - 1, y, row[x - 1])) return false;
    if (y + 1 < height_ && row[x + width] >= 0 && !visit(current, x, y + 1, row[x + width])) return false;
    return true;
  }
  static constexpr std::int32_t kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                                {-1, 0},  {-1, 1}, {0, 1},  {1, 1}};
  static constexpr bool kDiagonal[8] = {true, false, true, false, false, true, false, true};
  float diagonal = diagonal_sqrt2_ ? kDiagonalStep : 1.0f;
  for (int k = 0; k < 8; ++k) {
    std::int32_t nx = x + kSteps[k][0];
    std::int32_t ny = y + kSteps[k][1];
    // As unsigned, -1 becomes 4294967295, so one comparison per axis rejects both sides.
    if (static_cast<std::uint32_t>(nx) >= static_cast<std::uint32_t>(width_) ||
        static_cast<std::uint32_t>(ny) >= static_cast<std::uint32_t>(height_))
      continue;  // outside the grid
    float cost = row[kSteps[k][1] * width + nx];
    if (cost < 0) continue;  // impassable
    if (kDiagonal[k]) cost *= diagonal;
    if (!visit(current, nx, ny, cost)) return false;
  }
  return true;
}

bool AStarPlanner::visit(Node* current, std::int32_t x, std::int32_t y, float step) noexcept {
  float new_cost = current->cost_from_start + step;
  Node* node =
      node_at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x));
  if (node == nullptr) {
    // Both limits are tested before a node is taken: one that then found no open place would
    // belong to neither list.
    if (pool_.available() == 0 || open_.full()) return false;
    node = take_node(x, y);
  } else if (!(new_cost < node->cost_from_start)) {
    // An equal cost also ends here, so the first parent found stays.
    return true;  // no cheaper this way
  } else if (node->list == NodeList::closed) {
    if (open_.full()) return false;
    // The node must leave its chain before it enters the open list, as it may be in one list at a
    // time.
    closed_.unlink(node);
  } else if (node->list == NodeList::open) {
    node->parent = current;
    node->cost_from_start = new_cost;
    open_rescore(node, score_of(new_cost, x, y));
    return true;
  } else {
    return true;  // the node being expanded: never its own neighbour
  }
  node->parent = current;
  node->cost_from_start = new_cost;
  node->score = score_of(new_cost, x, y);
  // Both branches that get here have already made sure that the open list has room.
  open_insert(node);
  return true;
}

}  // namespace zbx
