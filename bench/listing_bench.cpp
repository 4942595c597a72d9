// Listing a folder and sorting names, each beside its anchor in the same run:
//   ListDirectory/n        list_directory("*.txt") in a temporary folder of n files
//   ReaddirStdSort/n       readdir of the same folder and std::sort on the same comparison
//   SortStringsInOrder/n   sort_strings on n names already in order (as some file systems deliver them)
//   StdSortInOrder/n       std::sort on the same names and comparison
//   SortStringsShuffled/n, StdSortShuffled/n   the same on names in random order
// The sizes 1 000, 10 000 and 50 000 files, and 2 000, 20 000 and 100 000
// names, are the scaling run (1x, 10x, 50x).
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/arrays/rt_array.h"
#include "runtime/arrays/string_sort.h"
#include "runtime/files/directory_listing.h"
#include "runtime/platform/current_directory.h"

namespace {

// Gives a benchmark a temporary folder of known content and makes it the current directory,
// because list_directory gets a bare pattern with no path. The current directory belongs to the
// whole process, so two of these must not be alive in different threads, and nested ones must end
// in reverse order.
class Folder {
 public:
  explicit Folder(int files) {
    path_ = std::filesystem::temp_directory_path() / ("zbx_listing_bench_" + std::to_string(files));
    // Leftovers of a run that ended early would add to the file count, so the folder is emptied
    // before it is filled.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    // The stream is a temporary, so each file is written and closed before the next one is opened.
    for (int n = 0; n < files; ++n) std::ofstream(path_ / ("file" + std::to_string(n) + ".txt")) << 'x';
    // Must be read before the switch on the next line, or the destructor would return to the
    // folder it deletes.
    saved_ = zbx::platform::current_directory();
    zbx::platform::set_current_directory(path_.string().c_str());
  }
  ~Folder() {
    // Leaves the folder before deleting it, since some systems refuse to remove a current
    // directory and others would leave the process in one that is gone.
    zbx::platform::set_current_directory(saved_.c_str());
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string saved_;
};

// Turns the three-way result into the yes or no that std::sort takes. std::sort needs a strict
// order, so equal names must answer false, which holds as long as they compare above -1.
bool name_before(const zbx::RtString& a, const zbx::RtString& b) {
  return zbx::compare_names_no_case(a, b) <= -1.0;
}

void BM_ListDirectory(benchmark::State& state) {
  Folder folder(static_cast<int>(state.range(0)));
  zbx::StringArray out;
  double found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = zbx::list_directory(zbx::RtString("*.txt"), out));
  // Only the remainder modulo 65536 is compared, so a file count of 65536 or more could never
  // match; the largest size used, 50000, fits. The check sees the last iteration's result.
  if (static_cast<std::int64_t>(found) % 65536 != state.range(0)) state.SkipWithError("wrong file count");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReaddirStdSort(benchmark::State& state) {
  Folder folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Built anew in each iteration, so growing and freeing the vector is part of the measured
    // time.
    std::vector<zbx::RtString> names;
    DIR* dir = opendir(folder.path().c_str());
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end(), name_before);
    benchmark::DoNotOptimize(names.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::vector<std::string> names_in_order(std::int64_t n) {
  std::vector<std::string> names;
  // Starting at 100000 keeps every number at six digits, so text order equals numeric order:
  // file100009.txt comes before file100010.txt, whereas file9.txt would sort after file10.txt.
  // This holds for n up to 900000.
  for (std::int64_t k = 0; k < n; ++k) names.push_back("file" + std::to_string(100000 + k) + ".txt");
  return names;
}

std::vector<std::string> names_shuffled(std::int64_t n) {
  std::vector<std::string> names = names_in_order(n);
  // A new generator with a fixed seed on every call yields the same permutation for the same n, so
  // both sorts get identical input.
  std::shuffle(names.begin(), names.end(), std::mt19937(7));
  return names;
}

// One loop serves both sorts, so refilling and counting are the same and only the call under test
// differs. The flag is a compile-time constant, so the choice costs nothing while timing.
template <bool std_sort>
void sort_names(benchmark::State& state, const std::vector<std::string>& names) {
  std::vector<zbx::RtString> values(names.size());
  for (auto _ : state) {
    state.PauseTiming();
    // The previous iteration left the values sorted. Without this refill the shuffled case would
    // measure shuffled input only once, and the pause keeps the refill out of the result.
    for (std::size_t n = 0; n < names.size(); ++n) values[n].assign_text(names[n].c_str());
    state.ResumeTiming();
    if (std_sort) {
      std::sort(values.begin(), values.end(), name_before);
    } else {
      // sort_strings takes a pointer to the last element, not one past it as std::sort does.
      // front() and back() need at least one element, so names must not be empty.
      zbx::sort_strings(&values.front(), &values.back(), zbx::compare_names_no_case);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

void BM_SortStringsInOrder(benchmark::State& state) {
  sort_names<false>(state, names_in_order(state.range(0)));
}
void BM_StdSortInOrder(benchmark::State& state) { sort_names<true>(state, names_in_order(state.range(0))); }
void BM_SortStringsShuffled(benchmark::State& state) {
  sort_names<false>(state, names_shuffled(state.range(0)));
}
void BM_StdSortShuffled(benchmark::State& state) { sort_names<true>(state, names_shuffled(state.range(0))); }

}  // namespace

BENCHMARK(BM_ListDirectory)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirStdSort)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
// Each pair of sorts needs the same sizes to be comparable, and names_in_order keeps its order at
// all three.
BENCHMARK(BM_SortStringsInOrder)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortInOrder)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortStringsShuffled)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortShuffled)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
