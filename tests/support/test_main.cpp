// The main of every test executable: GoogleTest's, run inside a temporary
// folder of this process's own. TMPDIR, TEMP and TMP point at it for the
// whole run (and for every program a test starts), so two test runs, or a
// test and another program of the same user, never share the runtime's
// temporary folder, its trace log or its compile script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/core/environment.h"
#include "runtime/platform/process_info.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A folder nobody else has: created here, under the system's temporary folder.
std::string private_temp_folder() {
  const fs::path base = fs::temp_directory_path();
  const std::string stem = "zbx-tests-" + std::to_string(zbx::platform::process_id()) + "-";
  for (unsigned attempt = 0;; ++attempt) {
    fs::path folder = base / (stem + std::to_string(attempt));
    std::error_code error;
    if (fs::create_directory(folder, error)) return folder.string();  // new, so ours alone
    if (error) throw fs::filesystem_error("cannot make a private temporary folder", folder, error);
  }
}

void point_variable_at(const char* name, const std::string& folder) {
  zbx::RtString assignment(name);
  zbx::set_environment(assignment, zbx::RtString(folder.c_str()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = private_temp_folder();
  for (const char* name : {"TMPDIR", "TEMP", "TMP"}) point_variable_at(name, folder);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  zbx::test::remove_tree(folder);
  return result;
}
