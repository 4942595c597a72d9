// Named pipes, devices and links where the runtime expects a file (POSIX):
// writing to one never destroys it, no open ever blocks, and the runtime's
// own files never follow a link. Windows has no such nodes in its folders.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "runtime/core/error_state.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/text/rt_string.h"
#include "tests/program/entry_sandbox.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx {
namespace {

bool is_root() {
  test::ProgramResult id = test::run_program("/usr/bin/id", {"-u"});
  return id.exit_code == 0 && id.out == "0\n";
}

class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::on_windows()) GTEST_SKIP() << "named pipes and devices in folders are POSIX nodes";
    temp_ = test::make_temp_dir("special");
  }
  void TearDown() override {
    close_file_channels();
    if (!temp_.empty()) test::remove_tree(temp_);
  }
  std::string path(const char* name) const { return temp_ + "/" + name; }
  std::string make_fifo(const char* name) const {
    std::string fifo = path(name);
    test::ProgramResult made = test::run_program("/usr/bin/mkfifo", {fifo});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    return fifo;
  }
  std::string temp_;
};

// Runs open on another thread and waits for it a while; when it blocks, the
// pipe is opened for reading to release it and the test fails.
bool opens_without_blocking(const std::function<bool()>& open, const std::string& fifo, bool* opened) {
  std::future<bool> done = std::async(std::launch::async, open);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
    *opened = done.get();
    return true;
  }
  if (std::FILE* reader = std::fopen(fifo.c_str(), "rb")) std::fclose(reader);
  *opened = done.get();
  return false;
}

TEST_F(SpecialFiles, AppendingToAPipeWithoutAReaderFailsAtOnce) {
  std::string fifo = make_fifo("pipe");
  bool opened = true;
  EXPECT_TRUE(
      opens_without_blocking([&] { return open_channel(2, RtString(fifo.c_str()), -1); }, fifo, &opened));
  EXPECT_FALSE(opened);
  EXPECT_EQ(error_code(), 3);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(SpecialFiles, WritingToAPipeKeepsThePipe) {
  std::string fifo = make_fifo("pipe");
  bool opened = false;
  EXPECT_TRUE(
      opens_without_blocking([&] { return open_channel(2, RtString(fifo.c_str()), 0); }, fifo, &opened));
  EXPECT_TRUE(opened);
  EXPECT_EQ(error_code(), 0);
  close_channel(2);
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the pipe was replaced by a regular file";
}

// As root the old delete-before-create would have removed /dev/null; a
// device node of the same kind in a test folder shows it stays and is written.
TEST_F(SpecialFiles, WritingToADeviceKeepsTheDevice) {
  if (!is_root()) GTEST_SKIP() << "making a device node needs root";
  std::string device = path("null");
  test::ProgramResult made = test::run_program("/usr/bin/mknod", {device, "c", "1", "3"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  ASSERT_TRUE(open_channel(2, RtString(device.c_str()), 0));
  channel_write_text(2, RtString("discarded"));
  close_channel(2);
  EXPECT_TRUE(fs::is_character_file(device)) << "the device was replaced by a regular file";
}

TEST_F(SpecialFiles, DeletePathLeavesPipesAndDeletesLinksNotTheirTargets) {
  std::string fifo = make_fifo("pipe");
  EXPECT_EQ(delete_path(fifo.c_str()), 0);
  EXPECT_TRUE(fs::is_fifo(fifo));
  test::write_file(path("target"), "kept");
  fs::create_symlink(path("target"), path("link"));
  EXPECT_NE(delete_path(path("link").c_str()), 0);
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(path("link"))));
  EXPECT_EQ(test::read_file(path("target")), "kept");
}

// The runtime's own opens: never through a link (also a dangling one, whose
// target would otherwise be created), never a pipe.
TEST_F(SpecialFiles, OwnFilesNeverFollowALinkNorOpenAPipe) {
  fs::create_symlink(path("elsewhere"), path("dangling"));
  test::write_file(path("target"), "theirs");
  fs::create_symlink(path("target"), path("link"));
  std::string fifo = make_fifo("pipe");
  RtFile file;
  EXPECT_FALSE(file.open_append_own(path("dangling").c_str()));
  EXPECT_FALSE(file.open_append_own(path("link").c_str()));
  bool opened = true;
  EXPECT_TRUE(opens_without_blocking([&] { return file.open_append_own(fifo.c_str()); }, fifo, &opened));
  EXPECT_FALSE(opened);
  file.close();
  EXPECT_FALSE(file.open_write_own(path("dangling").c_str()));
  EXPECT_FALSE(fs::exists(path("elsewhere")));
  EXPECT_EQ(test::read_file(path("target")), "theirs");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(file.open_append_own(path("plain").c_str()));  // a regular file is fine
}

// --- the trace log, through a whole run -------------------------------------------

TEST_F(SpecialFiles, DanglingTraceLogLinkCreatesNothing) {
  test::EntrySandbox sandbox("trace-link");
  std::string target = sandbox.root + "/planted-target.txt";
  fs::create_symlink(target, sandbox.trace_log());
  test::ProgramResult result = sandbox.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_FALSE(fs::exists(target)) << "the log followed the link";
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(sandbox.trace_log())));
}

TEST_F(SpecialFiles, PipePlantedAsTheTraceLogDoesNotHangStartUp) {
  test::EntrySandbox sandbox("trace-pipe");
  test::ProgramResult made = test::run_program("/usr/bin/mkfifo", {sandbox.trace_log()});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  test::ProgramResult result =
      test::run_program("/usr/bin/timeout", {"20", sandbox.program()}, sandbox.options);
  EXPECT_EQ(result.exit_code, 0) << "124 means it hung: " << result.err;
  EXPECT_NE(result.out.find("exit\n"), std::string::npos) << result.out;
  EXPECT_TRUE(fs::is_fifo(sandbox.trace_log()));
}

}  // namespace
}  // namespace zbx
