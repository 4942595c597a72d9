// Element access the way a compiled program uses its arrays: global, not
// const, read and written in the benchmark's own loop (nothing out of line),
// beside the same loops over a global std::vector in the same run.
//   reads:  sum of all 1000 x 1000 elements, two indices
//   writes: every element set from its indices, two indices
// The writes also beside a vector local to the benchmark, which the compiler
// knows no call can reach (the global one only as far as its type says),
// beside the raw loop kept scalar (what any loop that may stop at a bad index
// costs where the compiler cannot split it), and with sides known only at run
// time, as a game's map sizes are; a control loop at the start and at the end
// shows the noise of the run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runtime/arrays/rt_array.h"

namespace {

// Gives 1,000,000 elements per array: 8 MB as double and 4 MB as 32-bit integers.
constexpr int kSide = 1000;

zbx::NumberArray g_numbers;
zbx::IntArray g_integers;
std::vector<double> g_raw_numbers;
std::vector<std::int32_t> g_raw_integers;

// Each benchmark calls this first, so any of them can run alone under a filter. The first call
// does the work; after that the data pointer is no longer null and the call returns at once.
void set_up() {
  if (g_numbers.data != nullptr) return;
  zbx::dimension(g_numbers, kSide, kSide);
  zbx::dimension(g_integers, kSide, kSide);
  g_raw_numbers.assign(static_cast<std::size_t>(kSide) * kSide, 0.0);
  g_raw_integers.assign(static_cast<std::size_t>(kSide) * kSide, 0);
  // Fills by flat position, so dimension must have provided at least kSide * kSide elements. The
  // array and the vector get the same values, 0 to 6, which keeps a double sum exact.
  for (int n = 0; n < kSide * kSide; ++n) {
    g_numbers.data[n] = g_raw_numbers[n] = n % 7;
    g_integers.data[n] = g_raw_integers[n] = n % 7;
  }
}

// Fixed work that depends on nothing here: its time should not move.
void control_loop(benchmark::State& state) {
  std::uint64_t x = 1;
  for (auto _ : state) {
    for (int i = 0; i < 1 << 16; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    benchmark::DoNotOptimize(x);
  }
}
void BM_Control_Start(benchmark::State& state) { control_loop(state); }
void BM_Control_End(benchmark::State& state) { control_loop(state); }

// The inner loop runs over the first index, and the raw version does the same. Keep the loops of
// each pair alike, or the comparison measures the loop order as well as the access.
void BM_ReadTwoIndices_Checked(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    double sum = 0;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) sum += zbx::element(g_numbers, i, j);
    // Without a use of the sum the compiler could remove the whole loop.
    benchmark::DoNotOptimize(sum);
  }
  // iterations() is a 64-bit count and stands first, so the product is formed in 64 bits.
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_ReadTwoIndices_RawVector(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    double sum = 0;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) sum += g_raw_numbers[i + j * kSide];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_ReadIntegersTwoIndices_Checked(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    // Wider than the elements, so the total has ample room; even after the write benchmarks, when
    // elements hold i + j, it is 999,000,000.
    std::int64_t sum = 0;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) sum += zbx::element(g_integers, i, j);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_ReadIntegersTwoIndices_RawVector(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) sum += g_raw_integers[i + j * kSide];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_WriteTwoIndices_Checked(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) zbx::element(g_numbers, i, j) = i + j;
    // Makes the compiler treat the stored elements as read by someone. Otherwise it could drop the
    // stores, or keep only those of the last iteration.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_WriteTwoIndices_RawVector(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) g_raw_numbers[i + j * kSide] = i + j;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_WriteTwoIndices_LocalVector(benchmark::State& state) {
  std::vector<double> numbers(static_cast<std::size_t>(kSide) * kSide);
  for (auto _ : state) {
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) numbers[i + j * kSide] = i + j;
    benchmark::DoNotOptimize(numbers.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_WriteIntegersTwoIndices_Checked(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) zbx::element(g_integers, i, j) = i + j;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_WriteIntegersTwoIndices_RawVector(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) g_raw_integers[i + j * kSide] = i + j;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The same loop, not vectorised (GCC), for the scalar cost of one store each.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void BM_WriteTwoIndices_RawVectorScalar(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) g_raw_numbers[i + j * kSide] = i + j;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// Sides the compiler learns only when the benchmark runs.
int run_time_side() {
  int side = kSide;
  benchmark::DoNotOptimize(side);
  return side;
}

template <typename Element>
void write_run_time_sides_checked(benchmark::State& state, zbx::RtArray<Element>& array) {
  set_up();
  const int side = run_time_side();
  for (auto _ : state) {
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) zbx::element(array, i, j) = i + j;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

template <typename Element>
void write_run_time_sides_raw(benchmark::State& state, std::vector<Element>& raw) {
  set_up();
  const int side = run_time_side();
  for (auto _ : state) {
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) raw[i + j * side] = i + j;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_WriteRunTimeSides_Checked(benchmark::State& state) { write_run_time_sides_checked(state, g_numbers); }
void BM_WriteRunTimeSides_RawVector(benchmark::State& state) {
  write_run_time_sides_raw(state, g_raw_numbers);
}
void BM_WriteIntegersRunTimeSides_Checked(benchmark::State& state) {
  write_run_time_sides_checked(state, g_integers);
}
void BM_WriteIntegersRunTimeSides_RawVector(benchmark::State& state) {
  write_run_time_sides_raw(state, g_raw_integers);
}

}  // namespace

BENCHMARK(BM_Control_Start);
BENCHMARK(BM_ReadTwoIndices_Checked);
BENCHMARK(BM_ReadTwoIndices_RawVector);
BENCHMARK(BM_ReadIntegersTwoIndices_Checked);
BENCHMARK(BM_ReadIntegersTwoIndices_RawVector);
BENCHMARK(BM_WriteTwoIndices_Checked);
BENCHMARK(BM_WriteTwoIndices_RawVector);
BENCHMARK(BM_WriteTwoIndices_LocalVector);
BENCHMARK(BM_WriteIntegersTwoIndices_Checked);
BENCHMARK(BM_WriteIntegersTwoIndices_RawVector);
BENCHMARK(BM_WriteTwoIndices_RawVectorScalar);
BENCHMARK(BM_WriteRunTimeSides_Checked);
BENCHMARK(BM_WriteRunTimeSides_RawVector);
BENCHMARK(BM_WriteIntegersRunTimeSides_Checked);
BENCHMARK(BM_WriteIntegersRunTimeSides_RawVector);
BENCHMARK(BM_Control_End);
