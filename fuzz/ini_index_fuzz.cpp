// Any bytes as a script of INI loads, puts and gets: the index must give the
// same sections, entries, answers and changed flag as the linear search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/files/ini_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!zbx::test::ini_agrees_with_reference(data, size)) std::abort();
  return 0;
}
