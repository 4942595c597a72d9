#include <gtest/gtest.h>

#include "runtime/text/compare.h"

namespace zbx {
namespace {

TEST(CompareIgnoringCase, OrdersLikeStricmp) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"Section", "SECTION", 0},
      {"a", "B", -1},
      {"B", "a", 1},
      {"_", "a", -1},  // '_' (95) is below 'a' (97), though above 'A' (65)
      {"ab", "a", 1},
      {"", "", 0},
      {"\xc4", "\xe4", -1},   // no folding from 128 up
      {"x\xff", "X\x01", 1},  // bytes compare unsigned
  };
  for (const auto& c : cases) EXPECT_EQ(compare_ignoring_case(c.a, c.b), c.order) << c.a << " / " << c.b;
  EXPECT_EQ(compare_ignoring_case(nullptr, ""), 0);
  EXPECT_EQ(compare_ignoring_case("a", nullptr), 1);
}

}  // namespace
}  // namespace zbx
