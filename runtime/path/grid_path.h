// The grid pathfinding command: a path across a cost map in one call.
//
// The cost map is a two-dimensional array indexed [x][y] (its first size is
// the width, its second the height). A value of 0 or less is an impassable
// cell; positive values are relative entry costs. The path comes back as an
// array [n][2]: row i holds the x (column 0) and y (column 1) of the i-th
// cell, row 0 the start and row n - 1 the goal. Paths use the four
// orthogonal steps only.
//
//   NumberArray map;  IntArray path;
//   dimension(map, 3, 1);  element(map, 0, 0) = element(map, 1, 0) = element(map, 2, 0) = 1;
//   grid_path(map, path, 0.5, 0, 0, 2, 0);   // 3: rows (0,0) (1,0) (2,0)
//
// weight blends path cost and distance: 0 (or less) finds the cheapest
// path, 1 (or more, or not a number) heads straight for the goal by
// distance, 0.5 is classic A*. None of these raises a runtime error.
#pragma once

#include <cstdint>

#include "runtime/arrays/rt_array.h"

namespace zbx {

// The number of cells on the path from (start_x, start_y) to (goal_x,
// goal_y), both included, with the path in path_out; 0 when there is none.
// An invalid problem (start or goal outside the map, start equal to goal, a
// map without a second dimension, no positive cost) returns 0 and leaves
// path_out as it was; a problem without a path gives path_out zero rows.
std::int32_t grid_path(const NumberArray& costs, IntArray& path_out, double weight, std::int32_t start_x,
                       std::int32_t start_y, std::int32_t goal_x, std::int32_t goal_y);

// As grid_path with a path of numbers. path_out is always re-dimensioned:
// to zero rows when there is no path or the problem is invalid.
std::int32_t grid_path_numbers(const NumberArray& costs, NumberArray& path_out, double weight,
                               std::int32_t start_x, std::int32_t start_y, std::int32_t goal_x,
                               std::int32_t goal_y);

// As grid_path with a map of integers (each converted to a number).
std::int32_t grid_path_integers(const IntArray& costs, IntArray& path_out, double weight,
                                std::int32_t start_x, std::int32_t start_y, std::int32_t goal_x,
                                std::int32_t goal_y);

}  // namespace zbx
