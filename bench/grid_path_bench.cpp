// Grid pathfinding: grid_path against a plain A* on an indexed binary heap,
// both given the same 1000 x 1000 map with 20 % of its cells blocked and
// asked for a path from one corner to the other. The heap search does the
// whole job that grid_path does (normalise the map, search, write the path
// rows), with the same step costs, neighbours and score, but keeps no tie
// order and uses flat per-cell arrays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "runtime/arrays/rt_array.h"
#include "runtime/path/grid_path.h"

namespace {

constexpr int kSide = 1000;

// --- the maps ----------------------------------------------------------------------

// 20 % blocked (cost 0); the others cost 1 (uniform) or 1 to 9 (varied).
// Both corners are free.
zbx::NumberArray make_map(bool varied, unsigned seed) {
  zbx::NumberArray map;
  zbx::dimension(map, kSide, kSide);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> cost(1, 9);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      zbx::element(map, x, y) = percent(random) < 20 ? 0.0 : varied ? cost(random) : 1.0;
  zbx::element(map, 0, 0) = 1;
  zbx::element(map, kSide - 1, kSide - 1) = 1;
  return map;
}

const zbx::NumberArray& map_of(bool varied) {
  static const zbx::NumberArray uniform = make_map(false, 19);
  static const zbx::NumberArray mixed = make_map(true, 19);
  return varied ? mixed : uniform;
}

// --- the anchor: A* on an indexed binary heap --------------------------------------

class HeapAStar {
 public:
  // The number of path cells written to path (rows x, y), or 0.
  std::int32_t run(const zbx::NumberArray& map, zbx::IntArray& path, float weight, int sx, int sy, int gx,
                   int gy) {
    width_ = map.size1;
    int height = map.size2;
    std::size_t cells = static_cast<std::size_t>(width_) * height;
    std::unique_ptr<float[]> grid(new float[cells]);
    float largest = 0;
    for (std::size_t i = 0; i < cells; ++i) {
      float c = static_cast<float>(map.data[i]);
      grid[i] = c > 0 ? c : -1.0f;
      if (c > largest) largest = c;
    }
    for (std::size_t i = 0; i < cells; ++i)
      if (grid[i] > 0) grid[i] = grid[i] / largest + 1.0f;
    cost_.reset(new float[cells]);
    score_.reset(new float[cells]);
    parent_.reset(new std::int32_t[cells]);
    place_.reset(new std::int32_t[cells]);
    for (std::size_t i = 0; i < cells; ++i) place_[i] = kUnseen;
    heap_.clear();
    heap_.reserve(4096);

    std::int32_t start = sy * width_ + sx;
    std::int32_t goal = gy * width_ + gx;
    cost_[start] = 0;
    score_[start] = 0;
    parent_[start] = -1;
    push(start);
    bool found = false;
    while (!heap_.empty()) {
      std::int32_t cell = pop();
      place_[cell] = kClosed;
      if (cell == goal) {
        found = true;
        break;
      }
      int x = cell % width_;
      int y = cell / width_;
      const int dx[4] = {0, 1, -1, 0};
      const int dy[4] = {-1, 0, 0, 1};
      for (int k = 0; k < 4; ++k) {
        int nx = x + dx[k];
        int ny = y + dy[k];
        if (nx < 0 || nx >= width_ || ny < 0 || ny >= height) continue;
        std::int32_t next = ny * width_ + nx;
        float step = grid[next];
        if (step < 0) continue;
        float g = cost_[cell] + step;
        std::int32_t place = place_[next];
        if (place != kUnseen && !(g < cost_[next])) continue;
        cost_[next] = g;
        parent_[next] = cell;
        float h = static_cast<float>(std::abs(gx - nx) + std::abs(gy - ny));
        score_[next] = g + weight * (h - g);
        if (place >= 0) {
          sift_up(place);
        } else {
          push(next);  // new, or closed and reached more cheaply
        }
      }
    }
    if (!found) {
      zbx::dimension(path, 0, 2);
      return 0;
    }
    std::int32_t n = 0;
    for (std::int32_t c = goal; c >= 0; c = parent_[c]) ++n;
    zbx::dimension(path, n, 2);
    std::int32_t row = n - 1;
    for (std::int32_t c = goal; c >= 0; c = parent_[c], --row) {
      zbx::element(path, row, 0) = c % width_;
      zbx::element(path, row, 1) = c / width_;
    }
    return n;
  }

