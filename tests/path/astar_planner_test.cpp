/*
 * Pins down the planner's answers on small grids that can be worked out by hand. A problem goes
 * through configure, which checks and normalises it, then reset, which puts the start into the
 * open list, then search, whose result is the goal node with parent links back to the start. The
 * return value of search tells whether it finished, not whether a path exists. Nodes come from a
 * pool and sit in the open or the closed list until release or another reset gives them back.
 */
#include "runtime/path/astar_planner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace zbx {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// A problem on a grid of costs given row by row (x fastest).
struct Grid {
  int width;
  int height;
  // Cell (x, y) is at y * width + x, so index 8 of a 3 by 3 grid is (2, 2).
  std::vector<double> costs;

  // The fields not set here stay zero: no diagonal steps, one bucket in the closed set, and pool
  // and open list sized from the grid. The costs pointer refers to this grid's own vector, so the
  // setup must not be used after the grid is gone or its costs are resized.
  PlannerSetup setup(int sx, int sy, int gx, int gy, float weight = 0.5f) const {
    PlannerSetup s{};
    s.start_x = sx;
    s.start_y = sy;
    s.goal_x = gx;
    s.goal_y = gy;
    s.heuristic_weight = weight;
    s.width = width;
    s.height = height;
    s.costs = costs.data();
    return s;
  }
};

Grid uniform(int width, int height, double cost = 1) {
  return Grid{width, height, std::vector<double>(static_cast<std::size_t>(width) * height, cost)};
}

// The path of a finished search, start first.
Cells path_of(const Planner& planner) {
  Cells cells;
  for (const Node* n = planner.result(); n != nullptr; n = n->parent)
    cells.insert(cells.begin(), {n->x, n->y});
  return cells;
}

// configure, reset, search: the search's answer.
bool solve(AStarPlanner& planner, const PlannerSetup& setup) {
  if (!planner.configure(setup)) return false;
  planner.reset();
  return planner.search();
}

// Comparing bit patterns allows no tolerance, so a sum rounded differently in its last bit is
// noticed.
std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// --- configure -----------------------------------------------------------------------

TEST(PlannerConfigure, RefusesInvalidProblems) {
  Grid g = uniform(4, 3);
  const struct {
    int sx, sy, gx, gy;
  } cases[] = {
      {1, 1, 1, 1},                                              // start equal to goal
      {-1, 0, 2, 2}, {4, 0, 2, 2}, {0, -1, 2, 2}, {0, 3, 2, 2},  // start outside
      {0, 0, -1, 0}, {0, 0, 4, 0}, {0, 0, 0, -1}, {0, 0, 0, 3},  // goal outside
  };
  for (const auto& c : cases) {
    AStarPlanner planner;
    EXPECT_FALSE(planner.configure(g.setup(c.sx, c.sy, c.gx, c.gy)))
        << c.sx << "," << c.sy << " " << c.gx << "," << c.gy;
  }
}

TEST(PlannerConfigure, RefusesCostsWithNothingPassable) {
  // 1e-50 is positive as a double but becomes 0 as a float, so it counts as impassable too. NaN
  // fails every ordered comparison, including one with 0, and has to be refused likewise.
  for (double cost : {0.0, -1.0, -1e300, std::numeric_limits<double>::quiet_NaN(), 1e-50}) {
    Grid g = uniform(3, 3, cost);
    AStarPlanner planner;
    EXPECT_FALSE(planner.configure(g.setup(0, 0, 2, 2))) << cost;
    EXPECT_EQ(planner.width(), 0);  // nothing held
  }
  Grid g = uniform(3, 3);
  PlannerSetup s = g.setup(0, 0, 2, 2);
  s.costs = nullptr;
  AStarPlanner planner;
  EXPECT_FALSE(planner.configure(s));
  s = g.setup(0, 0, 2, 0);
  s.height = 0;
  EXPECT_FALSE(planner.configure(s));
}

TEST(PlannerConfigure, InvalidEndsLeaveTheProblemHeld) {
  Grid g = uniform(3, 1);
  AStarPlanner planner;
  ASSERT_TRUE(planner.configure(g.setup(0, 0, 2, 0)));
  // Wrong ends are refused without touching the earlier problem: its ends (0, 0) and (2, 0)
  // remain, and the path found afterwards still has 3 cells.
  EXPECT_FALSE(planner.configure(g.setup(0, 0, 0, 0)));
  EXPECT_EQ(planner.width(), 3);
  planner.reset();
  EXPECT_TRUE(planner.search());
  EXPECT_EQ(planner.path_length(), 3);
}

