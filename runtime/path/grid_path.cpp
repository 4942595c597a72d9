/*
 * Runs one complete grid search per call and copies the resulting parent chain into a two-column
 * array. The integer-map and number-path variants only convert arrays around grid_path, which does
 * the work. Each call builds its own planner, so no search state carries over between calls.
 */
#include "runtime/path/grid_path.h"

#include "runtime/path/astar_planner.h"

namespace zbx {

namespace {

// The weight as the planner takes it: 1 or more (and not a number) 1, below 0 0.
float clamp_weight(double weight) noexcept {
  // The negated test also catches NaN, since every comparison with NaN is false; weight < 1 must
  // therefore be known before the next test.
  if (!(weight < 1)) return 1.0f;
  if (weight < 0) return 0.0f;
  return static_cast<float>(weight);
}

}  // namespace

std::int32_t grid_path(const NumberArray& costs, IntArray& path_out, double weight, std::int32_t start_x,
                       std::int32_t start_y, std::int32_t goal_x, std::int32_t goal_y) {
  PlannerSetup setup{};
  setup.start_x = start_x;
  setup.start_y = start_y;
  setup.goal_x = goal_x;
  setup.goal_y = goal_y;
  setup.diagonal_sqrt2 = 1;
  setup.allow_diagonal = 0;  // orthogonal steps only
  setup.max_nodes = 0;       // one node per cell: the pool cannot run out
  setup.open_capacity = 0;   // nor can the open list
  setup.hash_bits = 8;
  setup.heuristic_weight = clamp_weight(weight);
  setup.width = costs.size1;
  setup.height = costs.size2;
  // Passed without copying or reordering: configure reads cell (x, y) at y * width + x, so the
  // first index must vary fastest in the data.
  setup.costs = costs.data;

  AStarPlanner planner;
  if (!planner.configure(setup)) return 0;
  planner.reset();
  if (!planner.search()) {
    planner.release();
    return 0;
  }
  if (planner.result() == nullptr) {
    dimension(path_out, 0, 2);
    return 0;
  }
  // Read the length and the nodes before release(), which clears result() and returns the nodes to
  // the pool.
  std::int32_t n = planner.path_length();
  dimension(path_out, n, 2);
  // Parents lead from goal to start, so rows fill from the last upwards: with n = 3 the goal goes
  // to row 2 and the start to row 0.
  std::int32_t row = n - 1;
  for (const Node* node = planner.result(); node != nullptr; node = node->parent, --row) {
    element(path_out, row, 0) = node->x;
    element(path_out, row, 1) = node->y;
  }
  planner.release();
  return n;
}

std::int32_t grid_path_numbers(const NumberArray& costs, NumberArray& path_out, double weight,
                               std::int32_t start_x, std::int32_t start_y, std::int32_t goal_x,
                               std::int32_t goal_y) {
  IntArray path;
  std::int32_t n = grid_path(costs, path, weight, start_x, start_y, goal_x, goal_y);
  // Rows come from the local array, so path_out is resized even when grid_path returned early
  // without touching its output.
  std::int32_t rows = path.size1;
  dimension(path_out, rows, 2);
  for (std::int32_t row = 0; row < rows; ++row) {
    element(path_out, row, 0) = element(path, row, 0);
    element(path_out, row, 1) = element(path, row, 1);
  }
  return n;
}

std::int32_t grid_path_integers(const IntArray& costs, IntArray& path_out, double weight,
                                std::int32_t start_x, std::int32_t start_y, std::int32_t goal_x,
                                std::int32_t goal_y) {
  NumberArray numbers;
  dimension(numbers, costs.size1, costs.size2);
  // One flat loop suffices because both arrays have the same two sizes.
  for (std::int32_t i = 0; i < numbers.count; ++i) numbers.data[i] = costs.data[i];
  return grid_path(numbers, path_out, weight, start_x, start_y, goal_x, goal_y);
}

}  // namespace zbx
