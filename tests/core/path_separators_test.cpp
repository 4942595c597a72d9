/*
 * Checks the helpers that convert path separators in either direction or split a path at its last
 * one, with native results that depend on the platform.
 */
#include "runtime/core/path_separators.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace zbx {
namespace {

TEST(ForwardSlashes, ReplacesInPlaceAndCounts) {
  char text[] = "C:\\a\\b/c";
  // The result is the length of the text, eight characters here, and not the two backslashes
  // replaced.
  EXPECT_EQ(to_forward_slashes(text), 8);
  EXPECT_STREQ(text, "C:/a/b/c");
  EXPECT_EQ(to_forward_slashes(nullptr), 0);
}

TEST(PathSeparators, BackslashesTurnForwardAndSlashesTurnNative) {
  EXPECT_EQ(with_forward_slashes("C:\\a\\b/c"), "C:/a/b/c");
  const std::string native = to_native_separators("a/b\\c");
  EXPECT_EQ(native, test::on_windows() ? "a\\b\\c" : "a/b\\c");
  char out[6];
  copy_with_native_separators("x/y/z", 5, out);
  // Only the five copied characters are compared, so nothing is asked about a terminator.
  EXPECT_EQ(std::string(out, 5), test::on_windows() ? "x\\y\\z" : "x/y/z");
}

TEST(PathSeparators, LastComponentFollowsEitherSeparator) {
  struct Case {
    const char* path;
    const char* component;
  };
  const Case cases[] = {
      {"Media/gfx\\a.png", "a.png"}, {"a.png", "a.png"}, {"dir/", ""}, {"", ""}, {"\\x", "x"}};
  for (const Case& c : cases) EXPECT_STREQ(last_path_component(c.path), c.component) << c.path;
}

TEST(PathSeparators, WithoutLastComponentDropsTheSeparatorToo) {
  EXPECT_EQ(without_last_component("C:/game/run.exe"), "C:/game");
  EXPECT_EQ(without_last_component("C:\\game\\run.exe"), "C:\\game");
  // Without a separator the whole text comes back, while a single leading one leaves nothing.
  EXPECT_EQ(without_last_component("run.exe"), "run.exe");
  EXPECT_EQ(without_last_component("/run"), "");
}

}  // namespace
}  // namespace zbx