TEST(PlannerConfigure, NormalisesPassableCostsIntoOneToTwo) {
  // Cost c becomes 1 + c / 10, as 10 is the largest: 1 gives 1.1 and 5 gives 1.5. The last row
  // holds the impassable 0 and -4.
  Grid g{3, 3, {1, 1, 1, 1, 10, 1, 0, -4, 5}};
  AStarPlanner planner;
  ASSERT_TRUE(planner.configure(g.setup(0, 0, 2, 2)));
  EXPECT_FLOAT_EQ(planner.step_cost(0, 0), 1.1f);
  EXPECT_EQ(planner.step_cost(1, 1), 2.0f);  // the dearest cell costs exactly 2
  EXPECT_FLOAT_EQ(planner.step_cost(2, 2), 1.5f);
  EXPECT_EQ(planner.step_cost(0, 2), -1.0f);  // 0 and below: impassable
  EXPECT_EQ(planner.step_cost(1, 2), -1.0f);
  EXPECT_EQ(planner.step_cost(3, 0), -1.0f);  // outside
}

TEST(PlannerConfigure, UnusableNumbersAreImpassableOrDearest) {
  const double inf = std::numeric_limits<double>::infinity();
  Grid g{4, 1, {std::numeric_limits<double>::quiet_NaN(), 1, inf, 1e300}};
  AStarPlanner planner;
  ASSERT_TRUE(planner.configure(g.setup(1, 0, 3, 0)));
  EXPECT_EQ(planner.step_cost(0, 0), -1.0f);  // not a number: impassable
  EXPECT_EQ(planner.step_cost(1, 0), 1.0f);   // beside an infinite cost every finite one is nothing
  EXPECT_EQ(planner.step_cost(2, 0), 2.0f);   // infinite: the dearest
  EXPECT_EQ(planner.step_cost(3, 0), 2.0f);   // beyond the float range: infinite too
  planner.reset();
  ASSERT_TRUE(planner.search());
  EXPECT_EQ(planner.path_cost(), 4.0f);
}

