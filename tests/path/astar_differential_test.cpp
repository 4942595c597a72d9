// The planner against the plain implementation in reference_planner.h, on
// many random problems: the same answers, the same path, the same cost to
// the bit, the same number of open and closed nodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/path/astar_planner.h"
#include "tests/path/reference_planner.h"

namespace zbx {
namespace {

// A planner that restarts its open-list entry numbers every few insertions.
class RenumberingPlanner : public AStarPlanner {
 public:
  explicit RenumberingPlanner(std::uint32_t limit) { order_limit_ = limit; }
};

struct Problem {
  std::vector<double> costs;
  PlannerSetup setup{};
  std::string text;  // what the problem was, for a failure message
};

// Costs of one of four kinds: all equal, a few levels (many equal scores),
// spread reals, or reals with negative and zero blocks; start and goal
// random (sometimes invalid); settings random.
Problem random_problem(std::mt19937& random, int max_side) {
  Problem p;
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto real = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  int width = uniform(1, max_side);
  int height = uniform(1, max_side);
  int kind = uniform(0, 3);
  int blocked = uniform(0, 40);
  p.costs.resize(static_cast<std::size_t>(width) * height);
  for (double& c : p.costs) {
    if (uniform(0, 99) < blocked) {
      c = kind == 3 ? -real(0, 5) : 0;
    } else if (kind == 0) {
      c = 1;
    } else if (kind == 1) {
      c = uniform(1, 3);
    } else {
      c = real(0.01, 100);
    }
  }
  PlannerSetup& s = p.setup;
  s.width = width;
  s.height = height;
  s.start_x = uniform(0, width - 1);
  s.start_y = uniform(0, height - 1);
  s.goal_x = uniform(0, width - 1);
  s.goal_y = uniform(0, height - 1);
  if (uniform(0, 19) == 0) s.goal_x = uniform(-1, width);  // now and then outside
  s.allow_diagonal = static_cast<std::uint8_t>(uniform(0, 1));
  s.diagonal_sqrt2 = static_cast<std::uint8_t>(uniform(0, 1));
  const float weights[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, -2.0f, 3.0f};
  s.heuristic_weight = uniform(0, 2) == 0 ? static_cast<float>(real(0, 1)) : weights[uniform(0, 6)];
  // Tables of 1 to 4096 buckets; the largest (2^24) are slow to make and have a test of their own.
  s.hash_bits = static_cast<std::uint32_t>(uniform(0, 12));
  std::uint32_t cells = static_cast<std::uint32_t>(width * height);
  if (uniform(0, 9) == 0) s.max_nodes = static_cast<std::uint32_t>(uniform(1, static_cast<int>(cells)));
  if (uniform(0, 9) == 0) s.open_capacity = static_cast<std::uint32_t>(uniform(1, static_cast<int>(cells)));
  s.costs = p.costs.data();
  p.text = std::to_string(width) + "x" + std::to_string(height) + " kind " + std::to_string(kind) +
           " from (" + std::to_string(s.start_x) + "," + std::to_string(s.start_y) + ") to (" +
           std::to_string(s.goal_x) + "," + std::to_string(s.goal_y) + ") weight " +
           std::to_string(s.heuristic_weight) + " diagonal " + std::to_string(s.allow_diagonal) + "/" +
           std::to_string(s.diagonal_sqrt2) + " bits " + std::to_string(s.hash_bits) + " nodes " +
           std::to_string(s.max_nodes) + " open " + std::to_string(s.open_capacity);
  return p;
}

std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// What one search answered, in a form both planners give.
struct Answer {
  bool configured = false;
  bool finished = false;
  std::vector<std::pair<int, int>> path;  // goal first
  std::uint32_t cost_bits = 0;
  std::uint32_t open = 0, closed = 0, pool_used = 0;
};

bool operator==(const Answer& a, const Answer& b) {
  return a.configured == b.configured && a.finished == b.finished && a.path == b.path &&
         a.cost_bits == b.cost_bits && a.open == b.open && a.closed == b.closed && a.pool_used == b.pool_used;
}

std::ostream& operator<<(std::ostream& out, const Answer& a) {
  out << "configured " << a.configured << " finished " << a.finished << " path " << a.path.size()
      << " cost bits " << a.cost_bits << " open " << a.open << " closed " << a.closed << " pool "
      << a.pool_used;
  return out;
}

template <typename NodeType>
std::vector<std::pair<int, int>> path_of(const NodeType* node) {
  std::vector<std::pair<int, int>> path;
  for (; node != nullptr; node = node->parent) path.emplace_back(node->x, node->y);
  return path;
}

// Counts what the problems exercised, so the tests can tell they covered the ground.
struct Coverage {
  int problems = 0, invalid = 0, paths = 0, no_path = 0, refused = 0;
  int reopened = 0, rescored = 0;  // events inside the reference's searches
};

Answer reference_answer(const Problem& p, Coverage* seen = nullptr) {
  test::RefPlanner ref;
  Answer a;
  a.configured = ref.configure(p.setup);
  if (!a.configured) return a;
  ref.reset();
  a.finished = ref.search();
  a.path = path_of(ref.result());
  if (ref.result() != nullptr) a.cost_bits = bits_of(ref.result()->cost_from_start);
  a.open = ref.open_count();
  a.closed = ref.closed_count();
  a.pool_used = ref.pool_used();
  if (seen != nullptr) {
    seen->reopened += ref.reopened;
    seen->rescored += ref.rescored;
  }
  return a;
}

// One search of an already configured planner.
Answer planner_search(AStarPlanner& planner) {
  Answer a;
  a.configured = true;
  planner.reset();
  a.finished = planner.search();
  a.path = path_of(planner.result());
  if (planner.result() != nullptr) a.cost_bits = bits_of(planner.path_cost());
  a.open = planner.open_count();
  a.closed = planner.closed_count();
  a.pool_used = planner.pool().used();
  return a;
}

Answer planner_answer(AStarPlanner& planner, const Problem& p) {
  if (!planner.configure(p.setup)) return Answer{};
  return planner_search(planner);
}

void compare_many(int count, int max_side, unsigned seed, Coverage& seen) {
  std::mt19937 random(seed);
  AStarPlanner reused;  // one planner for every problem, as a program might keep one
  for (int i = 0; i < count; ++i) {
    Problem p = random_problem(random, max_side);
    Answer expected = reference_answer(p, &seen);
    AStarPlanner fresh;
    Answer fresh_answer = planner_answer(fresh, p);
    ASSERT_EQ(fresh_answer, expected) << "problem " << i << ": " << p.text;
    ASSERT_EQ(planner_answer(reused, p), expected) << "reused planner, problem " << i << ": " << p.text;
    if (expected.configured) {
      // Every node taken is in one of the lists: no cell got a second node.
      EXPECT_EQ(expected.pool_used, expected.open + expected.closed) << p.text;
      fresh.release();
      EXPECT_EQ(fresh.pool().used(), 0u) << p.text;
      ASSERT_EQ(planner_search(fresh), expected) << "second search, problem " << i << ": " << p.text;
    }
    ++seen.problems;
    if (!expected.configured) {
      ++seen.invalid;
    } else if (!expected.finished) {
      ++seen.refused;
    } else if (expected.path.empty()) {
      ++seen.no_path;
    } else {
      ++seen.paths;
    }
  }
}

TEST(AStarDifferential, SmallGridsMatchThePlainStructures) {
  Coverage seen;
  compare_many(12000, 16, 1901, seen);
  EXPECT_EQ(seen.problems, 12000);
  // The random problems reach every kind of answer.
  EXPECT_GT(seen.paths, 6000);
  EXPECT_GT(seen.no_path, 300);
  EXPECT_GT(seen.invalid, 300);
  EXPECT_GT(seen.refused, 150);
  EXPECT_GT(seen.rescored, 3000);
  EXPECT_GT(seen.reopened, 300);
  std::printf(
      "small grids: %d problems, %d paths, %d without a path, %d invalid, %d refused, "
      "%d rescored, %d reopened\n",
      seen.problems, seen.paths, seen.no_path, seen.invalid, seen.refused, seen.rescored, seen.reopened);
}

TEST(AStarDifferential, LargerGridsMatchThePlainStructures) {
  Coverage seen;
  compare_many(150, 100, 1902, seen);
  EXPECT_GT(seen.paths, 70);
  EXPECT_GT(seen.reopened, 1000);
  std::printf("larger grids: %d problems, %d paths, %d rescored, %d reopened\n", seen.problems, seen.paths,
              seen.rescored, seen.reopened);
}

TEST(AStarDifferential, TheLargestBucketTablesMatchThePlainStructures) {
  std::mt19937 random(1905);
  for (std::uint32_t bits : {24u, 25u, 30u}) {
    Problem p = random_problem(random, 30);
    p.setup.start_x = p.setup.start_y = 0;
    p.setup.goal_x = p.setup.width - 1;
    p.setup.goal_y = p.setup.height - 1;
    p.setup.hash_bits = bits;
    Answer expected = reference_answer(p);
    AStarPlanner planner;
    ASSERT_EQ(planner_answer(planner, p), expected) << p.text;
    if (expected.configured) {
      EXPECT_EQ(planner.closed_set().bucket_count(), 1u << 24);
    }
  }
}

TEST(AStarDifferential, RenumberedEntryOrderKeepsTheAnswers) {
  // Entry numbers restarted every 5 insertions: ties must still go to the earliest entry.
  std::mt19937 random(1903);
  for (int i = 0; i < 600; ++i) {
    Problem p = random_problem(random, 20);
    Answer expected = reference_answer(p);
    RenumberingPlanner planner(5);
    ASSERT_EQ(planner_answer(planner, p), expected) << "problem " << i << ": " << p.text;
  }
}

TEST(AStarDifferential, OverestimatingWeightsMatchThePlainStructures) {
  // Above 0.5 the distance outweighs the step costs, so expanded nodes are
  // often reached again more cheaply and go back into the open list.
  std::mt19937 random(1904);
  Coverage seen;
  for (int i = 0; i < 300; ++i) {
    Problem p = random_problem(random, 24);
    p.setup.heuristic_weight = 0.8f;
    Answer expected = reference_answer(p, &seen);
    AStarPlanner planner;
    ASSERT_EQ(planner_answer(planner, p), expected) << "problem " << i << ": " << p.text;
  }
  EXPECT_GT(seen.reopened, 300);
}

}  // namespace
}  // namespace zbx
