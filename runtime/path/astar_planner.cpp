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
  start->score = 0;  // never compared: the start is the only open node
  if (!open_insert(start)) {  // not with a problem configured: its open list has room for one
    pool_.give_back(1);
    start_refused_ = true;
  }
}

bool AStarPlanner::search() {
  ++search_count_;
  if (done_) return true;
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
    closed_.insert(current);
    if (!expanded) return false;
  }
  done_ = true;
  return true;
}

float AStarPlanner::score_of(float cost, std::int32_t x, std::int32_t y) const noexcept {
  std::int32_t h = std::abs(goal_x_ - x) + std::abs(goal_y_ - y);
  return cost + heuristic_weight_ * (static_cast<float>(h) - cost);
}

bool AStarPlanner::expand(Node* current) noexcept {
  // The visiting order is part of the result (it decides ties): keep it.
  static constexpr std::int32_t kAll[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                              {-1, 0},  {-1, 1}, {0, 1},  {1, 1}};
  static constexpr bool kDiagonal[8] = {true, false, true, false, false, true, false, true};
  static constexpr int kOrthogonal[4] = {1, 3, 4, 6};  // the entries of kAll without a diagonal
  std::int32_t x = current->x;
  std::int32_t y = current->y;
  const float* row = &grid_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
  std::ptrdiff_t width = width_;
  float diagonal = diagonal_sqrt2_ ? kDiagonalStep : 1.0f;
  const int* order = allow_diagonal_ ? nullptr : kOrthogonal;
  int count = allow_diagonal_ ? 8 : 4;
  for (int i = 0; i < count; ++i) {
    int k = order != nullptr ? order[i] : i;
    std::int32_t nx = x + kAll[k][0];
    std::int32_t ny = y + kAll[k][1];
    if (static_cast<std::uint32_t>(nx) >= static_cast<std::uint32_t>(width_) ||
        static_cast<std::uint32_t>(ny) >= static_cast<std::uint32_t>(height_))
      continue;  // outside the grid
    float cost = row[kAll[k][1] * width + nx];
    if (cost < 0) continue;  // impassable
    if (kDiagonal[k]) cost *= diagonal;
    if (!visit(current, nx, ny, cost)) return false;
  }
  return true;
}

bool AStarPlanner::visit(Node* current, std::int32_t x, std::int32_t y, float step) noexcept {
  float new_cost = current->cost_from_start + step;
  Node* node = node_at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x));
  if (node == nullptr) {
    if (pool_.available() == 0 || open_.full()) return false;
    node = take_node(x, y);
  } else if (!(new_cost < node->cost_from_start)) {
    return true;  // no cheaper this way
  } else if (node->list == NodeList::closed) {
    if (open_.full()) return false;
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
  open_insert(node);
  return true;
}

}  // namespace zbx
