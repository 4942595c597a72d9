#include "runtime/core/environment.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::text_of;

std::string variable(const char* name) {
  RtString out("stale"), key(name);
  return text_of(get_environment(out, key));
}

std::string whole_environment() {
  RtString out, empty;
  return text_of(get_environment(out, empty));
}

// Removes the test's variables again.
class Environment : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {"ZBX_ENV_TEST_A", "ZBX_ENV_TEST_B"}) {
      RtString key(name);
      set_environment(key, RtString());
    }
  }
};

TEST_F(Environment, SetExtendsTheNameInPlaceAndGetAnswersTheValue) {
  RtString name("ZBX_ENV_TEST_A"), value("1");
  EXPECT_EQ(set_environment(name, value), 0);
  EXPECT_EQ(text_of(name), "ZBX_ENV_TEST_A=1");
  EXPECT_EQ(variable("ZBX_ENV_TEST_A"), "1");

  RtString again("ZBX_ENV_TEST_A"), longer("a value with = and blanks");
  EXPECT_EQ(set_environment(again, longer), 0);
  EXPECT_EQ(variable("ZBX_ENV_TEST_A"), "a value with = and blanks");
}

TEST_F(Environment, UnsetNameAnswersTheEmptyString) { EXPECT_EQ(variable("ZBX_ENV_TEST_NEVER_SET"), ""); }

TEST_F(Environment, EmptyValueRemovesTheVariable) {
  RtString name("ZBX_ENV_TEST_B"), value("present");
  ASSERT_EQ(set_environment(name, value), 0);
  ASSERT_NE(whole_environment().find("ZBX_ENV_TEST_B=present\n"), std::string::npos);
  RtString again("ZBX_ENV_TEST_B");
  EXPECT_EQ(set_environment(again, RtString()), 0);
  EXPECT_EQ(text_of(again), "ZBX_ENV_TEST_B=");
  EXPECT_EQ(variable("ZBX_ENV_TEST_B"), "");
  EXPECT_EQ(whole_environment().find("ZBX_ENV_TEST_B="), std::string::npos);
}

TEST_F(Environment, WholeEnvironmentEndsEveryEntryWithALineFeed) {
  RtString name("ZBX_ENV_TEST_A"), value("whole");
  ASSERT_EQ(set_environment(name, value), 0);
  std::string all = whole_environment();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), '\n');  // the last entry too
  EXPECT_NE(all.find("ZBX_ENV_TEST_A=whole\n"), std::string::npos);
  std::size_t start = 0;
  for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string entry = all.substr(start, end - start);
    EXPECT_NE(entry.find('=', 1), std::string::npos) << entry;  // name=value, the name not empty
  }
}

TEST_F(Environment, AssignmentWithoutANameFails) {
  RtString name, value("1");
  EXPECT_EQ(set_environment(name, value), -1);
  EXPECT_EQ(text_of(name), "=1");  // extended all the same
}

// Windows keeps each drive's current folder in entries such as "=C:=C:\dir"
// (a command interpreter always leaves them to its children). They have no
// name, so no program can read or set them, and the POSIX environment has
// none: the whole environment leaves them out on both platforms.
TEST(EnvironmentProcess, WholeEnvironmentLeavesOutEntriesWithoutAName) {
  const std::string dir = test::make_temp_dir("zbx_env_whole");
  const std::string file = dir + "/environment.txt";
  test::ProgramOptions options;
  options.env = {{"=Z:", "Z:\\zbx"}, {"ZBX_ENV_TEST_SEEN", "yes"}};
  test::ProgramResult result =
      test::run_program("system_probe", {"environment", test::native_path(file)}, options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string all = test::read_file(file);
  EXPECT_NE(all.find("ZBX_ENV_TEST_SEEN=yes\n"), std::string::npos) << all;
  ASSERT_FALSE(all.empty());
  EXPECT_NE(all.front(), '=') << all;
  EXPECT_EQ(all.find("\n="), std::string::npos) << all;
  test::remove_tree(dir);
}

}  // namespace
}  // namespace zbx
