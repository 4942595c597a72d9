// The cost of the runtime's random numbers and clock readings. Every
// random_next() runs a whole 256-word ISAAC round by design; this shows what
// that costs next to the C library's 15-bit generator and to seeding.
#include <benchmark/benchmark.h>

#include "runtime/core/random.h"
#include "runtime/core/timer.h"

namespace {

void BM_RandomNext(benchmark::State& state) {
  zbx::seed_random(0);
  for (auto _ : state) benchmark::DoNotOptimize(zbx::random_next());
}
BENCHMARK(BM_RandomNext);

void BM_RandomInt(benchmark::State& state) {
  zbx::seed_random(0);
  for (auto _ : state) benchmark::DoNotOptimize(zbx::random_int(32767));
}
BENCHMARK(BM_RandomInt);

void BM_SeedRandom(benchmark::State& state) {
  std::uint32_t seed = 0;
  for (auto _ : state) zbx::seed_random(seed++);
}
BENCHMARK(BM_SeedRandom);

void BM_CLibraryRand(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zbx::c_library_rand());
}
BENCHMARK(BM_CLibraryRand);

void BM_ElapsedRaw(benchmark::State& state) {
  zbx::timer_init();
  for (auto _ : state) benchmark::DoNotOptimize(zbx::elapsed_raw());
}
BENCHMARK(BM_ElapsedRaw);

}  // namespace
