// Any bytes as the file holding a media archive: lookups through the slot's
// index (made by the first, used by the rest) must give the answers and bytes
// of a walk over the directory, for every name, in memory mode.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"
#include "tests/files/archive_lookup_reference.h"

namespace {

const char* const kNames[] = {"a", "A.TXT", "media/a.txt", "sprite.png", "x", "", "dir/", "B", "a.txt"};

const std::string& archive_file() {
  return zbx::fuzz::process_scratch_file("archive-index-fuzz", "archive.bin");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0 && bytes.size() >= 4) bytes.insert(bytes.size() - 4, "sbX");
  {
    zbx::RtFile file;
    if (!file.open_write(archive_file().c_str())) return 0;
    if (!bytes.empty() && !file.write(bytes.data(), static_cast<std::int32_t>(bytes.size()))) return 0;
  }
  zbx::ArchiveSlot slot;
  zbx::test::ReferenceArchiveSlot reference;
  zbx::set_archive_file(slot, archive_file().c_str());
  for (int round = 0; round < 2; ++round) {
    for (const char* name : kNames) {
      std::string differs = zbx::test::lookup_disagreement(slot, reference, archive_file(), name, true);
      if (!differs.empty()) {
        std::fprintf(stderr, "%s\n", differs.c_str());
        std::abort();
      }
    }
  }
  zbx::set_archive_file(slot, "");
  return 0;
}