TEST(PlannerConfigure, ClampsTheWeight) {
  const struct {
    // Weights are held within 0 to 1, and NaN ends up as 1 rather than spreading into the scores.
    float given, held;
  } cases[] = {{-3, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {5, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
  Grid g = uniform(2, 1);
  for (const auto& c : cases) {
    AStarPlanner planner;
    ASSERT_TRUE(planner.configure(g.setup(0, 0, 1, 0, c.given)));
    EXPECT_EQ(planner.heuristic_weight(), c.held) << c.given;
  }
}

TEST(PlannerConfigure, SizesThePoolAndTheListsFromTheGridOrTheLimits) {
  Grid g = uniform(5, 4);
  AStarPlanner planner;
  PlannerSetup s = g.setup(0, 0, 4, 3);
  ASSERT_TRUE(planner.configure(s));
  EXPECT_EQ(planner.pool().capacity(), 20u);
  EXPECT_EQ(planner.open_list().capacity(), 20u);
  EXPECT_TRUE(planner.done());
  // A limit other than 0 replaces the grid's 20 cells, for the pool and the open list separately.
  s.max_nodes = 7;
  s.open_capacity = 3;
  ASSERT_TRUE(planner.configure(s));
  EXPECT_EQ(planner.pool().capacity(), 7u);
  EXPECT_EQ(planner.open_list().capacity(), 3u);
}

TEST(PlannerConfigure, HashBitsGiveTheBucketCount) {
  Grid g = uniform(3, 3);
  // These counts fit a power of two whose exponent is the given bits rounded down to a multiple of
  // 8: 9 acts as 8, and 30 as 24.
  const struct { std::uint32_t bits, buckets; } cases[] = {{0, 1}, {8, 256}, {9, 256}, {30, 1u << 24}};
  for (const auto& c : cases) {
    AStarPlanner planner;
    PlannerSetup s = g.setup(0, 0, 2, 2);
    s.hash_bits = c.bits;
    ASSERT_TRUE(planner.configure(s));
    EXPECT_EQ(planner.closed_set().bucket_count(), c.buckets) << c.bits;
    planner.reset();
    ASSERT_TRUE(planner.search());
    EXPECT_EQ(planner.path_length(), 5) << c.bits;  // the table's size changes nothing found
  }
}

// --- search ----------------------------------------------------------------------------

TEST(AStarSearch, ThreeCellsInARow) {
  Grid g = uniform(3, 1);
  AStarPlanner planner;
  // In a grid of equal costs each cell is the dearest and normalises to 1 + 1 / 1 = 2.
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 2, 0)));
  EXPECT_EQ(path_of(planner), (Cells{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(planner.path_cost(), 4.0f);  // two steps of cost 2
  EXPECT_EQ(planner.path_length(), 3);
  EXPECT_TRUE(planner.done());
  EXPECT_EQ(planner.search_count(), 1u);
  // The goal was closed when it left the open list.
  EXPECT_EQ(planner.closed_count(), 3u);
  EXPECT_EQ(planner.open_count(), 0u);
  EXPECT_EQ(planner.result()->list, NodeList::closed);
}

TEST(AStarSearch, CheapestWayRoundTheDearCentre) {
  // Centre cost 10, others 1: normalised 2 and 1.1. Straight through costs
  // 2 + 1.1; round the centre 4 x 1.1.
  Grid g{3, 3, {1, 1, 1, 1, 10, 1, 1, 1, 1}};
  AStarPlanner planner;
  // With weight 0 the step costs alone count. The way round enters four cells at 1.1, 4.4 in all,
  // so the path goes through the centre for 3.1.
  ASSERT_TRUE(solve(planner, g.setup(0, 1, 2, 1, 0)));
  EXPECT_EQ(path_of(planner), (Cells{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_FLOAT_EQ(planner.path_cost(), 3.1f);
}

TEST(AStarSearch, ImpassableGoalFinishesWithoutAResult) {
  Grid g = uniform(3, 3);
  g.costs[8] = 0;
  AStarPlanner planner;
  EXPECT_TRUE(solve(planner, g.setup(0, 0, 2, 2)));
  EXPECT_EQ(planner.result(), nullptr);
  EXPECT_EQ(planner.path_cost(), -1.0f);
  EXPECT_EQ(planner.path_length(), 0);
  EXPECT_EQ(planner.closed_count(), 8u);  // every reachable cell was expanded
  EXPECT_TRUE(planner.done());
}

TEST(AStarSearch, ImpassableStartStillLeadsOut) {
  Grid g = uniform(3, 1);
  g.costs[0] = 0;
  AStarPlanner planner;
  // Passability matters on entering a cell, and the start is occupied without being entered.
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 2, 0)));
  EXPECT_EQ(planner.path_length(), 3);
  EXPECT_EQ(planner.path_cost(), 4.0f);  // only the cells entered count
}

TEST(AStarSearch, DiagonalStepsWhenAllowed) {
  // A wall with one gap that only a diagonal step passes.
  Grid g{3,
         3,
         {1, 0, 1,  //
          0, 1, 1,  //
          1, 1, 1}};
  AStarPlanner planner;
  PlannerSetup s = g.setup(0, 0, 2, 2);
  EXPECT_TRUE(solve(planner, s));
  EXPECT_EQ(planner.result(), nullptr);  // orthogonal steps only: walled in
  // Both orthogonal neighbours of the start are walls. The diagonal step between them is allowed
  // all the same, so a path may pass between two blocked cells that touch at a corner.
  s.allow_diagonal = 1;
  ASSERT_TRUE(solve(planner, s));
  EXPECT_EQ(path_of(planner), (Cells{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(planner.path_cost(), 4.0f);  // without diagonal_sqrt2 a diagonal step costs the cell's cost
  s.diagonal_sqrt2 = 1;
  ASSERT_TRUE(solve(planner, s));
  // The expected sum is formed in float, one step added to the other, because the comparison is to
  // the bit; arithmetic in double could round differently.
  float step = 2.0f * kDiagonalStep;
  EXPECT_EQ(bits_of(planner.path_cost()), bits_of(step + step));
}

TEST(AStarSearch, DiagonalMultiplierIsTheFloatJustAboveRootTwo) {
  // The float nearest to root two is one unit lower, 0x3FB504F3, so replacing the constant by a
  // rounded square root would change path costs.
  EXPECT_EQ(bits_of(kDiagonalStep), 0x3FB504F4u);
  Grid g = uniform(2, 2);
  PlannerSetup s = g.setup(0, 0, 1, 1, 0);
  s.allow_diagonal = 1;
  s.diagonal_sqrt2 = 1;
  AStarPlanner planner;
  ASSERT_TRUE(solve(planner, s));
  EXPECT_EQ(path_of(planner), (Cells{{0, 0}, {1, 1}}));
  EXPECT_EQ(bits_of(planner.path_cost()), bits_of(2.0f * 1.4142137f));
}

TEST(AStarSearch, EqualScoresLeaveInTheOrderTheyCame) {
  // From (0,0) the right neighbour enters the open list before the lower
  // one, with the same score; it leaves first and so becomes the goal's
  // parent. Later entries first would give (0,0) (0,1) (1,1).
  Grid g = uniform(2, 2);
  AStarPlanner planner;
  // Both neighbours cost 2 and both reach the goal at 4. The second offer is not cheaper, so the
  // parent set by the first stays.
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 1, 1, 0)));
  EXPECT_EQ(path_of(planner), (Cells{{0, 0}, {1, 0}, {1, 1}}));
  // Mirrored: the upper neighbour comes first now (it is visited first).
  ASSERT_TRUE(solve(planner, g.setup(1, 1, 0, 0, 0)));
  EXPECT_EQ(path_of(planner), (Cells{{1, 1}, {1, 0}, {0, 0}}));
}

TEST(AStarSearch, WeightOneHeadsForTheGoalByDistance) {
  // A dear corridor straight on and a cheap detour: weight 0 takes the
  // detour, weight 1 ignores costs and goes straight.
  Grid g{5,
         2,
         {1, 9, 9, 9, 1,  //
          1, 1, 1, 1, 1}};
  AStarPlanner planner;
  // The largest cost is 9, so 9 becomes 2 and 1 becomes about 1.11. Straight on costs 3 x 2 + 1.11
  // = 7.11, the detour 6 x 1.11 = 6.67 over 7 cells including the start.
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 4, 0, 0)));
  EXPECT_EQ(planner.path_length(), 7);
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 4, 0, 1)));
  EXPECT_EQ(path_of(planner), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

TEST(AStarSearch, TooSmallAPoolOrOpenListIsAFailure) {
  Grid g = uniform(6, 6);
  // The first round limits the pool, the second the open list. The shortest path has 11 cells, so
  // 4 nodes cannot hold it; 4 open entries run out while cells still wait to be expanded.
  for (int which = 0; which < 2; ++which) {
    PlannerSetup s = g.setup(0, 0, 5, 5);
    (which == 0 ? s.max_nodes : s.open_capacity) = 4;
    AStarPlanner planner;
    ASSERT_TRUE(planner.configure(s));
    planner.reset();
    // False, with done still false, sets running out of room apart from a finished search without
    // a path.
    EXPECT_FALSE(planner.search()) << which;
    EXPECT_EQ(planner.result(), nullptr);
    EXPECT_FALSE(planner.done());
    // Every node taken is still in a list, so release gives them all back.
    EXPECT_EQ(planner.pool().used(), planner.open_count() + planner.closed_count());
    planner.release();
    EXPECT_EQ(planner.pool().used(), 0u);
    EXPECT_TRUE(planner.done());
  }
}

TEST(AStarSearch, LimitsLargeEnoughChangeNothing) {
  Grid g = uniform(6, 6);
  PlannerSetup s = g.setup(0, 0, 5, 5);
  AStarPlanner unlimited;
  ASSERT_TRUE(solve(unlimited, s));
  s.max_nodes = unlimited.pool().used();  // exactly the nodes it takes
  // The open list cannot need more entries than there are nodes, so the node count is a sufficient
  // limit for it.
  s.open_capacity = unlimited.pool().used();
  AStarPlanner limited;
  ASSERT_TRUE(solve(limited, s));
  EXPECT_EQ(path_of(limited), path_of(unlimited));
  EXPECT_EQ(limited.pool().used(), limited.pool().capacity());
}

// --- lifecycle -------------------------------------------------------------------------

TEST(PlannerLifecycle, NewPlannerHasNoProblem) {
  AStarPlanner planner;
  EXPECT_TRUE(planner.done());
  EXPECT_EQ(planner.result(), nullptr);
  EXPECT_EQ(planner.open_list().capacity(), 0u);
  EXPECT_TRUE(planner.open_list().empty());
  EXPECT_EQ(planner.closed_set().bucket_count(), 1u);
  EXPECT_EQ(planner.path_cost(), -1.0f);
  planner.reset();  // nothing to search: the start has no node
  EXPECT_FALSE(planner.search());
  EXPECT_EQ(planner.open_count(), 0u);
}

TEST(PlannerLifecycle, ResetPutsTheStartInTheOpenList) {
  Grid g = uniform(3, 3);
  AStarPlanner planner;
  ASSERT_TRUE(planner.configure(g.setup(1, 2, 0, 0)));
  planner.reset();
  EXPECT_FALSE(planner.done());
  ASSERT_EQ(planner.open_count(), 1u);
  const Node* start = planner.open_list().at(0);
  EXPECT_EQ(start->x, 1);
  EXPECT_EQ(start->y, 2);
  EXPECT_EQ(start->parent, nullptr);
  EXPECT_EQ(start->cost_from_start, 0.0f);
  EXPECT_EQ(planner.pool().used(), 1u);
}

TEST(PlannerLifecycle, ReleaseGivesEveryNodeBackAndASecondSearchAgrees) {
  Grid g = uniform(8, 8);
  g.costs[3 * 8 + 4] = 0;
  AStarPlanner planner;
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 7, 5)));
  Cells first = path_of(planner);
  std::uint32_t open = planner.open_count(), closed = planner.closed_count();
  // The search stopped with nodes still open, so release has to empty both lists, not just the
  // closed one.
  EXPECT_GT(open, 0u);
  planner.release();
  EXPECT_EQ(planner.pool().used(), 0u);
  EXPECT_EQ(planner.open_count(), 0u);
  EXPECT_EQ(planner.closed_count(), 0u);
  EXPECT_EQ(planner.result(), nullptr);
  EXPECT_TRUE(planner.done());
  EXPECT_EQ(planner.pool().capacity(), 64u);  // the memory stays
  planner.reset();
  ASSERT_TRUE(planner.search());
  EXPECT_EQ(path_of(planner), first);
  EXPECT_EQ(planner.open_count(), open);
  EXPECT_EQ(planner.closed_count(), closed);
}

