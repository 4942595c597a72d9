// Stream codec throughput: pack and unpack in MB/s of unpacked bytes on
// text, on bytes that do not compress, and on long runs; the counter
// "ratio" is packed size / input size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/files/archive_codec.h"

namespace {

constexpr std::size_t kInputSize = 1 << 20;

std::vector<unsigned char> text_input() {
  static const char* const words[] = {"the", "runtime", "opens", "a", "file", "by", "name", "and",
                                      "reads", "its", "lines", "into", "buffer", "of", "media",
                                      "archive", "entry", "when", "not", "on", "disk", "program"};
  std::mt19937 random(1);
  std::string text;
  while (text.size() < kInputSize) {
    text += words[random() % (sizeof words / sizeof words[0])];
    text += random() % 12 == 0 ? ".\r\n" : " ";
  }
  text.resize(kInputSize);
  return std::vector<unsigned char>(text.begin(), text.end());
}

std::vector<unsigned char> compressed_input() {  // stands in for PNG or OGG data
  std::mt19937 random(2);
  std::vector<unsigned char> bytes(kInputSize);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

std::vector<unsigned char> runs_input() {
  std::mt19937 random(3);
  std::vector<unsigned char> bytes;
  while (bytes.size() < kInputSize) bytes.insert(bytes.end(), 200 + random() % 2000, static_cast<unsigned char>(random()));
  bytes.resize(kInputSize);
  return bytes;
}

const std::vector<unsigned char>& input(int kind) {
  static const std::vector<unsigned char> inputs[] = {text_input(), compressed_input(), runs_input()};
  return inputs[kind];
}

void BM_Pack(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  zbx::PackCodec codec;
  std::size_t packed = 0;
  for (auto _ : state) {
    packed = zbx::pack(codec, in.data(), in.size());
    benchmark::DoNotOptimize(codec.output.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(in.size());
}

void BM_Unpack(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  zbx::PackCodec packer;
  zbx::pack(packer, in.data(), in.size());
  const std::vector<unsigned char> stream = packer.output;
  zbx::PackCodec codec;
  for (auto _ : state) {
    zbx::unpack(codec, stream.data(), stream.size());
    benchmark::DoNotOptimize(codec.output.data());
  }
  if (codec.output != in) state.SkipWithError("round trip changed the bytes");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// 0 = text, 1 = already compressed, 2 = long runs
BENCHMARK(BM_Pack)->Arg(0)->Arg(1)->Arg(2)->ArgName("input")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Arg(0)->Arg(1)->Arg(2)->ArgName("input")->Unit(benchmark::kMillisecond);

}  // namespace
