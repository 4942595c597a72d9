// real_to_text against fmt's "{}" (the shortest text that reads back, into a
// buffer and as a std::string), std::to_chars (the same, bare) and the C
// library's "%.10g", on the same mix of values, with the rendering as it was
// before (kept in tests/text/real_text_reference.h) beside them. The texts
// differ ("{}" keeps up to 17 digits, "%.10g" no point and two exponent
// digits); what is compared is the cost of a number's text. A control loop at
// the start and at the end shows the noise of the run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "runtime/text/number_text.h"
#include "tests/text/real_text_reference.h"

#if ZBX_BENCH_FMT
#include <fmt/format.h>
#endif

namespace {

// Short values (0.5, 100), ten-digit fractions (1/3) and the whole range.
std::vector<double> sample_values() {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::vector<double> values;
  for (int i = 0; i < 1024; ++i) {
    switch (i % 4) {
      case 0: values.push_back(static_cast<double>(i) / 4); break;
      case 1: values.push_back(unit(random) * 1000); break;
      case 2: values.push_back(1.0 / (i + 3)); break;
      default: values.push_back(unit(random) * std::pow(10.0, exponent(random))); break;
    }
  }
  return values;
}

const std::vector<double>& values() {
  static const std::vector<double> v = sample_values();
  return v;
}

// Fixed work that depends on nothing here: its time should not move.
void control_loop(benchmark::State& state) {
  std::uint64_t x = 1;
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    benchmark::DoNotOptimize(x);
  }
}
void BM_control_start(benchmark::State& state) { control_loop(state); }
BENCHMARK(BM_control_start);

void BM_real_to_text(benchmark::State& state) {
  zbx::RtString out;
  std::size_t i = 0;
  for (auto _ : state) {
    zbx::real_to_text(out, values()[i++ & 1023]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_real_to_text);

void BM_format_real(benchmark::State& state) {
  char buffer[zbx::real_text_size];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zbx::format_real(buffer, values()[i++ & 1023]));
  }
}
BENCHMARK(BM_format_real);

// The rendering as it was (every value through correctly rounded digits).
void BM_format_real_before(benchmark::State& state) {
  char buffer[zbx::real_text_size];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zbx::reference::format_real(buffer, values()[i++ & 1023]));
  }
}
BENCHMARK(BM_format_real_before);

void BM_snprintf_10g(benchmark::State& state) {
  char buffer[32];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.10g", values()[i++ & 1023]));
  }
}
BENCHMARK(BM_snprintf_10g);

void BM_to_chars_shortest(benchmark::State& state) {
  char buffer[32];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, values()[i++ & 1023]).ptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_to_chars_shortest);

#if ZBX_BENCH_FMT
void BM_fmt_format_to(benchmark::State& state) {
  char buffer[32];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fmt::format_to(buffer, "{}", values()[i++ & 1023]));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fmt_format_to);

void BM_fmt_format_string(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = fmt::format("{}", values()[i++ & 1023]);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_fmt_format_string);
#endif

// Reading back: the runtime's reader against strtod on the rendered texts.
std::vector<std::vector<char>> rendered() {
  std::vector<std::vector<char>> texts;
  for (double v : values()) {
    std::vector<char> t(zbx::real_text_size);
    zbx::format_real(t.data(), v);
    texts.push_back(t);
  }
  return texts;
}

void BM_text_to_real(benchmark::State& state) {
  static const auto texts = rendered();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(zbx::text_to_real(texts[i++ & 1023].data()));
}
BENCHMARK(BM_text_to_real);

void BM_strtod(benchmark::State& state) {
  static const auto texts = rendered();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(std::strtod(texts[i++ & 1023].data(), nullptr));
}
BENCHMARK(BM_strtod);

void BM_control_end(benchmark::State& state) { control_loop(state); }
BENCHMARK(BM_control_end);

}  // namespace
