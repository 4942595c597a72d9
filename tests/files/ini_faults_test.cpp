// The INI save when the system fails part-way: the old file survives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/files/ini_file.h"
#include "runtime/files/write_beside_and_replace.h"
#include "runtime/platform/file_calls.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using platform::FileCalls;
using platform::NativeHandle;
using test::ScopedCall;

bool full_disk(NativeHandle, const void*, std::uint32_t) { return false; }
// Lets the new contents be written beside the old file, but not moved over it.
bool refused_rename(const char*, const char*) { return false; }

// Each test starts with k=old on disk and k=new waiting in memory. The disk file ends its lines
// with LF and a save writes CR LF, so the bytes also show whether a save happened.
class IniFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = test::make_temp_dir("ini_faults");
    test::write_file(path("keep.ini"), "[s]\nk=old\n");
    ini_open(RtString(path("keep.ini").c_str()));
    ini_put("s", "k", "new");
  }
  void TearDown() override {
    // Cleared first, since ini_open writes a pending change before it lets go of the file.
    ini_file().changed = false;
    ini_open(RtString());
    test::remove_tree(temp_);
  }
  std::string path(const std::string& name) const { return temp_ + "/" + name; }
  std::string temp_;
};

TEST_F(IniFaults, FailedWriteKeepsTheOldFile) {
  {
    ScopedCall disk(platform::file_calls(), &FileCalls::write_bytes, &full_disk);
    ini_save();
  }
  EXPECT_EQ(test::read_file(path("keep.ini")), "[s]\nk=old\n");
  EXPECT_FALSE(test::path_exists(path("keep.ini.zbx-new")));
  // A failed save must leave the change marked, or this second save would write nothing.
  ini_save();  // the disk is back: the change is still there to write
  EXPECT_EQ(test::read_file(path("keep.ini")), "[s]\r\nk=new\r\n");
}

TEST_F(IniFaults, FailedRenameKeepsTheOldFile) {
  {
    ScopedCall rename(platform::file_calls(), &FileCalls::replace_path, &refused_rename);
    ini_save();
    // Called directly, the replacement reports the refusal as false; its temporary file must be
    // gone in this case too.
    EXPECT_FALSE(replace_file_contents(path("keep.ini").c_str(), "x", 1));
  }
  EXPECT_EQ(test::read_file(path("keep.ini")), "[s]\nk=old\n");
  EXPECT_FALSE(test::path_exists(path("keep.ini.zbx-new")));
}

}  // namespace
}  // namespace zbx
