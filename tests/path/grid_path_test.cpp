/*
 * Runs whole path searches on small maps and checks the returned number of cells and the rows
 * written to the path array. A return of 0 covers two outcomes, which the tests tell apart by the
 * array. An invalid problem leaves it as it was, while a valid one without a way gives it zero
 * rows and two columns. The variant that writes numbers differs, as it redimensions its output in
 * both cases. Maps are written as rows of costs, where zero or less is impassable.
 */
#include "runtime/path/grid_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "runtime/core/error_state.h"

namespace zbx {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// A map [x][y] from rows of costs (rows[y][x]).
NumberArray map_of(const std::vector<std::vector<double>>& rows) {
  NumberArray map;
  // The width comes from the first row alone, so there must be at least one row and all rows must
  // have the same length.
  dimension(map, static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      element(map, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) = rows[y][x];
  return map;
}

// A template, so that integer paths and number paths compare against the same list of cells.
// Column 0 is x and column 1 is y; a path of zero rows gives an empty list.
template <typename T>
Cells rows_of(RtArray<T>& path) {
  Cells cells;
  for (std::int32_t i = 0; i < path.size1; ++i)
    cells.emplace_back(static_cast<int>(element(path, i, 0)), static_cast<int>(element(path, i, 1)));
  return cells;
}

// A path array with something in it, to see whether a call touched it.
IntArray filled_path() {
  // Eight elements holding 100 to 107, so an untouched array still has size1 of 4 and 107 in
  // data[7].
  IntArray path;
  dimension(path, 4, 2);
  for (std::int32_t i = 0; i < path.count; ++i) path.data[i] = 100 + i;
  return path;
}

TEST(GridPath, ThreeCellsInARow) {
  NumberArray map = map_of({{1, 1, 1}});
  IntArray path;
  // The result counts cells and not steps: two steps visit three cells, with start and goal
  // included.
  EXPECT_EQ(grid_path(map, path, 0.5, 0, 0, 2, 0), 3);
  EXPECT_EQ(path.size1, 3);
  EXPECT_EQ(path.size2, 2);
  EXPECT_EQ(rows_of(path), (Cells{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(GridPath, RowsRunFromStartToGoal) {
  NumberArray map = map_of({{1, 1, 1, 1},  //
                            {1, 0, 0, 1},  //
                            {1, 1, 1, 1}});
  IntArray path;
  ASSERT_EQ(grid_path(map, path, 0.5, 3, 1, 0, 1), 6);  // round the wall above it
  // The ways over row 0 and row 2 are both six cells long, so only the ends and the validity of
  // each step are checked, not one exact list.
  Cells cells = rows_of(path);
  EXPECT_EQ(cells.front(), std::make_pair(3, 1));
  EXPECT_EQ(cells.back(), std::make_pair(0, 1));
  for (std::size_t i = 1; i < cells.size(); ++i) {  // every step orthogonal, onto a free cell
    int dx = cells[i].first - cells[i - 1].first, dy = cells[i].second - cells[i - 1].second;
    // One orthogonal step gives 1, a diagonal one would give 2 and standing still 0.
    EXPECT_EQ(dx * dx + dy * dy, 1);
    EXPECT_GT(element(map, cells[i].first, cells[i].second), 0);
  }
}

TEST(GridPath, InvalidProblemsReturnZeroAndLeaveThePathAlone) {
  NumberArray map = map_of({{1, 1, 1}, {1, 1, 1}});
  NumberArray blocked = map_of({{0, -1, 0}, {0, 0, -2}});
  const struct {
    NumberArray* map;
    int sx, sy, gx, gy;
  } cases[] = {
      {&map, 1, 1, 1, 1},                           // start equal to goal
      {&map, -1, 0, 2, 1},                          // start outside
      {&map, 0, 0, 3, 0},                           // goal outside
      {&map, 0, 0, 0, 2},  {&blocked, 0, 0, 2, 1},  // no positive cost
  };
  for (const auto& c : cases) {
    IntArray path = filled_path();
    EXPECT_EQ(grid_path(*c.map, path, 0.5, c.sx, c.sy, c.gx, c.gy), 0);
    EXPECT_EQ(path.size1, 4);
    EXPECT_EQ(path.data[7], 107);
  }
}

TEST(GridPath, OneDimensionalMapReturnsZero) {
  NumberArray line;
  dimension(line, 5);
  for (std::int32_t i = 0; i < 5; ++i) element(line, i) = 1;
  IntArray path = filled_path();
  EXPECT_EQ(grid_path(line, path, 0.5, 0, 0, 4, 0), 0);
  EXPECT_EQ(path.size1, 4);  // the map has no height: an invalid problem
  NumberArray never_dimensioned;
  EXPECT_EQ(grid_path(never_dimensioned, path, 0.5, 0, 0, 1, 0), 0);
}

// Start and goal lie on the map and some cost is positive, so this is a valid problem whose search
// finds nothing, and the old rows must go.
TEST(GridPath, ImpassableGoalGivesZeroRows) {
  NumberArray map = map_of({{1, 1, 0}});
  IntArray path = filled_path();
  EXPECT_EQ(grid_path(map, path, 0.5, 0, 0, 2, 0), 0);
  EXPECT_EQ(path.size1, 0);
  EXPECT_EQ(path.size2, 2);
  EXPECT_EQ(path.count, 0);
}

TEST(GridPath, AWallWithADiagonalGapStopsThePath) {
  // Diagonal moves are off, so the gap between (1,0) and (0,1) is closed.
  NumberArray map = map_of({{1, 0, 1},  //
                            {0, 1, 1},  //
                            {1, 1, 1}});
  IntArray path = filled_path();
  EXPECT_EQ(grid_path(map, path, 0.5, 0, 0, 2, 2), 0);
  EXPECT_EQ(path.size1, 0);
}

TEST(GridPath, TheDearCentreIsStillTheCheapestWay) {
  // Normalised: 1.1 around, 2.0 in the centre; straight 2.0 + 1.1 = 3.1
  // against 4 x 1.1 = 4.4 round it.
  NumberArray map = map_of({{1, 1, 1}, {1, 10, 1}, {1, 1, 1}});
  IntArray path;
  EXPECT_EQ(grid_path(map, path, 0, 0, 1, 2, 1), 3);
  EXPECT_EQ(rows_of(path), (Cells{{0, 1}, {1, 1}, {2, 1}}));
}

TEST(GridPath, WeightsOutsideZeroToOneAreClamped) {
  // A dear row straight on and a cheap detour: weight 0 takes the detour,
  // weight 1 goes straight, so the two answers differ.
  NumberArray map = map_of({{1, 9, 9, 9, 1},  //
                            {1, 1, 1, 1, 1}});
  // With 9 as the largest cost, the cells normalise to about 1.11 and 2. Straight on costs 2 + 2 +
  // 2 + 1.11 = 7.11 over five cells, the detour 6 x 1.11 = 6.67 over seven, so the returned count
  // shows which way was taken.
  IntArray zero, one, minus_three, five, not_a_number;
  EXPECT_EQ(grid_path(map, zero, 0, 0, 0, 4, 0), 7);
  EXPECT_EQ(grid_path(map, one, 1, 0, 0, 4, 0), 5);
  EXPECT_EQ(grid_path(map, minus_three, -3, 0, 0, 4, 0), 7);
  EXPECT_EQ(grid_path(map, five, 5, 0, 0, 4, 0), 5);
  // NaN compares false with everything, so clamping by comparisons alone would let it through; it
  // has to count as 1.
  EXPECT_EQ(grid_path(map, not_a_number, std::numeric_limits<double>::quiet_NaN(), 0, 0, 4, 0), 5);
  EXPECT_EQ(rows_of(minus_three), rows_of(zero));
  EXPECT_EQ(rows_of(five), rows_of(one));
  EXPECT_EQ(rows_of(not_a_number), rows_of(one));
}

TEST(GridPath, RaisesNoError) {
  // The error code may still be set from earlier work in the same process, so it is cleared before
  // the two zero results are produced.
  clear_error();
  NumberArray map = map_of({{1, 0, 1}});
  IntArray path;
  EXPECT_EQ(grid_path(map, path, 0.5, 0, 0, 2, 0), 0);
  EXPECT_EQ(grid_path(map, path, 0.5, 0, 0, 9, 0), 0);
  EXPECT_EQ(error_code(), 0);
}

TEST(GridPathNumbers, GivesThePathAsNumbers) {
  // With (0,1) impassable there is a single way to the goal, so the exact rows can be expected.
  NumberArray map = map_of({{1, 1}, {0, 1}});
  NumberArray path;
  EXPECT_EQ(grid_path_numbers(map, path, 0.5, 0, 0, 1, 1), 3);
  EXPECT_EQ(rows_of(path), (Cells{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(element(path, 2, 1), 1.0);
}

TEST(GridPathNumbers, AlwaysRedimensionsTheOutput) {
  NumberArray map = map_of({{1, 1, 1}});
  for (int goal : {0, 5}) {  // start equal to goal, goal outside: invalid
    // Given three rows before each call, so that size1 of 0 can only come from the call itself.
    NumberArray path;
    dimension(path, 3, 2);
    EXPECT_EQ(grid_path_numbers(map, path, 0.5, 0, 0, goal, 0), 0);
    EXPECT_EQ(path.size1, 0);
    EXPECT_EQ(path.size2, 2);
  }
}

TEST(GridPathIntegers, TakesAMapOfIntegers) {
  IntArray map;
  dimension(map, 3, 3);
  const int costs[3][3] = {{1, 1, 1}, {1, 10, 1}, {1, 1, 1}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) element(map, x, y) = costs[y][x];
  IntArray path;
  EXPECT_EQ(grid_path_integers(map, path, 0, 0, 1, 2, 1), 3);
  EXPECT_EQ(rows_of(path), (Cells{{0, 1}, {1, 1}, {2, 1}}));
  element(map, 2, 1) = 0;  // goal impassable
  EXPECT_EQ(grid_path_integers(map, path, 0, 0, 1, 2, 1), 0);
  EXPECT_EQ(path.size1, 0);
  // An invalid problem leaves the array alone here, as with grid_path() and unlike
  // grid_path_numbers().
  IntArray unchanged = filled_path();
  EXPECT_EQ(grid_path_integers(map, unchanged, 0, 0, 1, 0, 1), 0);  // start equal to goal
  EXPECT_EQ(unchanged.size1, 4);
}

TEST(GridPathIntegers, OneDimensionalMapReturnsZero) {
  IntArray line;
  dimension(line, 4);
  for (std::int32_t i = 0; i < 4; ++i) element(line, i) = 1;
  IntArray path = filled_path();
  EXPECT_EQ(grid_path_integers(line, path, 0.5, 0, 0, 3, 0), 0);
  EXPECT_EQ(path.size1, 4);
}

}  // namespace
}  // namespace zbx
