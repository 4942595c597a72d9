// File-mode lookups of two processes of one user, which share the temporary
// folder: each unpacks into a folder of its own, so neither ever reads,
// overwrites or deletes the other's files (two copies of one game).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "runtime/files/media_archive.h"
#include "runtime/files/process_temp_folder.h"
#include "tests/files/archive_builder.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx {
namespace {

// Every name in folder, one per line.
std::string listing(const std::string& folder) {
  std::string names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names += entry.path().filename().string() + "\n";
  return names;
}

TEST(ArchiveTempFiles, TwoProcessesLookingUpTheSameEntryNeverMeet) {
  const std::string root = test::make_temp_dir("archive-two");
  const test::ProgramOptions options = test::sandbox_options(root);
  std::string level;
  for (int i = 0; i < 60000; ++i) level += static_cast<char>('a' + (i * 7 + i / 13) % 26);
  test::write_file(root + "/game.exe", test::build_archive("MZ", {{"level.dat", level}}));
  const std::vector<std::string> args = {"extract", test::native_path(root + "/game.exe"), "Media/level.dat",
                                         "400"};
  test::ProgramResult results[2];
  std::thread other([&] { results[1] = test::run_program("archive_reader", args, options); });
  results[0] = test::run_program("archive_reader", args, options);
  other.join();
  for (const test::ProgramResult& result : results) {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(test::without_cr(result.out), "extract: 0 lost lookups, 0 missing, 0 wrong\nexit\n");
  }
  // Both ends removed their files and their folders: only the trace logs stay.
  for (const fs::directory_entry& entry : fs::directory_iterator(root + "/temp")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.rfind("ErrorLog", 0), 0u) << listing(root + "/temp");
  }
  test::remove_tree(root);
}

// In one process: the file lies in this process's folder, under the entry's
// name; the folder goes with the runtime's end once its file is gone.
TEST(ArchiveTempFiles, TheFileLiesInThisProcessesFolder) {
  const std::string dir = test::make_temp_dir("archive-folder");
  test::write_file(dir + "/game.exe", test::build_archive("MZ", {{"sprite.png", "png bytes"}}));
  ArchiveSlot slot;
  set_archive_file(slot, (dir + "/game.exe").c_str());
  char out[kArchiveNameSize];
  ASSERT_TRUE(archive_lookup(&slot, "gfx/Sprite.png", out, false));
  const std::string folder = process_temp_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(std::string(out).rfind(folder + "sbx", 0), 0u) << out;
  EXPECT_EQ(std::string(out).substr(std::strlen(out) - 10), "sprite.png");
  EXPECT_EQ(test::read_file(out), "png bytes");
  EXPECT_EQ(process_temp_folder(), folder);  // made once
  set_archive_file(slot, "");                // deletes the file, as before
  EXPECT_FALSE(test::path_exists(out));
  remove_process_temp_folder();
  EXPECT_FALSE(test::path_exists(folder));
  test::remove_tree(dir);
}

}  // namespace
}  // namespace zbx
