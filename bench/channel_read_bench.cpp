// File channels read a byte or a line at a time: channel_read_ubyte over
// 4 000 bytes against getc, channel_read_line over 4 000 lines against fgets,
// on the same file in the same run. Each pass seeks back to the start (both
// sides then read the file again from the system). Times are per byte or line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_control.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/native_path.h"
#include "runtime/platform/system_paths.h"

namespace {

// Each benchmark writes its own small file, then reads it whole on every iteration, once through a
// numbered channel and once through stdio. Making, closing and deleting the file stay outside the
// timed loop and are complete in each function, because the library may call a function several
// times to settle the iteration count. The two readers of a pair use the same file name, which
// works because the benchmarks run one after another.
ZBX_BENCH_CONTROL(BM_ControlAtStart);

constexpr int kBytes = 4000;
constexpr int kLines = 4000;

// A separator is added only where the folder name lacks one; with an empty folder name the file
// goes to the current directory. Binary mode keeps the bytes exactly as given on Windows too.
std::string bench_file(const char* name, const std::string& bytes) {
  std::string path = zbx::platform::temp_folder();
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

std::string byte_file() {
  std::string bytes;
  // 7 and 256 share no factor, so the bytes pass through all 256 values before repeating: 0, 7, 14
  // up to 252, then 259 wraps to 3.
  for (int i = 0; i < kBytes; ++i) bytes += static_cast<char>(i * 7);
  return bench_file("zbx_channel_bytes_bench.bin", bytes);
}

std::string line_file() {
  std::string text;
  for (int i = 0; i < kLines; ++i) text += "line " + std::to_string(i) + " of the level's text file\r\n";
  return bench_file("zbx_channel_lines_bench.txt", text);
}

void BM_ChannelReadUbyte(benchmark::State& state) {
  std::string path = byte_file();
  zbx::open_channel(1, path.c_str(), 1);
  for (auto _ : state) {
    // Without the seek, a second pass would start where the first one ended.
    zbx::seek_channel(1, 0, 0);
    int sum = 0;
    for (int i = 0; i < kBytes; ++i) sum += zbx::channel_read_ubyte(1);
    benchmark::DoNotOptimize(sum);
  }
  zbx::close_channel(1);
  zbx::delete_path(path.c_str());
  state.SetItemsProcessed(state.iterations() * kBytes);
}

void BM_Getc(benchmark::State& state) {
  std::string path = byte_file();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  for (auto _ : state) {
    std::fseek(f, 0, SEEK_SET);
    int sum = 0;
    for (int i = 0; i < kBytes; ++i) sum += std::getc(f);
    benchmark::DoNotOptimize(sum);
  }
  std::fclose(f);
  zbx::delete_path(path.c_str());
  state.SetItemsProcessed(state.iterations() * kBytes);
}

void BM_ChannelReadLine(benchmark::State& state) {
  std::string path = line_file();
  zbx::open_channel(2, path.c_str(), 1);
  zbx::RtString line;
  for (auto _ : state) {
    zbx::seek_channel(2, 0, 0);
    for (int i = 0; i < kLines; ++i) zbx::channel_read_line(line, 2);
    benchmark::DoNotOptimize(line.data());
  }
  zbx::close_channel(2);
  zbx::delete_path(path.c_str());
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_Fgets(benchmark::State& state) {
  std::string path = line_file();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  char line[1040];
  for (auto _ : state) {
    std::fseek(f, 0, SEEK_SET);
    // A limit of 1025 lets fgets take up to 1024 characters. The longest line, number 3999, has 36
    // with its \r\n, so each call reads exactly one line.
    for (int i = 0; i < kLines; ++i) benchmark::DoNotOptimize(std::fgets(line, 1025, f));
  }
  std::fclose(f);
  zbx::delete_path(path.c_str());
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_ChannelReadUbyte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Getc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelReadLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fgets)->Unit(benchmark::kMicrosecond);

ZBX_BENCH_CONTROL(BM_ControlAtEnd);

}  // namespace
