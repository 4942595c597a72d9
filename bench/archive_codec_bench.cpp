// Stream codec throughput: pack and unpack in MB/s of unpacked bytes on
// text, on bytes that do not compress, on long runs and on machine code (the
// C++ library's); the counter "ratio" is packed size / input size.
// Anchors in the same run: LZ4 at its default level and zstd at level 1.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zstd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "runtime/files/archive_codec.h"
#include "tests/files/archive_codec_reference.h"  // the byte-at-a-time codec, for the before-and-after rows

namespace {

// 1 MiB, the length of each of the four shared inputs.
constexpr std::size_t kInputSize = 1 << 20;

// The seed is fixed and the standard defines mt19937's sequence, so each run packs the same text
// and ratios can be compared between runs. A shorter text is a prefix of a longer one, because
// size only decides where the sequence stops.
std::vector<unsigned char> text_input(std::size_t size = kInputSize) {
  static const char* const words[] = {
      "the",  "runtime", "opens", "a",     "file",    "by",    "name", "and", "reads", "its",  "lines",
      "into", "buffer",  "of",    "media", "archive", "entry", "when", "not", "on",    "disk", "program"};
  std::mt19937 random(1);
  std::string text;
  while (text.size() < size) {
    text += words[random() % (sizeof words / sizeof words[0])];
    // About one word in twelve ends a line, which gives lines of varying length.
    text += random() % 12 == 0 ? ".\r\n" : " ";
  }
  // The last word usually overshoots the size, so the text is cut back to it.
  text.resize(size);
  return std::vector<unsigned char>(text.begin(), text.end());
}

std::vector<unsigned char> compressed_input() {  // stands in for PNG or OGG data
  std::mt19937 random(2);
  std::vector<unsigned char> bytes(kInputSize);
  // The cast keeps the low 8 bits of each random number. Such bytes have no pattern to find, so
  // this input shows what the codec costs when packing gains nothing.
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

// Runs are 200 to 2199 bytes long, about 1200 on average, so 1 MiB holds some 870 of them. The
// last one is cut to fit.
std::vector<unsigned char> runs_input() {
  std::mt19937 random(3);
  std::vector<unsigned char> bytes;
  while (bytes.size() < kInputSize)
    bytes.insert(bytes.end(), 200 + random() % 2000, static_cast<unsigned char>(random()));
  bytes.resize(kInputSize);
  return bytes;
}

// 1 MiB from the middle of the C++ library (mostly its code), or this
// program's file repeated when the library is not where Debian puts it.
std::vector<unsigned char> machine_code_input() {
  std::vector<unsigned char> bytes;
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/libstdc++.so.6", "/proc/self/exe"}) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty, and the next path gets its turn.
    if (all.empty()) continue;
    // A file of 3 MiB starts at (3 - 1) / 2 = 1 MiB. From there to the end is at least kInputSize
    // bytes, so one insertion is enough; a file smaller than that starts at 0 and is repeated
    // until the size is reached.
    const std::size_t from = all.size() > kInputSize ? (all.size() - kInputSize) / 2 : 0;
    while (bytes.size() < kInputSize)
      bytes.insert(bytes.end(), all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    break;
  }
  // Cuts off the excess. If neither file could be read, this fills the vector with zeros, so the
  // length is the same in each case.
  bytes.resize(kInputSize);
  return bytes;
}

// All four inputs are made together on the first call and live until the program ends, so the
// returned reference stays valid. The benchmarks call this before their timed loop, which keeps
// the making out of the measurement. kind is not range-checked: it must be 0 to 3, in the order of
// this array.
const std::vector<unsigned char>& input(int kind) {
  static const std::vector<unsigned char> inputs[] = {text_input(), compressed_input(), runs_input(),
                                                      machine_code_input()};
  return inputs[kind];
}

void BM_Pack(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  // One codec serves all iterations, so any storage it holds on to is paid for once and not in
  // each round.
  zbx::PackCodec codec;
  std::size_t packed = 0;
  for (auto _ : state) {
    packed = zbx::pack(codec, in.data(), in.size());
    // Makes the output count as used, so the compiler cannot drop work whose result nobody reads.
    benchmark::DoNotOptimize(codec.output.data());
  }
  // Counts input bytes, not packed ones. The unpack rows count the same way, so the speeds of both
  // directions share one unit.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
  // The input never changes, so the last iteration's size stands for them all; 262144 packed bytes
  // from 1 MiB give 0.25.
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(in.size());
}

void BM_Unpack(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  zbx::PackCodec packer;
  zbx::pack(packer, in.data(), in.size());
  // Packing happens once, outside the timing, and a second codec does the unpacking, so the
  // expected bytes cannot be left over from the packer.
  const std::vector<unsigned char> stream = packer.output;
  zbx::PackCodec codec;
  for (auto _ : state) {
    zbx::unpack(codec, stream.data(), stream.size());
    benchmark::DoNotOptimize(codec.output.data());
  }
  // The comparison comes after the loop so that it is not timed. It looks at the output of the
  // last iteration.
  if (codec.output != in) state.SkipWithError("round trip changed the bytes");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// The codec as it was (kept in the tests), on the same inputs.
void BM_PackBefore(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  zbx::PackCodec codec;
  for (auto _ : state) {
    // Apart from this call the loop matches BM_Pack, so a difference in speed comes from the
    // codec.
    zbx::reference::reference_pack(codec, in.data(), in.size());
    benchmark::DoNotOptimize(codec.output.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_UnpackBefore(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  zbx::PackCodec packer;
  // The stream comes from the current packer, not the reference one, so both unpackers are timed
  // on identical bytes. This relies on the two sharing one stream format.
  zbx::pack(packer, in.data(), in.size());
  const std::vector<unsigned char> stream = packer.output;
  zbx::PackCodec codec;
  for (auto _ : state) {
    zbx::reference::reference_unpack(codec, stream.data(), stream.size());
    benchmark::DoNotOptimize(codec.output.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// The scaling run: text of 20 KiB, 200 KiB and 1000 KiB (1x, 10x, 50x).
void BM_PackTextOfSize(benchmark::State& state) {
  // The argument is in KiB: 20 gives 20480 bytes. If packing time grows in step with the input,
  // the MB/s stay about level across the three sizes; a clear fall at 1000 would point to a cost
  // that grows faster.
  const std::vector<unsigned char> in = text_input(static_cast<std::size_t>(state.range(0)) * 1024);
  zbx::PackCodec codec;
  for (auto _ : state) {
    zbx::pack(codec, in.data(), in.size());
    benchmark::DoNotOptimize(codec.output.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// --- anchors ---------------------------------------------------------------------

void BM_LZ4_Compress(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  // LZ4_compressBound is the worst case for this input size, so packing cannot fail for lack of
  // room, even on the random bytes. LZ4 takes its sizes as int, which 1 MiB fits easily.
  std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(in.size()))));
  int packed = 0;
  for (auto _ : state) {
    packed = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), out.data(),
                                  static_cast<int>(in.size()), static_cast<int>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(in.size());
}

void BM_LZ4_Decompress(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(in.size()))));
  // n is the packed length and must be what the decoder gets; packed.size() is the larger
  // worst-case bound, and LZ4_decompress_safe needs the exact length of the block.
  int n = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), packed.data(),
                               static_cast<int>(in.size()), static_cast<int>(packed.size()));
  std::vector<char> out(in.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(LZ4_decompress_safe(packed.data(), out.data(), n, static_cast<int>(out.size())));
    benchmark::DoNotOptimize(out.data());
  }
  if (std::vector<unsigned char>(out.begin(), out.end()) != in) state.SkipWithError("LZ4 round trip failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_Zstd1_Compress(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  std::vector<char> out(ZSTD_compressBound(in.size()));
  // The context is created once and reused, so its setup stays out of the timing, as with the
  // codec object in BM_Pack.
  ZSTD_CCtx* context = ZSTD_createCCtx();
  std::size_t packed = 0;
  for (auto _ : state) {
    packed = ZSTD_compressCCtx(context, out.data(), out.size(), in.data(), in.size(), 1);
    benchmark::DoNotOptimize(out.data());
  }
  ZSTD_freeCCtx(context);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(in.size());
}

void BM_Zstd1_Decompress(benchmark::State& state) {
  const std::vector<unsigned char>& in = input(static_cast<int>(state.range(0)));
  std::vector<char> packed(ZSTD_compressBound(in.size()));
  std::size_t n = ZSTD_compress(packed.data(), packed.size(), in.data(), in.size(), 1);
  std::vector<unsigned char> out(in.size());
  ZSTD_DCtx* context = ZSTD_createDCtx();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZSTD_decompressDCtx(context, out.data(), out.size(), packed.data(), n));
    benchmark::DoNotOptimize(out.data());
  }
  ZSTD_freeDCtx(context);
  // No return value is checked in the loop; a failed decompression shows up here as differing
  // bytes.
  if (out != in) state.SkipWithError("zstd round trip failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// Shared by the rows that run on all four inputs. The bound 4 must match the array in input().
void inputs(benchmark::internal::Benchmark* b) {
  b->ArgName("input")->Unit(benchmark::kMillisecond);
  for (int kind = 0; kind < 4; ++kind) b->Arg(kind);
}

// 0 = text, 1 = already compressed, 2 = long runs, 3 = machine code
BENCHMARK(BM_Pack)->Apply(inputs);
BENCHMARK(BM_LZ4_Compress)->Apply(inputs);
BENCHMARK(BM_Zstd1_Compress)->Apply(inputs);
// The reference codec runs only on text (0) and machine code (3).
BENCHMARK(BM_PackBefore)->Arg(0)->Arg(3)->ArgName("input")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackTextOfSize)->Arg(20)->Arg(200)->Arg(1000)->ArgName("KiB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Apply(inputs);
BENCHMARK(BM_UnpackBefore)->Arg(0)->Arg(3)->ArgName("input")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LZ4_Decompress)->Apply(inputs);
BENCHMARK(BM_Zstd1_Decompress)->Apply(inputs);

}  // namespace
