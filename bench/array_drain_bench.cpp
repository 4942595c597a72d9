// Draining a one-dimensional string array of 2 000 and 20 000 texts with
// remove_first, against std::deque<std::string>::pop_front on the same texts
// in the same run. Only the draining is timed (by the clock around it; the
// filling and the release are not); times are per removed text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <string>

#include "bench/bench_control.h"
#include "runtime/arrays/array_operations.h"

namespace {

ZBX_BENCH_CONTROL(BM_ControlAtStart);

std::string text_of_item(int i) { return "argument_number_" + std::to_string(i); }

void BM_RemoveFirstDrain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    zbx::StringArray array;
    for (int i = 0; i < n; ++i) zbx::append_string(array, zbx::RtString(text_of_item(i).c_str()));
    auto start = std::chrono::steady_clock::now();
    while (array.size1 > 0) zbx::remove_first(array);
    benchmark::DoNotOptimize(array.data);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DequePopFrontDrain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::deque<std::string> items;
    for (int i = 0; i < n; ++i) items.push_back(text_of_item(i));
    auto start = std::chrono::steady_clock::now();
    while (!items.empty()) items.pop_front();
    benchmark::DoNotOptimize(items.size());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_RemoveFirstDrain)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DequePopFrontDrain)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

ZBX_BENCH_CONTROL(BM_ControlAtEnd);

}  // namespace
