// Any 8 bytes as a double (and the next 8 as a second one, for the values
// between them): the real rendering must give the text of its earlier form
// kept in tests/text/real_text_reference.h, byte for byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/text/number_text.h"
#include "tests/text/real_text_reference.h"

namespace {

void check(double value) {
  char now[zbx::real_text_size];
  char before[zbx::real_text_size];
  int n = zbx::format_real(now, value);
  int m = zbx::reference::format_real(before, value);
  if (n != m || std::strcmp(now, before) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  check(value);
  if (size >= 16) {
    // Also the midpoint of two values and the neighbours of the first.
    double other;
    std::memcpy(&other, data + 8, sizeof other);
    if (std::isfinite(value) && std::isfinite(other)) check(value / 2 + other / 2);
    check(std::nextafter(value, other));
  }
  return 0;
}
