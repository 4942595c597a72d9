// Draining a one-dimensional string array of 2 000 and 20 000 texts with
// remove_first, against std::deque<std::string>::pop_front on the same texts
// in the same run. Filling is not timed; times are per removed text.
#include <benchmark/benchmark.h>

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
    state.PauseTiming();
    zbx::StringArray array;
    for (int i = 0; i < n; ++i) zbx::append_string(array, zbx::RtString(text_of_item(i).c_str()));
    state.ResumeTiming();
    while (array.size1 > 0) zbx::remove_first(array);
    benchmark::DoNotOptimize(array.data);
    state.PauseTiming();  // the array's release is not timed either
    zbx::release_array(array);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DequePopFrontDrain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::deque<std::string> items;
    for (int i = 0; i < n; ++i) items.push_back(text_of_item(i));
    state.ResumeTiming();
    while (!items.empty()) items.pop_front();
    benchmark::DoNotOptimize(items.size());
    state.PauseTiming();
    items.shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_RemoveFirstDrain)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DequePopFrontDrain)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

ZBX_BENCH_CONTROL(BM_ControlAtEnd);

}  // namespace
