// The example project's program built natively prints what its web build
// prints in the browser's console, apart from the platform's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "runtime/platform/system_paths.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx::test {
namespace {

// Windows writes each line feed of standard output as CR LF.
TEST(HelloExample, PrintsItsGreetingTheStringWorkAndThePlatform) {
  bool windows = platform::native_separator() == '\\';
  std::string folder = make_temp_dir("hello-example");
  std::string exe = std::string("hello_example") + (windows ? ".exe" : "");
  // The runtime makes the executable's folder current, so Media goes beside it.
  fs::copy_file(bin_dir() + "/" + exe, folder + "/" + exe);
  fs::copy(bin_dir() + "/examples/hello/Media", folder + "/Media", fs::copy_options::recursive);
  ProgramOptions options;
  options.env = {{"TMPDIR", folder}, {"TEMP", folder}, {"TMP", folder}};
  ProgramResult result = run_program(folder + "/" + exe, {}, options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(without_cr(result.out),
            "Hello from the Zembrix runtime!\n"
            "This line came from the Media folder.\n"
            "Loud: HELLO FROM THE ZEMBRIX RUNTIME!\n"
            "Later: Goodbye from the Zembrix runtime!\n"
            "Found: Zembrix\n"
            "Platform: " +
                std::string(windows ? "WIN32" : "LINUX") +
                "\n"
                "Device: DESKTOP\n"
                "exit\n");
  remove_tree(folder);
}

TEST(HelloExample, WithoutItsMediaItSaysSoAndStillEnds) {
  bool windows = platform::native_separator() == '\\';
  std::string folder = make_temp_dir("hello-example-bare");
  std::string exe = std::string("hello_example") + (windows ? ".exe" : "");
  fs::copy_file(bin_dir() + "/" + exe, folder + "/" + exe);
  ProgramOptions options;
  options.env = {{"TMPDIR", folder}, {"TEMP", folder}, {"TMP", folder}};
  ProgramResult result = run_program(folder + "/" + exe, {}, options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(without_cr(result.out), "error: 3\nThe greeting is missing.\nexit\n");
  remove_tree(folder);
}

}  // namespace
}  // namespace zbx::test
