// The INI file's write-back when the process ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/files/native_path.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

class IniProcess : public ::testing::Test {
 protected:
  void SetUp() override { temp_ = test::make_temp_dir("ini_process"); }
  void TearDown() override { test::remove_tree(temp_); }

  std::string path(const std::string& name) const { return temp_ + "/" + name; }

  // Each call starts ini_probe as a process of its own, because the write-back comes with the end
  // of a process. CR is taken out of the captured output alone; the tests compare files byte for
  // byte, line ends included.
  test::ProgramResult run(const std::vector<std::string>& args) {
    test::ProgramOptions options = test::sandbox_options(temp_);
    options.cwd = temp_;
    test::ProgramResult result = test::run_program("ini_probe", args, options);
    result.out = test::without_cr(result.out);
    return result;
  }

  std::string temp_;
};

TEST_F(IniProcess, ChangesAreWrittenWhenTheRuntimeEnds) {
  test::write_file(path("game.ini"), "[Player]\nname = Ann\n");
  test::ProgramResult result = run({"put", path("game.ini"), "player", "score", "1200"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "put\nexit\n");
  // The save lays the whole file out anew: the blanks around = go, LF becomes CR LF, and the new
  // key follows the old one. The section is matched as "player" but keeps its spelling.
  EXPECT_EQ(test::read_file(path("game.ini")), "[Player]\r\nname=Ann\r\nscore=1200\r\n");
  EXPECT_FALSE(test::path_exists(path("game.ini.zbx-new")));
}

TEST_F(IniProcess, ChangesAreWrittenWhenMainReturns) {
  test::ProgramResult result = run({"put-return", path("new.ini"), "s", "k", "v"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(test::read_file(path("new.ini")), "[s]\r\nk=v\r\n");
}

TEST_F(IniProcess, WrittenFileReadsBackInTheNextRun) {
  // Without a good first run there is nothing to read back, so a failure stops the test here. The
  // second run spells section and key in another case.
  ASSERT_EQ(run({"put", path("a.ini"), "Video", "width", "1024"}).exit_code, 0);
  test::ProgramResult result = run({"get", path("a.ini"), "VIDEO", "Width"});
  EXPECT_EQ(result.out, "1024\nexit\n");
}

// Nothing changed, nothing written: the file keeps its own layout.
TEST_F(IniProcess, UnchangedFileIsNotRewritten) {
  // Blanks around = and bare LF do not survive a save, so a needless rewrite would show.
  test::write_file(path("same.ini"), "; mine\n[s]\nk = v\n");
  test::ProgramResult result = run({"get", path("same.ini"), "s", "k"});
  EXPECT_EQ(result.out, "v\nexit\n");
  EXPECT_EQ(test::read_file(path("same.ini")), "; mine\n[s]\nk = v\n");
}

TEST_F(IniProcess, UnwritableFileIsLeftAsItWasWithoutAMessage) {
  test::write_file(path("keep.ini"), "[s]\nk=old\n");
  // A folder of the temporary file's name that cannot be removed blocks the save.
  ASSERT_TRUE(make_directory(path("keep.ini.zbx-new").c_str()));
  test::write_file(path("keep.ini.zbx-new/blocker"), "x");
  test::ProgramResult result = run({"put", path("keep.ini"), "s", "k", "new"});
  EXPECT_EQ(result.exit_code, 0);
  // Output and exit code equal those of a successful save; only the old value on disk shows the
  // failure.
  EXPECT_EQ(result.out, "put\nexit\n");
  EXPECT_EQ(test::read_file(path("keep.ini")), "[s]\nk=old\n");
}

}  // namespace
}  // namespace zbx
