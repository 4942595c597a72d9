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

std::string scratch_b();

// The second file goes at exit with the first.
void release_scratch() { zbx::delete_path(scratch_b().c_str()); }

const std::string& scratch_a() {
  return zbx::fuzz::process_scratch_file("file-read-fuzz", "a.bin", release_scratch);
}

std::string scratch_b() { return zbx::fuzz::scratch_folder_of(scratch_a()) + "/b.bin"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string differs = zbx::test::file_reads_disagreement(data, size, scratch_a(), scratch_b(), true);
  if (!differs.empty()) {
    std::fprintf(stderr, "%s\n", differs.c_str());
    std::abort();
  }
  return 0;
}
