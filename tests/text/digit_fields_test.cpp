// The integer fields against the C library's printf with the same format.
#include "runtime/text/digit_fields.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zbx {
namespace {

// The value returned by write_decimal marks where the text stops, so no terminating zero is
// needed. The buffer must hold the widest request: width 21, one more than the 20 characters of
// the smallest int64.
std::string decimal(std::int64_t v, int width) {
  char text[40];
  return std::string(text, write_decimal(text, v, width));
}

std::string hex(std::uint64_t v, int width, char pad, bool upper) {
  char text[40];
  return std::string(text, write_hex(text, v, width, pad, upper));
}

// vsnprintf would cut at 63 characters; the longest field compared here has 21.
std::string printf_text(const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::vector<std::int64_t> samples() {
  std::vector<std::int64_t> values = {0,
                                      1,
                                      -1,
                                      9,
                                      10,
                                      -10,
                                      99,
                                      100,
                                      12345,
                                      -12345,
                                      std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min()};
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(5);
  // Shifting by 0 to 63 bits spreads the samples over all lengths; unshifted, nearly all would
  // have 18 or 19 digits.
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<std::int64_t>(random()) >> (random() % 64));
  return values;
}

TEST(DigitFields, DecimalAsPrintfWritesIt) {
  for (std::int64_t v : samples()) {
    // Zeros go between sign and digits: -10 at width 4 is "-010".
    for (int width : {0, 1, 2, 3, 4, 8, 21}) {
      ASSERT_EQ(decimal(v, width), printf_text("%0*lld", width, static_cast<long long>(v)))
          << v << " " << width;
    }
  }
}

TEST(DigitFields, HexAsPrintfWritesIt) {
  for (std::int64_t s : samples()) {
    const std::uint64_t v = static_cast<std::uint64_t>(s);
    // A negative sample becomes a large unsigned value: -1 is sixteen f digits, which fill width
    // 16 exactly and get four pad characters at width 20.
    for (int width : {0, 1, 2, 8, 16, 20}) {
      ASSERT_EQ(hex(v, width, ' ', false), printf_text("%*llx", width, static_cast<unsigned long long>(v)));
      ASSERT_EQ(hex(v, width, '0', true), printf_text("%0*llX", width, static_cast<unsigned long long>(v)));
    }
  }
}

}  // namespace
}  // namespace zbx
