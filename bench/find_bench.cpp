// find on a 1 MiB haystack against memmem and std::search with the Horspool
// searcher. Each needle occurs only at the very end, so every search reads the
// whole haystack. Two haystacks: text-like (26 letters and a blank) and a
// four-letter alphabet, where partial matches are frequent.
#include <benchmark/benchmark.h>

#include <string.h>  // memmem
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "runtime/text/string_search.h"

namespace {

constexpr std::size_t kHaystackSize = 1 << 20;

struct Fixture {
  std::string haystack;
  std::string needle;
};

// alphabet 0: text-like; 1: four letters.
const Fixture& fixture(int alphabet, std::size_t needle_length) {
  static Fixture fixtures[2][65];
  Fixture& f = fixtures[alphabet][needle_length];
  if (!f.haystack.empty()) return f;
  const char* letters = alphabet == 0 ? "abcdefghijklmnopqrstuvwxyz " : "acgt";
  const std::size_t count = std::strlen(letters);
  std::mt19937 random(42);
  f.haystack.resize(kHaystackSize - needle_length);
  for (char& c : f.haystack) c = letters[random() % count];
  // Letters of the haystack's own alphabet around one byte it never holds, so
  // partial matches come at their natural rate and the only full match is at the end.
  for (std::size_t i = 0; i < needle_length; ++i) f.needle += letters[random() % count];
  f.needle[needle_length / 2] = 'Z';
  f.haystack += f.needle;
  return f;
}

void report(benchmark::State& state, std::int64_t found) {
  if (found != static_cast<std::int64_t>(kHaystackSize - static_cast<std::size_t>(state.range(1))))
    state.SkipWithError("wrong answer");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kHaystackSize));
}

void BM_zbx_find(benchmark::State& state) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  const zbx::RtString haystack(f.haystack.data(), static_cast<std::int32_t>(f.haystack.size()));
  const zbx::RtString needle(f.needle.data(), static_cast<std::int32_t>(f.needle.size()));
  std::int64_t found = -1;
  for (auto _ : state) {
    found = zbx::find(haystack, needle, 0);
    benchmark::DoNotOptimize(found);
  }
  report(state, found);
}

void BM_memmem(benchmark::State& state) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  std::int64_t found = -1;
  for (auto _ : state) {
    const void* hit = memmem(f.haystack.data(), f.haystack.size(), f.needle.data(), f.needle.size());
    found = hit == nullptr ? -1 : static_cast<const char*>(hit) - f.haystack.data();
    benchmark::DoNotOptimize(found);
  }
  report(state, found);
}

void BM_std_search_horspool(benchmark::State& state) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  std::int64_t found = -1;
  for (auto _ : state) {
    // The searcher is built per search, as find builds its table per call.
    auto hit = std::search(f.haystack.begin(), f.haystack.end(),
                           std::boyer_moore_horspool_searcher(f.needle.begin(), f.needle.end()));
    found = hit == f.haystack.end() ? -1 : hit - f.haystack.begin();
    benchmark::DoNotOptimize(found);
  }
  report(state, found);
}

void needle_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"alphabet", "needle"});
  for (int alphabet : {0, 1})
    for (int length : {1, 2, 4, 8, 16, 32, 64}) b->Args({alphabet, length});
}

}  // namespace

BENCHMARK(BM_zbx_find)->Apply(needle_sizes);
BENCHMARK(BM_memmem)->Apply(needle_sizes);
BENCHMARK(BM_std_search_horspool)->Apply(needle_sizes);
