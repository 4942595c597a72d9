// Media archive lookup in a directory of a million entries, against one
// sequential read of the same directory's bytes in the same run: the lookup
// walks the whole directory (the name searched for is the last entry), so
// its time should stay a small multiple of the plain read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/path_separators.h"
#include "runtime/files/archive_directory.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"

namespace {

constexpr int kEntries = 1000000;

struct Fixture {
  std::string path;
  std::int64_t directory_start = 0;
  std::int64_t directory_size = 0;
};

// An archive whose entries all share one tiny stream; the names differ.
const Fixture& fixture() {
  static const Fixture made = [] {
    Fixture f;
    std::string folder = zbx::with_forward_slashes(zbx::platform::temp_folder());
    if (folder.empty() || folder.back() != '/') folder += '/';
    f.path = folder + "zbx_archive_lookup_bench.bin";
    const std::string stream = std::string(1, '\x40') + "x" + std::string(1, '\0');  // one literal, end
    std::vector<zbx::ArchiveEntry> entries(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "sprite_%07d.png", i);
      entries[static_cast<std::size_t>(i)] = {name, 0, static_cast<std::int32_t>(stream.size())};
    }
    std::string bytes = stream;
    f.directory_start = static_cast<std::int64_t>(bytes.size());
    bytes += zbx::encode_directory(entries);
    f.directory_size = static_cast<std::int64_t>(bytes.size()) - f.directory_start;
    bytes += zbx::encode_archive_trailer(static_cast<std::int32_t>(f.directory_start));
    zbx::RtFile file;
    if (!file.open_write(f.path.c_str()) ||
        !file.write(bytes.data(), static_cast<std::int32_t>(bytes.size())))
      std::fprintf(stderr, "cannot write %s\n", f.path.c_str());
    return f;
  }();
  return made;
}

void BM_LookupOfTheLastEntry(benchmark::State& state) {
  const Fixture& f = fixture();
  zbx::ArchiveSlot slot;
  char out[zbx::kArchiveNameSize];
  for (auto _ : state) {
    zbx::set_archive_file(slot, f.path.c_str());
    bool found = zbx::archive_lookup(&slot, "Media/SPRITE_0999999.PNG", out, true);
    if (!found) state.SkipWithError("the last entry was not found");
    benchmark::DoNotOptimize(found);
  }
  zbx::set_archive_file(slot, "");
  state.SetBytesProcessed(state.iterations() * f.directory_size);
}
BENCHMARK(BM_LookupOfTheLastEntry)->Unit(benchmark::kMillisecond);

// The anchor: the directory's bytes read once from the start to the end.
void BM_SequentialReadOfTheDirectory(benchmark::State& state) {
  const Fixture& f = fixture();
  std::vector<unsigned char> block(64 * 1024);
  for (auto _ : state) {
    zbx::RtFile file;
    file.open_read(f.path.c_str());
    file.seek(f.directory_start, 0);
    std::int64_t left = f.directory_size;
    while (left > 0) {
      std::int64_t got = file.read_up_to(block.data(), static_cast<std::int32_t>(block.size()));
      if (got <= 0) break;
      left -= got;
    }
    benchmark::DoNotOptimize(left);
  }
  state.SetBytesProcessed(state.iterations() * f.directory_size);
}
BENCHMARK(BM_SequentialReadOfTheDirectory)->Unit(benchmark::kMillisecond);

}  // namespace
