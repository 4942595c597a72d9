/*
 * Pins the generator kept in the runtime state to known word sequences and checks how seeding and
 * random_int act on it. The Random tests call it in process, and their fixture copies the shared
 * context out beforehand and back afterwards, so one test's seed cannot reach the next. The
 * RandomProcess tests start system_probe in a temporary folder and compare its output, since
 * start-up values need a fresh process.
 */
#include "runtime/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/runtime_state.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::without_cr;

// Keeps the process-wide generator as it was.
class Random : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = runtime_state().random; }
  void TearDown() override { runtime_state().random = saved_; }

 private:
  IsaacContext saved_;
};

// Compares member by member, so any padding in the struct cannot make equal contexts differ.
bool same_context(const IsaacContext& x, const IsaacContext& y) {
  return x.count == y.count && x.aa == y.aa && x.bb == y.bb && x.cc == y.cc &&
         std::memcmp(x.result, y.result, sizeof x.result) == 0 &&
         std::memcmp(x.memory, y.memory, sizeof x.memory) == 0;
}

TEST_F(Random, SeedsGiveTheKnownSequences) {
  struct Case {
    std::uint32_t seed;
    std::uint32_t expected[3];
  };
  const Case cases[] = {
      {0, {0x52f1b2dau, 0x2bdd209eu, 0x688c57f1u}},
      {1, {0x353a3f30u, 0xba4d0e64u, 0xe4414d4eu}},
      {12345, {0xc79536eeu, 0xf1c4793du, 0xc0bcf2a7u}},
  };
  for (const Case& c : cases) {
    seed_random(c.seed);
    for (std::uint32_t expected : c.expected) EXPECT_EQ(random_next(), expected) << "seed " << c.seed;
  }
}

TEST_F(Random, SeedingForgetsEverythingBefore) {
  seed_random(7);
  for (int i = 0; i < 5; ++i) random_next();
  seed_random(0);
  // The five draws from seed 7 leave no trace: count is 256 again and the next word is the first
  // one listed for seed 0.
  EXPECT_EQ(runtime_state().random.count, 256u);
  EXPECT_EQ(random_next(), 0x52f1b2dau);
}

TEST_F(Random, NonPositiveLimitAnswersZeroAndLeavesTheGenerator) {
  seed_random(3);
  IsaacContext before = runtime_state().random;
  for (int limit : {0, -1, -5, INT_MIN}) {
    EXPECT_EQ(random_int(limit), 0) << limit;
    EXPECT_TRUE(same_context(before, runtime_state().random)) << limit;
  }
}

TEST_F(Random, IntStaysWithinItsLimitAndIsTheWordModuloTheRange) {
  for (int limit : {1, 6, 32767, INT_MAX}) {
    seed_random(99);
    std::uint32_t words[200];
    for (std::uint32_t& w : words) w = random_next();
    // Seeding again replays the recorded words, so the checks below also fail if random_int takes
    // more or less than one word per call.
    seed_random(99);
    bool seen_zero = false, seen_limit = false;
    for (std::uint32_t w : words) {
      int n = random_int(limit);
      ASSERT_GE(n, 0);
      ASSERT_LE(n, limit);
      // The limit itself can be drawn: limit 6 means w % 7, giving 0 to 6. The sum is unsigned
      // because INT_MAX + 1 would overflow an int.
      EXPECT_EQ(static_cast<std::uint32_t>(n), w % (static_cast<std::uint32_t>(limit) + 1u));
      seen_zero |= n == 0;
      seen_limit |= n == limit;
    }
    if (limit == 1) {
      EXPECT_TRUE(seen_zero && seen_limit);  // both values turn up in 200 draws
    }
  }
}

// Windows console streams write LF as CR LF; compare the lines only.
class RandomProcess : public ::testing::Test {
 protected:
  void SetUp() override { root_ = test::make_temp_dir("random"); }
  void TearDown() override { test::remove_tree(root_); }
  test::ProgramResult run(const std::vector<std::string>& args) {
    test::ProgramOptions options = test::sandbox_options(root_);
    options.cwd = root_;
    return test::run_program("system_probe", args, options);
  }
  std::string root_;
};

TEST_F(RandomProcess, StartUpSeedsWithZeroOnEveryRun) {
  // The three words are those of seed 0 in the table above, in hexadecimal.
  const std::string expected = "52f1b2da\n2bdd209e\n688c57f1\nstamps_equal=1\nstamp_difference=1\nexit\n";
  for (int run_number = 0; run_number < 2; ++run_number) {
    test::ProgramResult result = run({"sequence"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(without_cr(result.out), expected) << "run " << run_number;
  }
}

TEST_F(RandomProcess, FirstClockReadingIsZeroAndTheCLibraryStartsFromOne) {
  test::ProgramResult result = run({"raw"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(without_cr(result.out), "0\n41\n18467\n6334\n");
}

}  // namespace
}  // namespace zbx
