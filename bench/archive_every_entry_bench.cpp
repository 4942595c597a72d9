// Looking up every entry of a media archive of 1 000 and 10 000 entries (in
// memory mode, one slot), against one pass over the directory's bytes in the
// same run: with the slot's index each lookup costs the same whatever the
// directory's size, so the total grows with the entries, not their square.
// Times are per lookup; the first lookup, which makes the index, is timed too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_control.h"
#include "runtime/core/path_separators.h"
#include "runtime/files/archive_directory.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"

namespace {

ZBX_BENCH_CONTROL(BM_ControlAtStart);

struct Archive {
  std::string path;
  std::int64_t directory_start = 0;
  std::int64_t directory_size = 0;
  std::vector<std::string> names;
};

std::string entry_name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "sprite_%05d.png", i);
  return name;
}

// n entries sharing one tiny stream; the names differ.
Archive make_archive(int n) {
  Archive a;
  std::string folder = zbx::with_forward_slashes(zbx::platform::temp_folder());
  if (folder.empty() || folder.back() != '/') folder += '/';
  a.path = folder + "zbx_archive_every_entry_" + std::to_string(n) + ".bin";
  const std::string stream = std::string(1, '\x40') + "x" + std::string(1, '\0');  // one literal, end
  std::vector<zbx::ArchiveEntry> entries;
  for (int i = 0; i < n; ++i) {
    entries.push_back({entry_name(i), 0, static_cast<std::int32_t>(stream.size())});
    a.names.push_back("Media/" + entry_name(i));
  }
  std::string bytes = stream;
  a.directory_start = static_cast<std::int64_t>(bytes.size());
  bytes += zbx::encode_directory(entries);
  a.directory_size = static_cast<std::int64_t>(bytes.size()) - a.directory_start;
  bytes += zbx::encode_archive_trailer(static_cast<std::int32_t>(a.directory_start));
  zbx::RtFile file;
  if (!file.open_write(a.path.c_str()) || !file.write(bytes.data(), static_cast<std::int32_t>(bytes.size())))
    std::fprintf(stderr, "cannot write %s\n", a.path.c_str());
  return a;
}

void BM_LookUpEveryEntry(benchmark::State& state) {
  const Archive a = make_archive(static_cast<int>(state.range(0)));
  zbx::ArchiveSlot slot;
  char out[zbx::kArchiveNameSize];
  for (auto _ : state) {
    zbx::set_archive_file(slot, a.path.c_str());  // a fresh slot: its first lookup makes the index
    for (const std::string& name : a.names) {
      if (!zbx::archive_lookup(&slot, name.c_str(), out, true)) state.SkipWithError("an entry was not found");
    }
  }
  zbx::set_archive_file(slot, "");
  zbx::delete_path(a.path.c_str());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.names.size()));
}

// What the index costs once: a fresh slot's first lookup (the first entry, a
// short walk) and its second (the whole directory into the index).
void BM_TheTwoLookupsThatMakeTheIndex(benchmark::State& state) {
  const Archive a = make_archive(static_cast<int>(state.range(0)));
  zbx::ArchiveSlot slot;
  char out[zbx::kArchiveNameSize];
  for (auto _ : state) {
    zbx::set_archive_file(slot, a.path.c_str());
    if (!zbx::archive_lookup(&slot, a.names.front().c_str(), out, true) ||
        !zbx::archive_lookup(&slot, a.names.back().c_str(), out, true))
      state.SkipWithError("an entry was not found");
  }
  zbx::set_archive_file(slot, "");
  zbx::delete_path(a.path.c_str());
}

// The anchor: the directory's bytes read once, start to end.
void BM_OnePassOverTheDirectory(benchmark::State& state) {
  const Archive a = make_archive(static_cast<int>(state.range(0)));
  std::vector<unsigned char> block(64 * 1024);
  for (auto _ : state) {
    zbx::RtFile file;
    file.open_read(a.path.c_str());
    file.seek(a.directory_start, 0);
    std::int64_t left = a.directory_size;
    while (left > 0) {
      std::int64_t got = file.read_up_to(block.data(), static_cast<std::int32_t>(block.size()));
      if (got <= 0) break;
      left -= got;
    }
    benchmark::DoNotOptimize(block.data());
  }
  zbx::delete_path(a.path.c_str());
}

BENCHMARK(BM_LookUpEveryEntry)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnePassOverTheDirectory)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TheTwoLookupsThatMakeTheIndex)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

ZBX_BENCH_CONTROL(BM_ControlAtEnd);

}  // namespace