TEST(PlannerLifecycle, ResetWithoutReleaseStartsAfresh) {
  Grid g = uniform(5, 5);
  AStarPlanner planner;
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 4, 4)));
  std::uint32_t used = planner.pool().used();
  planner.reset();  // the earlier search's nodes go back first
  EXPECT_EQ(planner.pool().used(), 1u);
  EXPECT_EQ(planner.open_count(), 1u);
  EXPECT_EQ(planner.closed_count(), 0u);
  ASSERT_TRUE(planner.search());
  EXPECT_EQ(planner.pool().used(), used);
}

TEST(PlannerLifecycle, AFinishedSearchAnswersAtOnce) {
  Grid g = uniform(4, 1);
  AStarPlanner planner;
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 3, 0)));
  std::uint32_t closed = planner.closed_count();
  // The search is already done, so no further node is expanded, yet the call is counted.
  EXPECT_TRUE(planner.search());
  EXPECT_EQ(planner.search_count(), 2u);
  EXPECT_EQ(planner.closed_count(), closed);
  EXPECT_EQ(planner.path_length(), 4);
  // Without reset after configure there is nothing to search either.
  ASSERT_TRUE(planner.configure(g.setup(0, 0, 3, 0)));
  // After configure the planner counts as done until reset, so skipping reset gives true with no
  // result rather than a failure.
  EXPECT_TRUE(planner.search());
  EXPECT_EQ(planner.result(), nullptr);
}

