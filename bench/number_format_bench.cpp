// format_number against the C library's snprintf with the same format, on
// the same values: "%8.2f" for reals and "%4d" for integers; the texts agree.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "runtime/text/number_format.h"

namespace {

// Times two pairs of loops, one for reals and one for integers; both sides of a pair walk the same
// fixed-seed table, so their times can be compared. Each table is built on first use and kept
// until the program ends. The index i & 1023 wraps correctly because a table holds 1024 values, so
// a new size must be a power of two and change the masks too.
std::vector<double> sample_reals() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> values;
  // The scale cycles through 10, 1000 and 1e6 by i % 3; at the last, 123456.78 needs nine
  // characters and outgrows the width of 8.
  for (int i = 0; i < 1024; ++i) values.push_back(unit(random) * (i % 3 == 0 ? 10 : i % 3 == 1 ? 1000 : 1e6));
  return values;
}

std::vector<std::int32_t> sample_integers() {
  std::mt19937 random(9);
  std::uniform_int_distribution<std::int32_t> any(-100000, 100000);
  std::vector<std::int32_t> values;
  for (int i = 0; i < 1024; ++i) values.push_back(any(random));
  return values;
}

const std::vector<double>& reals() {
  static const std::vector<double> v = sample_reals();
  return v;
}

const std::vector<std::int32_t>& integers() {
  static const std::vector<std::int32_t> v = sample_integers();
  return v;
}

void BM_format_number_real(benchmark::State& state) {
  // Kept outside the loop, so its construction and destruction are not timed.
  zbx::RtString out;
  std::size_t i = 0;
  for (auto _ : state) {
    zbx::format_number(out, 8, 2, reals()[i++ & 1023]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_format_number_real);

void BM_snprintf_real(benchmark::State& state) {
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%8.2f", reals()[i++ & 1023]));
  }
}
BENCHMARK(BM_snprintf_real);

void BM_format_number_integer(benchmark::State& state) {
  zbx::RtString out;
  std::size_t i = 0;
  for (auto _ : state) {
    zbx::format_number(out, 4, 0, integers()[i++ & 1023]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_format_number_integer);

void BM_snprintf_integer(benchmark::State& state) {
  char buffer[32];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%4d", integers()[i++ & 1023]));
  }
}
BENCHMARK(BM_snprintf_integer);

}  // namespace
