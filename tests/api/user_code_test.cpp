// The runtime as a C++ program meets it: only the umbrella header, and code
// that must build alike with every compiler the runtime supports (GCC on
// Linux, where std::int64_t is long, and mingw-w64, where long is 32 bits and
// std::int64_t is long long). That this file compiles on both is half the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/net/socket/address.h"  // NetAddress on its own
#include "runtime/zbx.h"

namespace {

using zbx::RtString;

std::string text(const RtString& s) { return std::string(s.c_str(), static_cast<std::size_t>(s.length())); }

template <typename Integer>
std::string formatted(double width, Integer value) {
  RtString out;
  return text(zbx::format_number(out, width, 0, value));
}

enum Plain { kSeven = 7 };

// --- format_number -------------------------------------------------------------

TEST(UserCode, FormatNumberTakesEveryIntegerType) {
  EXPECT_EQ(formatted(4, static_cast<signed char>(-5)), "  -5");
  EXPECT_EQ(formatted(4, static_cast<unsigned char>(200)), " 200");
  EXPECT_EQ(formatted(0, static_cast<short>(SHRT_MIN)), "-32768");
  EXPECT_EQ(formatted(0, static_cast<unsigned short>(USHRT_MAX)), "65535");
  EXPECT_EQ(formatted(0, INT_MIN), "-2147483648");
  EXPECT_EQ(formatted(0, UINT_MAX), "4294967295");
  EXPECT_EQ(formatted(0, LONG_MIN), std::to_string(LONG_MIN));
  EXPECT_EQ(formatted(0, ULONG_MAX), std::to_string(ULONG_MAX));
  EXPECT_EQ(formatted(0, LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(formatted(0, LLONG_MAX), "9223372036854775807");
  EXPECT_EQ(formatted(0, ULLONG_MAX), "18446744073709551615");
  EXPECT_EQ(formatted(-6, 5LL), "5     ");
  EXPECT_EQ(formatted(0, std::numeric_limits<std::size_t>::max()),
            std::to_string(std::numeric_limits<std::size_t>::max()));
  EXPECT_EQ(formatted(0, static_cast<std::ptrdiff_t>(-1)), "-1");
  EXPECT_EQ(formatted(0, INTMAX_MIN), "-9223372036854775808");
  EXPECT_EQ(formatted(0, UINT32_MAX), "4294967295");
  EXPECT_EQ(formatted(0, UINT64_MAX), "18446744073709551615");
}

// What compiled before still means what it meant.
TEST(UserCode, FormatNumberKeepsWhatEarlierCallsGave) {
  EXPECT_EQ(formatted(4, 7), "   7");
  EXPECT_EQ(formatted(-4, 7), "7   ");
  EXPECT_EQ(formatted(3, std::int32_t{12345}), "12345");
  EXPECT_EQ(formatted(0, std::int64_t{-9000000000}), "-9000000000");
  EXPECT_EQ(formatted(0, 'A'), "65");    // a char is its code, as before (promoted to int)
  EXPECT_EQ(formatted(0, true), "1");    // a bool is 0 or 1
  EXPECT_EQ(formatted(0, kSeven), "7");  // an enumerator, as its int
  RtString out;
  EXPECT_EQ(text(zbx::format_number(out, 8, 2, 3.14159)), "    3.14");
  EXPECT_EQ(text(zbx::format_number(out, 0, 2, 0.1f)), "0.10");  // a float, as a double
  EXPECT_EQ(text(zbx::format_number(out, 0, 2, 7)), "7");        // decimals are for reals only
}

// --- arrays --------------------------------------------------------------------

TEST(UserCode, ArraySizesAreReadThroughAccessors) {
  zbx::NumberArray grid;
  zbx::dimension(grid, 3, 4);
  const zbx::NumberArray& seen = grid;
  EXPECT_EQ(zbx::dimension_count(seen), 2);
  EXPECT_EQ(zbx::dimension_size(seen, 1), 3);
  EXPECT_EQ(zbx::dimension_size(seen, 2), 4);
  EXPECT_EQ(zbx::dimension_size(seen, 3), 0);
  EXPECT_EQ(zbx::dimension_size(seen, 0), 0);
  EXPECT_EQ(zbx::dimension_size(seen, 5), 0);
  EXPECT_EQ(zbx::element_count(seen), 12);

  zbx::IntArray odd;
  zbx::dimension(odd, 2, -1, 5);  // a negative further size is kept as given
  EXPECT_EQ(zbx::dimension_count(odd), 3);
  EXPECT_EQ(zbx::dimension_size(odd, 2), -1);
  EXPECT_EQ(zbx::dimension_size(odd, 3), 5);
  EXPECT_EQ(zbx::element_count(odd), 10);

  zbx::StringArray none;
  EXPECT_EQ(zbx::dimension_count(none), 0);
  EXPECT_EQ(zbx::element_count(none), 0);
}

// --- paths ---------------------------------------------------------------------

// A 3 x 2 map whose middle of the first row is a wall.
zbx::NumberArray walled_map() {
  zbx::NumberArray map;
  zbx::dimension(map, 3, 2);
  for (std::int32_t x = 0; x < 3; ++x) {
    for (std::int32_t y = 0; y < 2; ++y) zbx::element(map, x, y) = 1;
  }
  zbx::element(map, 1, 0) = 0;
  return map;
}

TEST(UserCode, GridPathReadsAConstMap) {
  const zbx::NumberArray map = walled_map();
  zbx::IntArray path;
  ASSERT_EQ(zbx::grid_path(map, path, 0.5, 0, 0, 2, 0), 5);
  const std::int32_t expected[5][2] = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}};
  for (std::int32_t row = 0; row < 5; ++row) {
    EXPECT_EQ(zbx::element(path, row, 0), expected[row][0]) << row;
    EXPECT_EQ(zbx::element(path, row, 1), expected[row][1]) << row;
  }
  zbx::NumberArray numbers;
  EXPECT_EQ(zbx::grid_path_numbers(map, numbers, 0.5, 0, 0, 2, 0), 5);
  zbx::IntArray int_map;
  zbx::dimension(int_map, 2, 1);
  zbx::element(int_map, 0, 0) = zbx::element(int_map, 1, 0) = 1;
  const zbx::IntArray& const_int_map = int_map;
  EXPECT_EQ(zbx::grid_path_integers(const_int_map, path, 0.5, 0, 0, 1, 0), 2);
  EXPECT_EQ(map.size1, 3);  // the map is as it was
  EXPECT_EQ(zbx::element(const_cast<zbx::NumberArray&>(map), 1, 0), 0);
}

TEST(UserCode, PlannerSetupNamesOnlyWhatItNeedsAndThePathReadsInOrder) {
  zbx::NumberArray map = walled_map();
  zbx::PlannerSetup setup;  // every other field 0: cheapest path, orthogonal, sized to the grid
  EXPECT_EQ(setup.costs, nullptr);
  EXPECT_EQ(setup.max_nodes, 0u);
  EXPECT_EQ(setup.hash_bits, 0u);
  EXPECT_EQ(setup.allow_diagonal, 0);
  setup.goal_x = 2;
  setup.width = 3;
  setup.height = 2;
  setup.costs = map.data;

  zbx::AStarPlanner planner;
  EXPECT_TRUE(planner.path().empty());  // no problem yet
  ASSERT_TRUE(planner.configure(setup));
  planner.reset();
  ASSERT_TRUE(planner.search());
  ASSERT_NE(planner.result(), nullptr);
  std::vector<zbx::PathCell> cells = planner.path();
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(planner.path_length()));
  const std::int32_t expected[5][2] = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}};
  ASSERT_EQ(cells.size(), 5u);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].x, expected[i][0]) << i;
    EXPECT_EQ(cells[i].y, expected[i][1]) << i;
  }
  planner.release();
  EXPECT_TRUE(planner.path().empty());

  zbx::element(map, 0, 1) = 0;  // the goal cut off: a finished search without a path
  ASSERT_TRUE(planner.configure(setup));
  planner.reset();
  ASSERT_TRUE(planner.search());
  EXPECT_EQ(planner.result(), nullptr);
  EXPECT_TRUE(planner.path().empty());
}

// --- addresses -----------------------------------------------------------------

TEST(UserCode, NetAddressComesFromAPublicHeader) {
  zbx::NetAddress any = zbx::kAnyAddress;
  EXPECT_EQ(any.family, zbx::kFamilyUnspecified);
  EXPECT_EQ(zbx::kNoAddress.family, zbx::kFamilyNone);
  zbx::NetAddress peer = zbx::ipv4_address(127, 0, 0, 1, 8080);
  EXPECT_EQ(peer.family, zbx::kFamilyIPv4);
  EXPECT_EQ(std::string(zbx::address_text(peer)), "127.0.0.1");
  EXPECT_EQ(zbx::port_from_network(peer.port), 8080);
}

}  // namespace
