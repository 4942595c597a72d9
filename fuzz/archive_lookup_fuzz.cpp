// Any bytes as the file holding a media archive: a lookup must fail or
// succeed cleanly, read only inside the file and hand back a block that
// reads completely. The first byte picks the name looked up and whether the
// signature goes in before the last 4 bytes (so most inputs reach the directory).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"

namespace {

const char* const kNames[] = {"a", "A.TXT", "media/a.txt", "sprite.png", "x", "", "dir/"};

// The scratch file of this process, made on first use; removed at exit.
const std::string& archive_file() {
  return zbx::fuzz::process_scratch_file("archive-lookup-fuzz", "archive.bin");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* name = kNames[(data[0] & 7) % (sizeof kNames / sizeof kNames[0])];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 8) != 0 && bytes.size() >= 4) bytes.insert(bytes.size() - 4, "sbX");
  {
    zbx::RtFile file;
    if (!file.open_write(archive_file().c_str())) return 0;
    if (!bytes.empty() && !file.write(bytes.data(), static_cast<std::int32_t>(bytes.size()))) return 0;
  }
  zbx::ArchiveSlot slot;
  zbx::set_archive_file(slot, archive_file().c_str());
  char out[zbx::kArchiveNameSize];
  if (zbx::archive_lookup(&slot, name, out, true)) {
    zbx::RtFile file;
    if (!zbx::is_memory_path(out) || !file.open_read(out)) std::abort();
    std::vector<char> bytes(static_cast<std::size_t>(file.size) + 1);
    if (!file.read(bytes.data(), static_cast<std::int32_t>(file.size))) std::abort();
  }
  zbx::set_archive_file(slot, "");
  return 0;
}
