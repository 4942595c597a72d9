// Growing a text: RtString (16-byte capacity steps, no doubling) beside
// std::string (geometric growth) in the same run.
//   AppendChar: a 1 MiB text built one byte at a time.
//   AppendText: one million appends of short texts (1 to 12 bytes, 6.5 on average).
// A control loop at the start and at the end shows the noise of the run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/text/rt_string.h"

namespace {

// That makes 1,048,576 appends a pass: in 16-byte steps about 65,536 capacity changes, against a
// few dozen with geometric growth.
constexpr int kTextSize = 1 << 20;
constexpr int kAppends = 1000000;

const char* const kPieces[] = {"a",        "ab",          "abc",        "word",
                               "blank ",   "zembrix",     "pyrolan.",   "-O2 -o x",
                               "main.cpp", "output.html", "Media/file", "twelve bytes"};
// Counted in elements, 12 here, so a piece added to the table joins the rotation without another
// edit.
constexpr int kPieceCount = sizeof kPieces / sizeof kPieces[0];

// Bytes that one pass of the text loops appends, terminators left out. It has to pick pieces by
// the same index as those loops, or the reported rate is wrong. A round of 12 pieces holds 80
// bytes, so 83,333 rounds plus the first four pieces (10 bytes) give 6,666,650.
std::size_t pieces_bytes() {
  std::size_t total = 0;
  for (int i = 0; i < kAppends; ++i) total += std::strlen(kPieces[i % kPieceCount]);
  return total;
}

// Fixed work that depends on nothing here: its time should not move.
void control_loop(benchmark::State& state) {
  std::uint64_t x = 1;
  for (auto _ : state) {
    for (int i = 0; i < 1 << 16; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    benchmark::DoNotOptimize(x);
  }
}
void Control_Start(benchmark::State& state) { control_loop(state); }
void Control_End(benchmark::State& state) { control_loop(state); }

void AppendChar_RtString(benchmark::State& state) {
  for (auto _ : state) {
    // Built and destroyed inside the timed loop, so each pass starts from an empty text and pays
    // for its growth again.
    zbx::RtString text;
    for (int i = 0; i < kTextSize; ++i) text.append_char(static_cast<char>('a' + (i & 15)));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * kTextSize);
}

void AppendChar_StdString(benchmark::State& state) {
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < kTextSize; ++i) text.push_back(static_cast<char>('a' + (i & 15)));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * kTextSize);
}

void AppendText_RtString(benchmark::State& state) {
  for (auto _ : state) {
    zbx::RtString text;
    for (int i = 0; i < kAppends; ++i) text.append_text(kPieces[i % kPieceCount]);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
  // The walk over a million lengths runs after the timed loop has ended, so it adds nothing to the
  // measured time.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pieces_bytes()));
}

void AppendText_StdString(benchmark::State& state) {
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < kAppends; ++i) text.append(kPieces[i % kPieceCount]);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pieces_bytes()));
}

BENCHMARK(Control_Start)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendChar_RtString)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendChar_StdString)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendText_RtString)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendText_StdString)->Unit(benchmark::kMillisecond);
BENCHMARK(Control_End)->Unit(benchmark::kMillisecond);

}  // namespace