 private:
  static constexpr std::int32_t kUnseen = -1;
  static constexpr std::int32_t kClosed = -2;

  // Heap entries carry their key, so sifting reads no per-cell array.
  struct Entry {
    float score;
    std::int32_t cell;
  };

  void push(std::int32_t cell) {
    heap_.push_back(Entry{score_[cell], cell});
    sift_up(static_cast<std::int32_t>(heap_.size()) - 1);
  }
  std::int32_t pop() {
    std::int32_t top = heap_[0].cell;
    Entry last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) {
      heap_[0] = last;
      sift_down(0);
    }
    return top;
  }
  void sift_up(std::int32_t i) {
    Entry entry{score_[heap_[i].cell], heap_[i].cell};
    while (i > 0) {
      std::int32_t up = (i - 1) / 2;
      if (!(entry.score < heap_[up].score)) break;
      heap_[i] = heap_[up];
      place_[heap_[i].cell] = i;
      i = up;
    }
    heap_[i] = entry;
    place_[entry.cell] = i;
  }
  void sift_down(std::int32_t i) {
    std::int32_t n = static_cast<std::int32_t>(heap_.size());
    Entry entry = heap_[i];
    for (;;) {
      std::int32_t child = 2 * i + 1;
      if (child >= n) break;
      if (child + 1 < n && heap_[child + 1].score < heap_[child].score) ++child;
      if (!(heap_[child].score < entry.score)) break;
      heap_[i] = heap_[child];
      place_[heap_[i].cell] = i;
      i = child;
    }
    heap_[i] = entry;
    place_[entry.cell] = i;
  }

  int width_ = 0;
  std::unique_ptr<float[]> cost_;           // path cost from the start
  std::unique_ptr<float[]> score_;          // heap key
  std::unique_ptr<std::int32_t[]> parent_;  // cell reached from, -1 for the start
  std::unique_ptr<std::int32_t[]> place_;   // heap index, kUnseen or kClosed
  std::vector<Entry> heap_;                 // smallest score at 0
};

// --- the benchmarks ----------------------------------------------------------------

// range(0): 1 = varied costs; range(1): weight in tenths.
void BM_GridPath(benchmark::State& state) {
  zbx::NumberArray map = map_of(state.range(0) != 0);
  double weight = state.range(1) / 10.0;
  zbx::IntArray path;
  std::int32_t n = 0;
  for (auto _ : state) {
    n = zbx::grid_path(map, path, weight, 0, 0, kSide - 1, kSide - 1);
    benchmark::DoNotOptimize(n);
  }
  if (n == 0) state.SkipWithError("no path");
  state.counters["path"] = n;
}

void BM_HeapAStar(benchmark::State& state) {
  const zbx::NumberArray& map = map_of(state.range(0) != 0);
  float weight = static_cast<float>(state.range(1) / 10.0);
  zbx::IntArray path;
  HeapAStar heap;
  std::int32_t n = 0;
  for (auto _ : state) {
    n = heap.run(map, path, weight, 0, 0, kSide - 1, kSide - 1);
    benchmark::DoNotOptimize(n);
  }
  if (n == 0) state.SkipWithError("no path");
  state.counters["path"] = n;
}

// Each map and weight runs the anchor and grid_path one after the other, so
// both meet the same load on a shared machine.
const bool registered = [] {
  for (int varied : {0, 1}) {
    for (int weight : {0, 5, 10}) {
      for (auto* bench : {&BM_HeapAStar, &BM_GridPath}) {
        const char* name = bench == &BM_HeapAStar ? "BM_HeapAStar" : "BM_GridPath";
        benchmark::RegisterBenchmark(name, bench)
            ->Args({varied, weight})
            ->ArgNames({"varied", "weight10"})
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  return true;
}();

}  // namespace
