// The fatal array failures as the user sees them: a real process each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::without_cr;

// Gives each test its own temporary directory and runs the probe there as a child process, so a
// fatal array error ends the child and not the test program.
class ArrayProcess : public ::testing::Test {
 protected:
  void SetUp() override { temp_ = test::make_temp_dir("array_process"); }
  void TearDown() override { test::remove_tree(temp_); }

  test::ProgramResult run(const std::vector<std::string>& args) {
    test::ProgramOptions options;
    // Home, data and temporary directories all point into temp_, so files the child puts there go
    // away with it in TearDown.
    options.env = {{"TMPDIR", temp_}, {"TEMP", temp_},         {"TMP", temp_},
                   {"HOME", temp_},   {"LOCALAPPDATA", temp_}, {"XDG_DATA_HOME", temp_}};
    options.cwd = temp_;
    return test::run_program("array_bounds_probe", args, options);
  }
  std::string temp_;
};

TEST_F(ArrayProcess, BadIndexReportsAndEnds) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // A refused access with two indices reports three times, hence the threefold text below. For -11
  // the size is added once before the report: -11 + 10 = -1.
  const std::string grid = "bounds: [   3][   4]\naccess: [   0][   4]\n";
  const Case cases[] = {
      {{"number", "12"}, "bounds: [  10]\naccess: [  12]\n"},
      {{"number", "-11"}, "bounds: [  10]\naccess: [  -1]\n"},
      {{"grid"}, grid + grid + grid},
      {{"strings"}, "bounds: [   0]\naccess: [   0]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    test::ProgramResult result = run(c.args);
    // The exit code is 0 even after a fatal error, so the failure shows in the output alone: an
    // error line appears and "after" is missing.
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(without_cr(result.err), c.err);
    EXPECT_EQ(without_cr(result.out), "before\nerror: 9\nexit\n");
  }
}

TEST_F(ArrayProcess, ValidIndexRunsOn) {
  // -10 + 10 = 0 is the lowest index that counts from the end.
  test::ProgramResult result = run({"number", "-10"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(without_cr(result.out), "before\nafter\nexit\n");
}

TEST_F(ArrayProcess, AppendToTwoDimensionsIsError8) {
  test::ProgramResult result = run({"append2d"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(without_cr(result.out), "before\nerror: 8\nexit\n");
}

}  // namespace
}  // namespace zbx
