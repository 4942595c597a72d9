// pyrolan builds that meet: a page named where the release keeps it, a
// second build of a project that is being built, and builds of two projects
// at once, which share the temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/compile_script.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "tests/app/pyrolan_sandbox.h"

namespace fs = std::filesystem;

namespace zbx::test {
namespace {

std::string project_key(const std::string& project_folder, const std::string& name = "Game") {
  app::Project project;
  project.app_folder = (project_folder + "/" + name + ".app").c_str();
  return app::project_folder_key(project);
}

const std::vector<std::string> build_args = {"-O2", "-o", "output.html", "main.cpp"};

// -o naming the release's own page, however spelled: the driver writes the
// page in its place, and the distribution leaves it there (it copied the
// page onto itself and then deleted its source, which was the release's page).
TEST(PyrolanBuilds, APageWrittenInItsReleasePlaceStaysThere) {
  Sandbox sandbox;
  const std::string project = sandbox.project;
  const std::string release = project + "/distribute/HTML5";
  fs::create_directories(release);
  const std::string spellings[] = {native(release + "/Game.html"),
                                   native(project + "/distribute/./HTML5/Game.html"),
                                   native("../distribute/HTML5/Game.html")};  // from the .app folder
  for (const std::string& page : spellings) {
    fs::remove(release + "/Game.html");
    ProgramResult result = sandbox.run({"-O2", "-o", page, "main.cpp"});
    EXPECT_EQ(result.exit_code, 0) << page << "\n" << result.out;
    EXPECT_NE(result.out.find("distribute HTML5 to: " + release + "\n"), std::string::npos) << result.out;
    EXPECT_TRUE(fs::is_regular_file(release + "/Game.html")) << page;
    EXPECT_TRUE(fs::is_regular_file(release + "/Game.js")) << page;
    for (const char* leftover : {"/Game.html.new", "/Game.html.old", "/Game.js.new", "/Game.js.old"})
      EXPECT_FALSE(path_exists(release + leftover)) << leftover;
  }
}

// While another pyrolan holds the project's build, a second one says so,
// names the project and ends with status 1, before it writes anything.
TEST(PyrolanBuilds, ASecondBuildOfAProjectBeingBuiltIsRefused) {
  Sandbox sandbox;
  const std::string project = sandbox.project;
  const std::string folder = sandbox.temp + "/zembrix/" + project_key(project);
  ASSERT_TRUE(make_private_directory((sandbox.temp + "/zembrix").c_str()));
  ASSERT_TRUE(make_private_directory(folder.c_str()));
  RtFile held;  // what a running build holds
  ASSERT_TRUE(held.open_append_own((folder + "/build.lock").c_str()));
  fs::create_directories(project + "/distribute/HTML5");
  write_file(project + "/distribute/HTML5/Game.html", "the release");
  ProgramResult refused = sandbox.run(build_args);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "The project Game (" + project +
                             "/Game.app) is being built by another pyrolan now. Nothing compiled.\n"
                             "exit\n");
  EXPECT_EQ(read_file(project + "/distribute/HTML5/Game.html"), "the release");
  EXPECT_FALSE(path_exists(folder + (on_windows() ? "/compile_html5.bat" : "/compile_html5.sh")));
  held.close();
  ProgramResult built = sandbox.run(build_args);  // once the other build is over
  EXPECT_EQ(built.exit_code, 0) << built.out;
  EXPECT_TRUE(path_exists(folder + (on_windows() ? "/compile_html5.bat" : "/compile_html5.sh")));
}

// Builds that overlap for real (POSIX: the stand-in driver waits for a
// file): a build of another project goes on beside the first one, each with
// a script of its own; a second build of the first project is refused.
TEST(PyrolanBuilds, BuildsAtOnceKeepApart) {
  if (on_windows()) GTEST_SKIP() << "the waiting stand-in driver is a shell script";
  Sandbox sandbox;
  sandbox.set("PATH", "/usr/bin:/bin");  // the waiting driver's shell tools
  const std::string go = sandbox.root + "/go";
  // Like the sandbox's driver, but the first project's build waits for go
  // and each build leaves its project's name in its page.
  write_file(sandbox.root + "/sdk/em++",
             "#!/bin/sh\n"
             "case \"$PWD\" in */projects/*) touch '" +
                 sandbox.root + "/waiting'; i=0; while [ ! -e '" + go +
                 "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done;; esac\n"
                 "while [ $# -gt 1 ]; do\n"
                 "  if [ \"$1\" = -o ]; then echo \"$PWD\" >\"$2\"; : >\"${2%html}js\"; fi\n"
                 "  shift\n"
                 "done\n");
  make_executable(sandbox.sdk + "/em++");
  const std::string first = sandbox.project;
  const std::string second = sandbox.root + "/other/Game";
  fs::create_directories(second + "/Game.app/Media");
  ProgramResult first_result;
  ProgramOptions first_options;  // the thread's own copy: the sandbox's settings change below
  first_options.env = sandbox.env;
  const std::string tool = sandbox.tool_folder + "/pyrolan";
  std::thread first_build([&] { first_result = run_program(tool, build_args, first_options); });
  for (int n = 0; n < 400 && !path_exists(sandbox.root + "/waiting"); ++n)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(path_exists(sandbox.root + "/waiting"));

  ProgramResult again = sandbox.run(build_args);
  sandbox.set("PROJECT_PATH", second);
  ProgramResult other = sandbox.run(build_args);
  write_file(go, "");
  first_build.join();

  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(
      again.out.find("The project Game (" + first + "/Game.app) is being built by another pyrolan now."),
      std::string::npos)
      << again.out;
  EXPECT_EQ(other.exit_code, 0) << other.out;
  EXPECT_EQ(first_result.exit_code, 0) << first_result.out;
  EXPECT_EQ(read_file(first + "/distribute/HTML5/Game.html"), first + "/Game.app\n");
  EXPECT_EQ(read_file(second + "/distribute/HTML5/Game.html"), second + "/Game.app\n");
  const std::string first_script = sandbox.temp + "/zembrix/" + project_key(first) + "/compile_html5.sh";
  const std::string second_script = sandbox.temp + "/zembrix/" + project_key(second) + "/compile_html5.sh";
  EXPECT_NE(first_script, second_script);
  EXPECT_NE(read_file(first_script).find("em++ -O2 -o Game.html"), std::string::npos);
  EXPECT_NE(read_file(second_script).find("em++ -O2 -o Game.html"), std::string::npos);
}

}  // namespace
}  // namespace zbx::test
