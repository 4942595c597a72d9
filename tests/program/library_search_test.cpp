// Where a declared library is looked for: a library named without a folder
// comes from the system's folders only, never from the search path or the
// current directory, where anyone may leave a file of that name; on POSIX a
// Windows name (".dll") is not searched for at all. The planted library marks
// every load in a file, so a run shows whether its constructor ran.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/core/environment.h"
#include "runtime/platform/dynamic_library.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx::test {
namespace {

using platform::LibraryHandle;

const char* const planted_name = "zbxplanted.dll";

std::string planted_build() { return bin_dir() + "/libraries/" + planted_name; }

// The variable's value, or empty; and setting it for this process.
std::string variable_value(const char* name) {
  RtString key(name), out;
  get_environment(out, key);
  return out.c_str();
}
void set_variable(const char* name, const std::string& value) {
  RtString key(name);
  set_environment(key, RtString(value.c_str()));
}

class LibrarySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("library-search");
    mark_ = folder_ + "/mark.txt";
    fs::copy_file(planted_build(), folder_ + "/" + planted_name);
    saved_path_ = variable_value("PATH");
    saved_folder_ = fs::current_path();
    set_variable("ZBX_PLANTED_MARK", native_path(mark_));
  }
  void TearDown() override {
    set_variable("PATH", saved_path_);
    set_variable("ZBX_PLANTED_MARK", "");
    fs::current_path(saved_folder_);
    remove_tree(folder_);
  }
  std::string folder_;
  std::string mark_;
  std::string saved_path_;
  fs::path saved_folder_;
};

// The planted file is a working library: loaded by its path under a name the
// system takes, its constructor marks the load and its function answers.
TEST_F(LibrarySearch, ThePlantedLibraryLoadsByItsPath) {
  const std::string path = folder_ + (on_windows() ? "/zbxplanted.dll" : "/libzbxplanted.so");
  if (!on_windows()) fs::copy_file(folder_ + "/" + planted_name, path);
  LibraryHandle library = platform::library_calls().load(native_path(path).c_str());
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<int (*)()>(platform::library_calls().find(library, "zbx_planted_entry"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(), 42);
  platform::library_calls().unload(library);
  EXPECT_EQ(read_file(mark_), "loaded\n");
}

// A name without a folder, with the planted file in a folder of PATH and in
// the current directory: not loaded, its constructor never ran.
TEST_F(LibrarySearch, ANameWithoutAFolderIsNotTakenFromThePathOrTheCurrentDirectory) {
  set_variable("PATH", native_path(folder_) + (on_windows() ? ";" : ":") + saved_path_);
  fs::current_path(folder_);
  LibraryHandle library = platform::library_calls().load(planted_name);
  EXPECT_EQ(library, nullptr);
  if (library != nullptr) platform::library_calls().unload(library);
  EXPECT_FALSE(path_exists(mark_));
}

// POSIX has no Windows libraries: a ".dll" name is not found even by a full
// path, whatever the letter case.
TEST_F(LibrarySearch, AWindowsNameIsNotSearchedForOnPosix) {
  if (on_windows()) GTEST_SKIP() << "a Windows library by its path is the program's own choice there";
  for (const char* name : {"zbxplanted.dll", "ZBXPLANTED.DLL", "zbxplanted.Dll"}) {
    const std::string path = folder_ + "/" + name;
    if (!path_exists(path)) fs::copy_file(folder_ + "/" + planted_name, path);
    LibraryHandle library = platform::library_calls().load(path.c_str());
    EXPECT_EQ(library, nullptr) << name;
    if (library != nullptr) platform::library_calls().unload(library);
  }
  EXPECT_FALSE(path_exists(mark_));
}

}  // namespace
}  // namespace zbx::test
