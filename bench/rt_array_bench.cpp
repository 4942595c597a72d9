// Arrays: checked element access against a raw vector, appending strings, and
// listing a large folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/arrays/array_operations.h"
#include "runtime/arrays/rt_array.h"
#include "runtime/arrays/string_sort.h"
#include "runtime/files/directory_listing.h"
#include "runtime/platform/system_paths.h"

namespace {

// Side of the square grids. Its square, 1000000, is also the length of the one-dimensional array
// and fits an int.
constexpr int kSide = 1000;

// --- element access over 1000 x 1000 numbers --------------------------------------
//
// Each loop is its own function, as in a program, so that the compiler sees
// the same context for the checked and the raw form.

#if defined(__GNUC__)
#define BENCH_NOINLINE __attribute__((noinline))
#else
#define BENCH_NOINLINE
#endif

// The first index runs in the inner loop, the same visiting order as in raw_sum_2d, so the two
// differ in how an element is reached and not in the pattern of memory access.
BENCH_NOINLINE double checked_sum_2d(zbx::NumberArray& grid) {
  double sum = 0;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) sum += zbx::element(grid, i, j);
  return sum;
}

// Covers as many elements as the two-index sum but with a single index and a single loop, which
// shows the cost of the access without the second index.
BENCH_NOINLINE double checked_sum_1d(zbx::NumberArray& line) {
  double sum = 0;
  for (int n = 0; n < kSide * kSide; ++n) sum += zbx::element(line, n);
  return sum;
}

BENCH_NOINLINE void checked_fill_2d(zbx::NumberArray& grid) {
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) zbx::element(grid, i, j) = i + j;
}

// The baseline without any test. The first index varies fastest, so i = 3, j = 2 reads element
// 2003 and the inner loop walks through adjacent memory.
BENCH_NOINLINE double raw_sum_2d(const std::vector<double>& grid) {
  double sum = 0;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) sum += grid[i + j * kSide];
  return sum;
}

BENCH_NOINLINE void raw_fill_2d(std::vector<double>& grid) {
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) grid[i + j * kSide] = i + j;
}

// The raw loop with a bounds test on sizes it reads from memory: the cost the
// checked access is allowed.
BENCH_NOINLINE double hand_checked_sum_2d(const std::vector<double>& grid, const std::int32_t* sizes) {
  double sum = 0;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      // The unsigned casts let one comparison per index catch both ends: -1 becomes 4294967295,
      // which is not below 1000, so negative values fail the same test as values that are too
      // large.
      if (static_cast<std::uint32_t>(i) >= static_cast<std::uint32_t>(sizes[0]) ||
          static_cast<std::uint32_t>(j) >= static_cast<std::uint32_t>(sizes[1]))
        std::abort();
      // The stride comes from sizes as well, not from kSide, so this loop also pays for an index
      // computed from a size in memory.
      sum += grid[i + j * sizes[0]];
    }
  return sum;
}

// A failure that returns (as a bad access does while an end is under way)
// keeps the compiler from hoisting the test or vectorising the stores.
BENCH_NOINLINE double& report_and_return(double& spare) {
  // Tells the compiler that any memory may have changed here, so a caller cannot assume that this
  // path leaves sizes or the grid untouched.
  benchmark::ClobberMemory();
  return spare;
}

BENCH_NOINLINE void hand_checked_fill_2d(std::vector<double>& grid, const std::int32_t* sizes) {
  // Target for a store whose index fails the test. With sizes of 1000 x 1000 it is never written,
  // but the compiler has to allow for it.
  static double spare = 0;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      // The test has to come first: the conditional below yields a reference either to the element
      // or to spare, and the element is only addressed when inside is true.
      bool inside = static_cast<std::uint32_t>(i) < static_cast<std::uint32_t>(sizes[0]) &&
                    static_cast<std::uint32_t>(j) < static_cast<std::uint32_t>(sizes[1]);
      (inside ? grid[i + j * sizes[0]] : report_and_return(spare)) = i + j;
    }
}

void BM_ElementTwoIndices(benchmark::State& state) {
  zbx::NumberArray grid;
  zbx::dimension(grid, kSide, kSide);
  // Filled through data, outside the timed loop. The sum benchmarks all use this n % 7 pattern, so
  // each computes the same total, 2999997, and it is exact in a double.
  for (int n = 0; n < kSide * kSide; ++n) grid.data[n] = n % 7;
  for (auto _ : state) benchmark::DoNotOptimize(checked_sum_2d(grid));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ElementTwoIndices);

void BM_ElementOneIndex(benchmark::State& state) {
  zbx::NumberArray line;
  // One dimension of 1000000 elements, so the item count matches that of the two-index benchmark
  // and the rates can be compared directly.
  zbx::dimension(line, kSide * kSide);
  for (int n = 0; n < kSide * kSide; ++n) line.data[n] = n % 7;
  for (auto _ : state) benchmark::DoNotOptimize(checked_sum_1d(line));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ElementOneIndex);

void BM_RawVector(benchmark::State& state) {
  std::vector<double> grid(static_cast<std::size_t>(kSide) * kSide);
  for (int n = 0; n < kSide * kSide; ++n) grid[n] = n % 7;
  // The sum is handed to DoNotOptimize because an unused result would let the compiler drop the
  // loop.
  for (auto _ : state) benchmark::DoNotOptimize(raw_sum_2d(grid));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_RawVector);

