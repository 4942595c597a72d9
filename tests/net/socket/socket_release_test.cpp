/*
 * Runs socket_release_probe as a child process and checks by its output that the release frees
 * both slots even with three starts outstanding.
 */
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace zbx {
namespace {

TEST(SocketRelease, TheRuntimesReleaseClosesEverySocketWhateverTheCount) {
  const std::string root = test::make_temp_dir("socket-release");
  test::ProgramResult result = test::run_program("socket_release_probe", {}, test::sandbox_options(root));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(test::without_cr(result.out), "count 3 udp 0 tcp 1\ncount 0 udp free tcp free\n");
  test::remove_tree(root);
}

}  // namespace
}  // namespace zbx
