/*
 * Checks how the timer chooses its clock, fixes its base at the first reading and measures from
 * there, without depending on real time. The fixture replaces three entries of the platform's
 * clock call table with fakes that read g_clock. A test sets g_clock, calls timer_init and then
 * moves the clock by hand between readings. Base, start time and stamps live in the shared
 * ClockFields, so each Timer test begins with fresh ones. The Sleep test alone uses the real
 * clock.
 */
#include "runtime/core/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "runtime/core/runtime_state.h"
#include "runtime/platform/system_calls.h"
#include "tests/support/scoped_call.h"

namespace zbx {
namespace {

// The fake clock the tests drive.
struct FakeClock {
  bool has_counter = true;
  // At 1000 counts per second one count is one millisecond, so tests that keep this default can
  // read counts as milliseconds.
  std::int64_t frequency = 1000;
  std::int64_t counter = 0;
  std::uint32_t ticks = 0;
  std::uint32_t tick_step = 0;  // added after every tick reading
};
// Global because the fakes are plain function pointers and have no other way to reach a test's
// values.
FakeClock g_clock;

bool fake_frequency(std::int64_t* out) {
  if (!g_clock.has_counter) return false;
  *out = g_clock.frequency;
  return true;
}
std::int64_t fake_counter() { return g_clock.counter; }
// Returns the value from before the step: with ticks 5000 and a step of 3, successive calls give
// 5000, 5003, 5006.
std::uint32_t fake_ticks() {
  std::uint32_t now = g_clock.ticks;
  g_clock.ticks += g_clock.tick_step;
  return now;
}

// Installs the fake clock on fresh timer fields and puts everything back after.
class Timer : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = runtime_state().clock;
    runtime_state().clock = ClockFields{};
    g_clock = FakeClock{};
  }
  void TearDown() override { runtime_state().clock = saved_; }

 private:
  using Clocks = platform::ClockCalls;
  ClockFields saved_;
  // As members, the replacements are built before SetUp runs and destroyed after TearDown, so the
  // fakes are in place for the whole test.
  test::ScopedCall<Clocks, bool (*)(std::int64_t*)> frequency_{
      platform::clock_calls(), &Clocks::performance_frequency, fake_frequency};
  test::ScopedCall<Clocks, std::int64_t (*)()> counter_{platform::clock_calls(), &Clocks::performance_counter,
                                                        fake_counter};
  test::ScopedCall<Clocks, std::uint32_t (*)()> ticks_{platform::clock_calls(), &Clocks::tick_count_ms,
                                                       fake_ticks};
};

TEST_F(Timer, CounterIsChosenOnlyForAPositiveFrequency) {
  struct Case {
    bool has_counter;
    std::int64_t frequency;
    int result;
    int chosen;
  };
  // The result tells whether the frequency query succeeded, not which clock was chosen: 0 and -5
  // still return 1 but leave the counter unused.
  const Case cases[] = {{true, 10000000, 1, 1}, {true, 0, 1, 0}, {true, -5, 1, 0}, {false, 1000, 0, 0}};
  for (const Case& c : cases) {
    g_clock.has_counter = c.has_counter;
    g_clock.frequency = c.frequency;
    runtime_state().clock.use_performance_counter = 1;  // timer_init clears it first
    EXPECT_EQ(timer_init(), c.result) << c.frequency;
    EXPECT_EQ(runtime_state().clock.use_performance_counter, c.chosen) << c.frequency;
    if (c.chosen) {
      EXPECT_EQ(runtime_state().clock.counter_frequency, static_cast<double>(c.frequency));
    }
  }
}

