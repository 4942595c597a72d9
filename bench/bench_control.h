// The control loop every benchmark program of these rows runs first and last:
// a fixed amount of plain work whose spread between the two runs shows the
// machine's noise during the measurement.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace zbx::bench {

inline void control_loop(benchmark::State& state) {
  for (auto _ : state) {
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 10000; ++i) {  // xorshift: no memory, no calls
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
    }
    benchmark::DoNotOptimize(x);
  }
}

}  // namespace zbx::bench

// BENCHMARK registers in source order: one at the top of a file, one at the end.
#define ZBX_BENCH_CONTROL(name)                                                  \
  static void name(benchmark::State& state) { zbx::bench::control_loop(state); } \
  BENCHMARK(name)
