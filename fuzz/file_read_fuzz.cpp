// Any bytes as a script of reads, line reads, seeks, writes and appends by
// another writer on a native file: RtFile with its read-ahead block must
// give every answer, position and byte of one system call per read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "runtime/files/native_path.h"
#include "runtime/platform/system_paths.h"
#include "tests/files/rt_file_reference.h"

namespace {

void remove_scratch();

const std::string& scratch_a() {
  static const std::string path = [] {
    std::string file = zbx::fuzz::scratch_file_in(zbx::platform::temp_folder(), "file-read-fuzz", "a.bin");
    if (file.empty()) {
      std::fprintf(stderr, "file_read_fuzz: no folder of its own in the temporary folder\n");
      std::exit(1);
    }
    return file;
  }();
  static const bool cleanup_registered = std::atexit(remove_scratch) == 0;
  (void)cleanup_registered;
  return path;
}

std::string scratch_b() { return zbx::fuzz::scratch_folder_of(scratch_a()) + "/b.bin"; }

void remove_scratch() {
  zbx::delete_path(scratch_a().c_str());
  zbx::delete_path(scratch_b().c_str());
  zbx::delete_path(zbx::fuzz::scratch_folder_of(scratch_a()).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string differs = zbx::test::file_reads_disagreement(data, size, scratch_a(), scratch_b(), true);
  if (!differs.empty()) {
    std::fprintf(stderr, "%s\n", differs.c_str());
    std::abort();
  }
  return 0;
}