TEST_F(Timer, FirstCounterReadingIsZeroAndFixesTheBase) {
  g_clock.frequency = 4000;  // 4 counts per millisecond
  g_clock.counter = 40000;
  ASSERT_EQ(timer_init(), 1);
  EXPECT_EQ(elapsed_raw(), 0.0);
  // 40000 counts at 4 per millisecond are 10000 ms.
  EXPECT_EQ(runtime_state().clock.timer_base, 10000.0);
  g_clock.counter = 40000 + 4 * 250 + 2;
  // 1002 counts after the base, divided by 4, make 250.5, so the fraction must survive.
  EXPECT_DOUBLE_EQ(elapsed_raw(), 250.5);
  EXPECT_EQ(runtime_state().clock.timer_base, 10000.0);  // later readings leave it
}

TEST_F(Timer, CounterProductWrapsAsASigned64BitNumber) {
  g_clock.frequency = 1000;
  // The smallest count whose product no longer fits: times 1000 it exceeds INT64_MAX by 193.
  g_clock.counter = INT64_MAX / 1000 + 1;  // counts * 1000 passes INT64_MAX
  ASSERT_EQ(timer_init(), 1);
  elapsed_raw();
  // Multiplied as unsigned, where wrapping is defined; the same overflow in a signed product would
  // be undefined behaviour.
  std::int64_t wrapped = static_cast<std::int64_t>(static_cast<std::uint64_t>(g_clock.counter) * 1000u);
  EXPECT_LT(wrapped, 0);
  EXPECT_EQ(runtime_state().clock.timer_base, static_cast<double>(wrapped) / 1000.0);
}

TEST_F(Timer, TickCountIsUsedWithoutACounter) {
  g_clock.has_counter = false;
  g_clock.ticks = 5000;
  g_clock.tick_step = 3;  // the clock moves between the two readings of the first call
  ASSERT_EQ(timer_init(), 0);
  // The first reading, 5000, becomes the base and the second, 5003, is measured against it.
  EXPECT_EQ(elapsed_raw(), 3.0);
  EXPECT_EQ(runtime_state().clock.timer_base, 5000.0);
  g_clock.tick_step = 0;
  g_clock.ticks = 5100;
  EXPECT_EQ(elapsed_raw(), 100.0);
}

TEST_F(Timer, ElapsedMsCountsFromTheStartTime) {
  g_clock.counter = 1000;
  timer_init();
  EXPECT_EQ(elapsed_ms(), 0.0);  // the first reading of elapsed_ms also fixes the base
  g_clock.counter = 1700;
  store_start_stamps();
  ClockFields& s = runtime_state().clock;
  // 1700 counts less the base of 1000; all three fields hold this one value.
  EXPECT_EQ(s.start_time, 700.0);
  EXPECT_EQ(s.last_stamp, 700.0);
  EXPECT_EQ(s.previous_stamp, 700.0);
  g_clock.counter = 1750;
  // 750 ms since the base, less the start time of 700.
  EXPECT_EQ(elapsed_ms(), 50.0);
}

TEST_F(Timer, StampDifferenceIsOneUnlessTheStampsMoveApart) {
  ClockFields& s = runtime_state().clock;
  struct Case {
    double last, previous, expected;
  };
  // Equal stamps give 1 instead of 0, and a last stamp behind the previous one gives 1 instead of
  // -200.
  const Case cases[] = {{700, 700, 1}, {0, 0, 1}, {500, 700, 1}, {712.5, 700, 12.5}};
  for (const Case& c : cases) {
    s.last_stamp = c.last;
    s.previous_stamp = c.previous;
    EXPECT_EQ(stamp_difference(), c.expected) << c.last << " " << c.previous;
  }
}

TEST(Sleep, WaitsAboutTheTimeAskedAndNeverForeverOnANegativeCount) {
  auto before = std::chrono::steady_clock::now();
  sleep_ms(-1);  // would be an endless sleep if handed to the system unchanged
  sleep_ms(0);
  sleep_ms(30);
  auto waited = std::chrono::steady_clock::now() - before;
  // There is no upper bound, as a busy machine may wake the thread late.
  EXPECT_GE(waited, std::chrono::milliseconds(25));  // the system clock may round a little
}

}  // namespace
}  // namespace zbx
