#include "runtime/core/timer.h"

#include "runtime/core/runtime_state.h"
#include "runtime/platform/clock.h"
#include "runtime/platform/process_info.h"

namespace zbx {

namespace {

ClockSource g_source{};  // empty: the system's clock

bool read_frequency(std::int64_t* counts_per_second) {
  return g_source.frequency ? g_source.frequency(counts_per_second)
                            : platform::performance_frequency(counts_per_second);
}

std::int64_t read_counter() {
  return g_source.counter ? g_source.counter() : platform::performance_counter();
}

std::uint32_t read_tick_count() {
  return g_source.tick_count ? g_source.tick_count() : platform::tick_count_ms();
}

}  // namespace

ClockSource set_clock_source(ClockSource source) noexcept {
  ClockSource previous = g_source;
  g_source = source;
  return previous;
}

int timer_init() {
  RuntimeState& state = runtime_state();
  state.use_performance_counter = 0;
  std::int64_t frequency = 0;
  int ok = read_frequency(&frequency) ? 1 : 0;
  if (ok && frequency > 0) {
    state.use_performance_counter = 1;
    state.counter_frequency = static_cast<double>(frequency);
  }
  return ok;
}

double elapsed_raw() {
  RuntimeState& state = runtime_state();
  if (state.use_performance_counter) {
    // counts * 1000 wraps as a signed 64-bit product, as the system's own
    // arithmetic did; unsigned multiplication keeps that defined here.
    std::uint64_t scaled = static_cast<std::uint64_t>(read_counter()) * 1000u;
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

double elapsed_ms() { return elapsed_raw() - runtime_state().start_time; }

double stamp_difference() {
  const RuntimeState& state = runtime_state();
  double difference = state.last_stamp - state.previous_stamp;
  return difference > 0 ? difference : 1;
}

void store_start_stamps() {
  RuntimeState& state = runtime_state();
  double now = elapsed_raw();
  state.start_time = now;
  state.last_stamp = now;
  state.previous_stamp = now;
}

void sleep_ms(int ms) {
  if (ms < 0) ms = 0;  // the system reads -1 as "forever"
  platform::sleep_ms(static_cast<std::uint32_t>(ms));
}

}  // namespace zbx