void BM_RawVectorHandChecked(benchmark::State& state) {
  std::vector<double> grid(static_cast<std::size_t>(kSide) * kSide);
  for (int n = 0; n < kSide * kSide; ++n) grid[n] = n % 7;
  std::int32_t sizes[2] = {kSide, kSide};
  // Hides the two values from the compiler. If it knew that both were 1000, it could prove every
  // test true and remove the checks this benchmark is there to measure.
  benchmark::DoNotOptimize(sizes);
  for (auto _ : state) benchmark::DoNotOptimize(hand_checked_sum_2d(grid, sizes));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_RawVectorHandChecked);

void BM_ElementWriteTwoIndices(benchmark::State& state) {
  zbx::NumberArray grid;
  zbx::dimension(grid, kSide, kSide);
  for (auto _ : state) {
    checked_fill_2d(grid);
    // The fill returns nothing that could be passed to DoNotOptimize. Treating all memory as
    // observed keeps the stores from being discarded as dead.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ElementWriteTwoIndices);

void BM_RawVectorWrite(benchmark::State& state) {
  // The constructor zeroes all elements before timing starts, so the loop measures overwriting
  // memory that has already been touched.
  std::vector<double> grid(static_cast<std::size_t>(kSide) * kSide);
  for (auto _ : state) {
    raw_fill_2d(grid);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_RawVectorWrite);

void BM_RawVectorWriteHandChecked(benchmark::State& state) {
  std::vector<double> grid(static_cast<std::size_t>(kSide) * kSide);
  std::int32_t sizes[2] = {kSide, kSide};
  // As in the reading benchmark, the sizes must be unknown to the compiler, or the tests in the
  // fill could vanish.
  benchmark::DoNotOptimize(sizes);
  for (auto _ : state) {
    hand_checked_fill_2d(grid, sizes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_RawVectorWriteHandChecked);

// --- appending a million strings ----------------------------------------------------

void BM_AppendString(benchmark::State& state) {
  zbx::RtString text("an argument beyond sixteen bytes");  // both sides allocate per copy
  for (auto _ : state) {
    // The list starts empty in each iteration, so the time covers its growth from nothing to a
    // million entries and its destruction as well.
    zbx::StringArray list;
    for (int n = 0; n < 1000000; ++n) zbx::append_string(list, text);
    benchmark::DoNotOptimize(list.data);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AppendString)->Unit(benchmark::kMillisecond);

void BM_VectorPushBackString(benchmark::State& state) {
  std::string text("an argument beyond sixteen bytes");
  for (auto _ : state) {
    // No reserve, so the vector's repeated growth is measured too, as the counterpart to appending
    // to an empty StringArray.
    std::vector<std::string> list;
    for (int n = 0; n < 1000000; ++n) list.push_back(text);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_VectorPushBackString)->Unit(benchmark::kMillisecond);

// --- listing a folder of 10 000 files --------------------------------------------

class Folder {
 public:
  explicit Folder(int files) {
    path_ = std::filesystem::temp_directory_path() / ("zbx_listing_bench_" + std::to_string(files));
    // Clears what an interrupted run may have left, so that the folder holds exactly the requested
    // number of files.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    for (int n = 0; n < files; ++n) std::ofstream(path_ / ("file" + std::to_string(n) + ".txt")) << 'x';
    // Saved before the switch, because the destructor needs the directory that was current until
    // now. The switch itself is needed because the patterns passed to list_directory name no
    // folder.
    saved_ = zbx::platform::current_directory();
    zbx::platform::set_current_directory(path_.string().c_str());
  }
  ~Folder() {
    // The order matters: the process steps out first, then the folder is deleted, so it is never
    // left in a directory that no longer exists.
    zbx::platform::set_current_directory(saved_.c_str());
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path path_;
  std::string saved_;
};

void BM_ListDirectory(benchmark::State& state) {
  // Creating and deleting the files happens outside the loop and is not timed.
  Folder folder(static_cast<int>(state.range(0)));
  zbx::StringArray out;
  for (auto _ : state) benchmark::DoNotOptimize(zbx::list_directory(zbx::RtString("*.txt"), out));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListDirectory)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same folder with a pattern no file matches: the enumeration alone.
void BM_ListDirectoryNoMatch(benchmark::State& state) {
  Folder folder(static_cast<int>(state.range(0)));
  zbx::StringArray out;
  for (auto _ : state) benchmark::DoNotOptimize(zbx::list_directory(zbx::RtString("*.none"), out));
  // Counts the files in the folder, not the matches, of which there are none. The rate is
  // therefore per file enumerated and can be set against BM_ListDirectory.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListDirectoryNoMatch)->Arg(10000)->Unit(benchmark::kMillisecond);

// The sort alone on names that arrive in order (as some file systems deliver
// them): the last element as pivot makes this its worst case.
void BM_SortStringsInOrder(benchmark::State& state) {
  std::vector<std::string> names;
  // The offset gives every number six digits, so the names are in text order as built:
  // file100000.txt up to file109999.txt for 10000 names.
  for (int n = 0; n < state.range(0); ++n) names.push_back("file" + std::to_string(100000 + n) + ".txt");
  std::vector<zbx::RtString> values(names.size());
  for (auto _ : state) {
    state.PauseTiming();
    // Refilled with the clock stopped, so each iteration sorts the same input whatever the
    // previous one left behind.
    for (std::size_t n = 0; n < names.size(); ++n) values[n].assign_text(names[n].c_str());
    state.ResumeTiming();
    // The second pointer is the last element itself, not one past the end, so the size argument
    // must be at least 1.
    zbx::sort_strings(&values.front(), &values.back(), zbx::compare_names_no_case);
  }
}
BENCHMARK(BM_SortStringsInOrder)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
