// The bounds report and the bad-index path of RtArray's element access.
#include <cstdio>
#include <string>

#include "runtime/arrays/rt_array.h"
#include "runtime/core/console_io.h"
#include "runtime/core/debug_output.h"
#include "runtime/core/error_state.h"

namespace zbx::detail {

namespace {

// "[%4d]": right-aligned in four characters, wider numbers take their room.
void append_field(std::string& text, std::int32_t value) {
  // The longest value, -2147483648, takes 11 characters; with two brackets and the terminator that
  // is 14, so 16 is enough.
  char field[16];
  std::snprintf(field, sizeof field, "[%4d]", static_cast<int>(value));
  text += field;
}

}  // namespace

void report_shape_bounds(std::int32_t size1, std::int32_t size2, std::int32_t size3, std::int32_t size4,
                         std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l, bool first_only) {
  // Both labels are eight characters long, so each index stands right under its size while the
  // numbers fit in four characters.
  std::string shape = "bounds: ";
  std::string access = "access: ";
  append_field(shape, size1);
  append_field(access, i);
  // The first size that is not positive ends both lines, even if a later one is positive. Sizes 5,
  // 3, 0, 0 with indexes 7, 1, 0, 0 give "[   5][   3]" over "[   7][   1]".
  if (!first_only && size2 > 0) {
    append_field(shape, size2);
    append_field(access, j);
    if (size3 > 0) {
      append_field(shape, size3);
      append_field(access, k);
      if (size4 > 0) {
        append_field(shape, size4);
        append_field(access, l);
      }
    }
  }
  shape += '\n';
  access += '\n';
  debug_output(shape.c_str());
  debug_output(access.c_str());
  print_error_text(shape.c_str());
  print_error_text(access.c_str());
}

void fail_bounds(std::int32_t size1, std::int32_t size2, std::int32_t size3, std::int32_t size4,
                 std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l, bool first_only,
                 int times) noexcept {
  // The same report is repeated; with times at 0 or below nothing is printed, but the error is
  // still raised.
  for (int n = 0; n < times; ++n) report_shape_bounds(size1, size2, size3, size4, i, j, k, l, first_only);
  raise_fatal(kErrorOutOfBounds);  // comes back only when an end is already under way
}

int plain_bounds_failure(std::int32_t size1, std::int32_t size2, std::int32_t size3, std::int32_t size4,
                         std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l, int times) noexcept {
  // Passing false for first_only shows the later dimensions too; the 0 is returned only if
  // raise_fatal comes back.
  fail_bounds(size1, size2, size3, size4, i, j, k, l, false, times);
  return 0;
}

}  // namespace zbx::detail
