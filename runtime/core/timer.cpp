/*
 * Turns readings from platform::clock_calls() into milliseconds held as doubles, with all state in
 * the clock fields of runtime_state(). timer_init() must come before the first elapsed_raw(),
 * because a base taken from one source means nothing against readings of the other.
 * store_start_stamps() then fixes the zero point that elapsed_ms() subtracts.
 */
#include "runtime/core/timer.h"

#include "runtime/core/runtime_state.h"
#include "runtime/platform/system_calls.h"

namespace zbx {

namespace {

bool read_frequency(std::int64_t* counts_per_second) {
  return platform::clock_calls().performance_frequency(counts_per_second);
}

std::int64_t read_counter() { return platform::clock_calls().performance_counter(); }

std::uint32_t read_tick_count() { return platform::clock_calls().tick_count_ms(); }

}  // namespace

int timer_init() {
  ClockFields& state = runtime_state().clock;
  state.use_performance_counter = 0;
  std::int64_t frequency = 0;
  int ok = read_frequency(&frequency) ? 1 : 0;
  // A successful query reporting 0 still returns 1 but stays on the tick count, which keeps the
  // divisor in elapsed_raw() above 0.
  if (ok && frequency > 0) {
    state.use_performance_counter = 1;
    state.counter_frequency = static_cast<double>(frequency);
  }
  return ok;
}

double elapsed_raw() {
  ClockFields& state = runtime_state().clock;
  if (state.use_performance_counter) {
    // counts * 1000 wraps as a signed 64-bit product, as the system's own
    // arithmetic did; unsigned multiplication keeps that defined here.
    std::uint64_t scaled = static_cast<std::uint64_t>(read_counter()) * 1000u;
    // At 10,000,000 counts per second, 25,000 counts become 25,000,000 / 10,000,000 = 2.5 ms.
    double t = static_cast<double>(static_cast<std::int64_t>(scaled)) / state.counter_frequency;
    if (state.timer_base == 0) {
      state.timer_base = t;
      return 0;
    }
    return t - state.timer_base;
  }
  if (state.timer_base == 0) state.timer_base = read_tick_count();
  return static_cast<double>(read_tick_count()) - state.timer_base;
}

double elapsed_ms() { return elapsed_raw() - runtime_state().clock.start_time; }

double stamp_difference() {
  const ClockFields& state = runtime_state().clock;
  double difference = state.last_stamp - state.previous_stamp;
  return difference > 0 ? difference : 1;
}

void store_start_stamps() {
  ClockFields& state = runtime_state().clock;
  // One reading serves all three stamps, so their difference is exactly 0 and stamp_difference()
  // answers 1.
  double now = elapsed_raw();
  state.start_time = now;
  state.last_stamp = now;
  state.previous_stamp = now;
}

void sleep_ms(int ms) {
  if (ms < 0) ms = 0;  // the system reads -1 as "forever"
  platform::clock_calls().sleep_ms(static_cast<std::uint32_t>(ms));
}

}  // namespace zbx