TEST(PlannerLifecycle, ConfigureReplacesTheProblem) {
  Grid small = uniform(3, 1);
  Grid large = uniform(9, 9);
  AStarPlanner planner;
  ASSERT_TRUE(solve(planner, small.setup(0, 0, 2, 0)));
  ASSERT_TRUE(planner.configure(large.setup(8, 8, 0, 0)));
  EXPECT_EQ(planner.search_count(), 0u);
  EXPECT_EQ(planner.result(), nullptr);
  EXPECT_EQ(planner.pool().used(), 0u);
  planner.reset();
  ASSERT_TRUE(planner.search());
  // From corner to corner of a 9 by 9 grid it is 8 + 8 steps, and the start makes 17 cells.
  EXPECT_EQ(planner.path_length(), 17);
}

TEST(PlannerLifecycle, ClearProblemDropsGridAndResult) {
  Grid g = uniform(3, 1);
  AStarPlanner planner;
  ASSERT_TRUE(solve(planner, g.setup(0, 0, 2, 0)));
  // A cleared planner behaves like a new one: coordinates count as outside and reset creates no
  // start node, but it accepts another problem.
  planner.clear_problem();
  EXPECT_EQ(planner.result(), nullptr);
  EXPECT_EQ(planner.search_count(), 0u);
  EXPECT_EQ(planner.width(), 0);
  EXPECT_EQ(planner.step_cost(0, 0), -1.0f);
  EXPECT_EQ(planner.pool().used(), 0u);
  planner.reset();
  EXPECT_FALSE(planner.search());  // no problem: no start node
  ASSERT_TRUE(solve(planner, g.setup(2, 0, 0, 0)));
  EXPECT_EQ(path_of(planner), (Cells{{2, 0}, {1, 0}, {0, 0}}));
}

}  // namespace
}  // namespace zbx
