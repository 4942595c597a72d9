// pyrolan as a process: a fixture SDK folder whose em++ is a stand-in that
// records what it saw and writes the files named after "-o".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/platform/system_paths.h"
#include "runtime/program/platform_info.h"
#include "tests/app/pyrolan_sandbox.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx::test {
namespace {

std::string parent_of(const std::string& folder) { return folder.substr(0, folder.find_last_of('/')); }

std::vector<std::string> recorded(const std::vector<std::string>& record, const std::string& key) {
  std::vector<std::string> values;
  for (const std::string& line : record) {
    if (line.compare(0, key.size() + 1, key + "=") == 0) values.push_back(line.substr(key.size() + 1));
  }
  return values;
}

std::string recorded_one(const std::vector<std::string>& record, const std::string& key) {
  std::vector<std::string> values = recorded(record, key);
  return values.empty() ? "(missing)" : values.front();
}

const std::vector<std::string> standard_args = {"-O2", "-o", "output.html", "main.cpp"};

std::string first_start_texts() {
  return "First start of Emscripten compiler!\n"
         "This will really take a long time. Go get some coffee.\n";
}

// The five lines pyrolan must write for sdk and the given last line.
std::string expected_script(const std::string& sdk, const std::string& last_line) {
  if (on_windows()) {
    return "@echo off\r\nset EMSDK=" + native(sdk) + "\r\nset PATH=%EMSDK%;%PATH%\r\n" +
           "call emsdk_env.bat >NUL\r\n" + last_line + "\r\n";
  }
  return "#!/bin/sh\nEMSDK='" + sdk + "'; export EMSDK\nPATH=\"$EMSDK:$PATH\"; export PATH\n" +
         "[ -f \"$EMSDK/emsdk_env.sh\" ] && . \"$EMSDK/emsdk_env.sh\" >/dev/null\n" + last_line + "\n";
}

std::string driver_call() { return on_windows() ? "call em++.bat " : "em++ "; }

TEST(PyrolanBuild, FirstRunWritesTheScriptRunsItAndDistributes) {
  Sandbox box;
  ProgramResult result = box.run(standard_args);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, first_start_texts() + "distribute HTML5 to: " + box.dist() + "\nexit\n");
  EXPECT_EQ(result.err, "");

  EXPECT_EQ(read_file(box.script()),
            expected_script(box.sdk, driver_call() + "-O2 -o Game.html main.cpp --preload-file \"Media\""));
  EXPECT_EQ(read_file(box.config_file()), read_file(bin_dir() + "/emscripten.conf"));

  std::vector<std::string> record = box.record_lines();
  EXPECT_EQ(recorded(record, "arg"),
            (std::vector<std::string>{"-O2", "-o", "Game.html", "main.cpp", "--preload-file", "Media"}));
  EXPECT_EQ(recorded_one(record, "EMSDK"), native(box.sdk));
  EXPECT_EQ(recorded_one(record, "EM_CONFIG"), box.config_file());
  EXPECT_EQ(recorded_one(record, "ZBX_JS_ROOT"), native(parent_of(box.tool_folder)));
  EXPECT_EQ(recorded_one(record, "FAKE_EMSDK_ENV"), "sourced");
  EXPECT_EQ(recorded_one(record, "cwd"), box.app);

  // The page moves, the other outputs are copied, the dummy stays behind.
  EXPECT_EQ(read_file(box.dist() + "/Game.html"), "<html>the page</html>");
  EXPECT_EQ(read_file(box.dist() + "/Game.js"), "// the script");
  EXPECT_EQ(read_file(box.dist() + "/Game.data"), "the data");
  EXPECT_EQ(read_file(box.dist() + "/Game.wasm"), "the code");
  EXPECT_FALSE(path_exists(box.app + "/Game.html"));
  EXPECT_TRUE(path_exists(box.app + "/Game.js"));
  EXPECT_TRUE(path_exists(box.app + "/Game.data"));
  EXPECT_TRUE(path_exists(box.app + "/Game.wasm"));
  EXPECT_EQ(read_file(box.app + "/output.html"),
            "<html><body>This is a dummy file. You want that in distribute/HTML5</body></html>");
}

TEST(PyrolanBuild, SecondRunSkipsTheFirstStartUntilTheConfigurationIsGone) {
  Sandbox box;
  ASSERT_EQ(box.run(standard_args).exit_code, 0);
  std::string second = box.run(standard_args).out;
  EXPECT_EQ(second, "distribute HTML5 to: " + box.dist() + "\nexit\n");

  write_file(box.config_file(), "# edited by the user\n");
  box.run(standard_args);
  EXPECT_EQ(read_file(box.config_file()), "# edited by the user\n");  // never overwritten

  fs::remove(box.config_file());
  EXPECT_EQ(box.run(standard_args).out.rfind(first_start_texts(), 0), 0u);
}

TEST(PyrolanBuild, MissingSdkShowsTheBannerAndTheBuildGoesOn) {
  Sandbox box;
  std::string missing = native(box.root + "/no such sdk");
  box.set("EMSDK", missing);
  ProgramResult result = box.run(standard_args);
  // Windows keeps its banner as it stands (the closing rule on the address's
  // line); posix names the variable its way and adds the usual answer there.
  std::string address =
      "Get and install the (prebuilt) SDK from: "
      "https://emscripten.org/docs/getting_started/downloads.html";
  std::string banner = "-----------------------------------------\n" +
                       std::string(on_windows() ? "%EMSDK%" : "$EMSDK") +
                       " is set, or SDK is not installed or can't be found at:\n" + missing + "\n" + address +
                       (on_windows() ? ""
                                     : "\nor install your distribution's emscripten package "
                                       "(Debian, Ubuntu: sudo apt-get install emscripten)\n") +
                       "-----------------------------------------\n\n";
  EXPECT_EQ(result.out.substr(0, first_start_texts().size() + banner.size()), first_start_texts() + banner);
  // The build went on and failed in the script: em++ is nowhere.
  EXPECT_NE(result.out.find("Compilation failed with exit code "), std::string::npos) << result.out;
  EXPECT_EQ(read_file(box.script()).find(missing), on_windows() ? 21u : 17u);
  EXPECT_FALSE(path_exists(box.dist()));
  EXPECT_NE(result.exit_code, 0);
  if (!on_windows()) {
    EXPECT_EQ(result.exit_code, 127);  // the shell's "not found"
  }
}

TEST(PyrolanBuild, UnsetEmsdkTakesThePlatformDefault) {
  Sandbox box;
  box.set("EMSDK", "");
  std::string expected;
  if (on_windows()) {
    expected = "C:\\Program Files\\Emscripten";
  } else {
    // The folder of the first em++ on PATH.
    write_sdk(box.root + "/first");
    write_sdk(box.root + "/second");
    box.set("PATH", box.root + "/nobin:" + box.root + "/first:" + box.root + "/second");
    expected = box.root + "/first";
  }
  box.run(standard_args);
  EXPECT_EQ(lines_of(read_file(box.script())).at(1),
            on_windows() ? "set EMSDK=" + expected : "EMSDK='" + expected + "'; export EMSDK");
  if (!on_windows()) {
    EXPECT_EQ(recorded_one(box.record_lines(), "EMSDK"), expected);
  }
}

// pyrolan is a 64-bit program: whatever PROCESSOR_ARCHITEW6432 says (Windows
// hides it from 64-bit processes), the machine runs 64-bit code.
TEST(PyrolanBuild, SixtyFourBitToolNeverWarnsAboutA32BitSystem) {
  Sandbox box;
  for (const char* value : {"", "x86", "AMD64"}) {
    box.set("PROCESSOR_ARCHITEW6432", value);
    ProgramResult result = box.run(standard_args);
    EXPECT_EQ(result.err, "") << value;
    EXPECT_TRUE(path_exists(box.dist() + "/Game.html"));
  }
}

TEST(PyrolanBuild, MissingMediaFolderDropsThePreloadOption) {
  Sandbox box;
  fs::remove_all(box.app + "/Media");
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, first_start_texts() + "Can't find dir: " + box.app + "/Media\n" +
                            "The project has no Media folder: the page gets no data package.\n" +
                            "distribute HTML5 to: " + box.dist() + "\nexit\n");
  EXPECT_EQ(lines_of(read_file(box.script())).at(4), driver_call() + "-O2 -o Game.html main.cpp ");
  EXPECT_EQ(recorded(box.record_lines(), "arg"),
            (std::vector<std::string>{"-O2", "-o", "Game.html", "main.cpp"}));
  EXPECT_FALSE(path_exists(box.dist() + "/Game.data"));
}

TEST(PyrolanBuild, ArgumentsReachTheDriverUnchanged) {
  Sandbox box("Tom & Jerry 100%");  // the project folder itself holds metacharacters
  std::vector<std::string> args = {
      "-O2",       "-DTITLE=Tom & Jerry", "-DRATE=100%", "-DA=a|b<c>d^e(f)", "-Dq=it's",
      "-DV=$HOME", "-IC:\\my dir\\",      "-o",          "output.html",      "main.cpp"};
  ProgramResult result = box.run(args);
  EXPECT_EQ(recorded(box.record_lines(), "arg"),
            (std::vector<std::string>{"-O2", "-DTITLE=Tom & Jerry", "-DRATE=100%", "-DA=a|b<c>d^e(f)",
                                      "-Dq=it's", "-DV=$HOME", "-IC:\\my dir\\", "-o", "Game.html",
                                      "main.cpp", "--preload-file", "Media"}))
      << read_file(box.script());
  EXPECT_EQ(recorded_one(box.record_lines(), "cwd"), box.app);
  EXPECT_TRUE(path_exists(box.dist() + "/Game.html")) << result.out;
}

TEST(PyrolanBuild, ScriptLineQuotesForTheInterpreter) {
  Sandbox box;
  box.run({"-DT=Tom & Jerry", "-DP=5%", "-Dq=it's", "plain-._/=:,+@%", "-o", "output.html", "main.cpp"});
  std::string expected = on_windows() ? "\"-DT=Tom & Jerry\" -DP=5%%%% -Dq=it's plain-._/=:,+@%%%% "
                                      : "'-DT=Tom & Jerry' -DP=5% '-Dq=it'\\''s' plain-._/=:,+@% ";
  EXPECT_EQ(lines_of(read_file(box.script())).at(4),
            driver_call() + expected + "-o Game.html main.cpp --preload-file \"Media\"");
}

// Debian's emscripten needs Debian's Node.js modules: pyrolan points NODE_PATH
// at them when it is unset and they are there, and keeps a value of the user's.
TEST(PyrolanBuild, NodePathNamesTheSystemsModulesWhenUnset) {
  const bool debian_modules = !on_windows() && fs::is_directory("/usr/share/nodejs/acorn");
  Sandbox box;
  box.env.push_back({"NODE_PATH", ""});
  box.run(standard_args);
  std::string seen = recorded_one(box.record_lines(), "NODE_PATH");
  if (debian_modules) {
    EXPECT_EQ(seen, "/usr/share/nodejs");
  } else {
    EXPECT_TRUE(seen == "" || seen == "(unset)") << seen;
  }
  Sandbox own;
  own.env.push_back({"NODE_PATH", "/home/me/node_modules"});
  own.run(standard_args);
  EXPECT_EQ(recorded_one(own.record_lines(), "NODE_PATH"), "/home/me/node_modules");
}

TEST(PyrolanBuild, TwoBlanksInARowGiveAnEmptyArgument) {
  Sandbox box;
  box.run({"-O2", "", "-o", "output.html", "main.cpp"});
  EXPECT_EQ(lines_of(read_file(box.script())).at(4),
            driver_call() + "-O2  -o Game.html main.cpp --preload-file \"Media\"");
}

TEST(PyrolanBuild, ToolUnderAnotherNameKeepsItsOwnPath) {
  Sandbox box;
  std::string tool_folder = box.root + "/tool";
  fs::create_directories(tool_folder);
  std::string tool = tool_folder + "/" + exe_name("builder");
  fs::copy_file(bin_dir() + "/" + exe_name("pyrolan"), tool);
  fs::copy_file(bin_dir() + "/emscripten.conf", tool_folder + "/emscripten.conf");
  ProgramResult result = box.run(standard_args, tool);
  std::vector<std::string> record = box.record_lines();
  std::vector<std::string> args = recorded(record, "arg");
  ASSERT_EQ(args.size(), 7u) << result.out;
  EXPECT_EQ(fs::path(args[0]).filename().string(), exe_name("builder"));
  EXPECT_EQ(recorded_one(record, "ZBX_JS_ROOT"), native(box.root));
  EXPECT_EQ(lines_of(read_file(box.script())).at(4).find(driver_call() + "\""), std::string::npos);
}

// A failed compile leaves the script's exit code, or 1 where only its low
// byte would reach the caller and read as success. (Wine's command
// interpreter ends a script whose called batch failed with 1, whatever the
// code; Windows passes the code on.)
TEST(PyrolanBuild, FailedCompileDistributesNothingAndLeavesTheDriversCode) {
  const struct {
    const char* code;
    int status;
  } cases[] = {{"1", 1}, {"3", 3}, {"127", 127}};
  for (const auto& c : cases) {
    Sandbox box;
    box.set("FAKE_EMXX_EXIT", c.code);
    ProgramResult result = box.run(standard_args);
    std::string code = c.code;
    if (on_windows()) {
      EXPECT_NE(result.exit_code, 0) << c.code;
      code = std::to_string(result.exit_code);
    } else {
      EXPECT_EQ(result.exit_code, c.status) << c.code;
    }
    EXPECT_EQ(result.out, first_start_texts() + "Compilation failed with exit code " + code +
                              ", nothing distributed\nexit\n");
    EXPECT_FALSE(path_exists(box.dist()));
    EXPECT_FALSE(path_exists(box.app + "/output.html"));
  }
}

TEST(PyrolanBuild, SuccessIsStatusZero) {
  Sandbox box;
  EXPECT_EQ(box.run(standard_args).exit_code, 0);
  EXPECT_TRUE(path_exists(box.dist() + "/Game.html"));
}

// The previous build's outputs go before the compile: a driver that ends
// with 0 but writes nothing leaves nothing to be taken for new.
TEST(PyrolanBuild, PreviousOutputsAreNeverDistributedAsNew) {
  Sandbox box;
  ASSERT_EQ(box.run(standard_args).exit_code, 0);
  write_file(box.dist() + "/Game.html", "<html>the release</html>");
  for (const char* name : {"Game.html", "Game.js", "Game.data", "Game.wasm"}) {
    write_file(box.app + "/" + name, "an old build's");
  }
  box.set("FAKE_EMXX_WRITE", "none");
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out,
            "Nothing distributed: the driver ended without error but did not write Game.html\nexit\n");
  for (const char* name : {"Game.html", "Game.js", "Game.data", "Game.wasm"}) {
    EXPECT_FALSE(path_exists(box.app + "/" + name)) << name;
  }
  EXPECT_EQ(read_file(box.dist() + "/Game.html"), "<html>the release</html>");  // the release stays
  EXPECT_EQ(read_file(box.app + "/main.cpp"), "int main() {}\n");               // sources are never touched
}

// A release holds only what this compile wrote: without Media there is no
// data package, without a wasm file no code, and the old ones go.
TEST(PyrolanBuild, StaleFilesLeaveTheRelease) {
  Sandbox box;
  ASSERT_EQ(box.run(standard_args).exit_code, 0);
  ASSERT_TRUE(path_exists(box.dist() + "/Game.data"));
  fs::remove_all(box.app + "/Media");
  write_file(box.app + "/Game.data", "an old data package");
  box.set("FAKE_EMXX_WRITE", "no-wasm");
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(read_file(box.dist() + "/Game.html"), "<html>the page</html>");
  EXPECT_EQ(read_file(box.dist() + "/Game.js"), "// the script");
  EXPECT_FALSE(path_exists(box.dist() + "/Game.data"));
  EXPECT_FALSE(path_exists(box.dist() + "/Game.wasm"));
  EXPECT_FALSE(path_exists(box.app + "/Game.data"));
}

TEST(PyrolanBuild, OutputNameWithoutOutputHtmlKeepsTheDriversPage) {
  Sandbox box;
  box.run({"-o", "page.html", "main.cpp"});
  EXPECT_EQ(read_file(box.dist() + "/Game.html"), "<html>the page</html>");
  EXPECT_EQ(read_file(box.dist() + "/Game.js"), "// the script");
  EXPECT_FALSE(path_exists(box.app + "/page.html"));
  EXPECT_FALSE(path_exists(box.app + "/output.html"));
}

// A project named "output" asks for output.html, and the driver writes its
// page under that very name: the dummy page must not replace it. (Windows
// names ignore case, so "OUTPUT" is the same file there.)
TEST(PyrolanBuild, ProjectNamedOutputDistributesTheDriversPage) {
  for (const char* name : {"output", "OUTPUT"}) {
    Sandbox box;
    box.set("PROJECT_NAME", name);
    std::string app = box.project + "/" + name + ".app";
    fs::create_directories(app + "/Media");
    ProgramResult result = box.run(standard_args);
    EXPECT_EQ(read_file(box.dist() + "/" + name + ".html"), "<html>the page</html>") << name << result.out;
    EXPECT_EQ(read_file(box.dist() + "/" + name + ".js"), "// the script") << name;
  }
}

// Without "-o" the driver's page has no name: whatever "data" and "js" files
// lie in its folder are not this compile's, and nothing is distributed.
TEST(PyrolanBuild, WithoutDashONothingIsDistributed) {
  Sandbox box;
  write_file(box.app + "/data", "bare data");
  write_file(box.app + "/js", "bare script");
  ProgramResult result = box.run({"-O2", "main.cpp"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out,
            first_start_texts() +
                "Nothing distributed: -o names no .html page (give the driver -o output.html): \nexit\n");
  EXPECT_EQ(lines_of(read_file(box.script())).at(4), driver_call() + "-O2 main.cpp --preload-file \"Media\"");
  EXPECT_FALSE(path_exists(box.dist()));
  EXPECT_EQ(read_file(box.app + "/data"), "bare data");  // not the compile's, so left alone
  EXPECT_EQ(read_file(box.app + "/js"), "bare script");
}

// The page is moved by a copy and a delete; when its copy fails the page
// stays where the driver wrote it and the release is left as it was.
TEST(PyrolanBuild, PageThatCannotBeCopiedStaysWithTheDriver) {
  Sandbox box;
  fs::create_directories(box.dist());
  write_file(box.dist() + "/Game.js", "// the previous release");
  fs::create_directories(box.dist() + "/Game.html.new/in the way");  // the copy's name is taken
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, first_start_texts() + "distribute HTML5 to: " + box.dist() + "\nerror: 3\n" +
                            "The release was not changed: Game.html could not be copied to " + box.dist() +
                            "/Game.html\nexit\n");
  EXPECT_EQ(read_file(box.app + "/Game.html"), "<html>the page</html>");
  EXPECT_EQ(read_file(box.dist() + "/Game.js"), "// the previous release");
  EXPECT_FALSE(path_exists(box.dist() + "/Game.js.new"));
}

// A copy that stops part way (here at the file size limit) leaves the
// previous release whole: the new files wait under temporary names.
TEST(PyrolanBuild, CopyThatFailsPartWayKeepsThePreviousRelease) {
  if (on_windows()) GTEST_SKIP() << "a file size limit needs a posix shell";
  Sandbox box;
  ASSERT_EQ(box.run(standard_args).exit_code, 0);
  std::string previous = read_file(box.dist() + "/Game.html");
  // pyrolan may write 512-byte blocks only; the stand-in driver lifts its own limit.
  write_file(box.sdk + "/em++",
             "#!/bin/sh\nulimit -S -f unlimited\nexec '" + bin_dir() + "/fake_emxx' \"$@\"\n");
  make_executable(box.sdk + "/em++");
  box.set("FAKE_EMXX_PAGE_BYTES", "20000");
  std::string launcher = box.root + "/limited.sh";
  write_file(launcher, "trap '' XFSZ\nulimit -S -f 1\nexec '" + box.tool_folder + "/pyrolan' \"$@\"\n");
  std::vector<std::string> args = {launcher};
  args.insert(args.end(), standard_args.begin(), standard_args.end());
  ProgramResult result = box.run(args, "/bin/sh");
  EXPECT_EQ(result.exit_code, 1) << result.out;
  EXPECT_NE(result.out.find("The release was not changed: Game.html could not be copied"), std::string::npos)
      << result.out;
  EXPECT_EQ(read_file(box.dist() + "/Game.html"), previous);
  EXPECT_EQ(read_file(box.app + "/Game.html").size(), 20000u);  // the new page stays with the driver
  EXPECT_FALSE(path_exists(box.dist() + "/Game.html.new"));
}

TEST(PyrolanBuild, LastDashOWins) {
  Sandbox box;
  box.run({"-o", "first.html", "-o", "output.html", "main.cpp"});
  EXPECT_EQ(lines_of(read_file(box.script())).at(4),
            driver_call() + "-o first.html -o Game.html main.cpp --preload-file \"Media\"");
  EXPECT_TRUE(path_exists(box.dist() + "/Game.html"));
}

TEST(PyrolanBuild, ScriptThatCannotBeWrittenIsReported) {
  Sandbox box;
  write_file(box.temp + "/zembrix", "a file where the folder should be");
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 1);
  // The script's place: the project's folder (16 hexadecimal digits) in "zembrix".
  const std::string before = first_start_texts() +
                             "error: 3\nCompilation could not be started: the compile script " +
                             native(box.temp + "/zembrix/");
  const std::string after = native("/") + (on_windows() ? "compile_html5.bat" : "compile_html5.sh") +
                            " cannot be written, nothing distributed\nexit\n";
  ASSERT_EQ(result.out.size(), before.size() + 16 + after.size()) << result.out;
  EXPECT_EQ(result.out.substr(0, before.size()), before);
  EXPECT_EQ(result.out.find_first_not_of("0123456789abcdef", before.size()), before.size() + 16);
  EXPECT_EQ(result.out.substr(before.size() + 16), after);
  EXPECT_FALSE(path_exists(box.record));  // nothing compiled
  EXPECT_FALSE(path_exists(box.dist()));
}

// A disk that fills up while the script is written (a stand-in for pyrolan
// whose file calls take the script's first bytes only): nothing, part of the
// first line, all lines but the end of the last. The same notices as a script
// that cannot be created, a failure status, nothing run, no half script.
// With room for the whole script the stand-in builds like pyrolan.
TEST(PyrolanBuild, ScriptCutShortByAFullDiskIsReportedAndNeverRun) {
  const std::string last_line = driver_call() + "-O2 -o Game.html main.cpp --preload-file \"Media\"";
  struct Case {
    const char* what;
    int room;       // bytes the disk takes
    bool from_end;  // room counts back from the whole script's size
  };
  const Case cases[] = {{"nothing fits", 0, false},
                        {"part of the first line", 5, false},
                        {"all but the end of the last line", -3, true},
                        {"the whole script", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    const std::string whole = expected_script(box.sdk, last_line);
    const int room = c.from_end ? static_cast<int>(whole.size()) + c.room : c.room;
    // Named so that its own path is dropped from the arguments, as pyrolan's is.
    const std::string tool = box.tool_folder + "/" + exe_name("full_disk_pyrolan");
    fs::copy_file(bin_dir() + "/" + exe_name("pyrolan_disk_fault"), tool);
    box.set("ZBX_TEST_SCRIPT_BYTES", std::to_string(room));
    ProgramResult result = box.run(standard_args, tool);
    if (room == static_cast<int>(whole.size())) {
      EXPECT_EQ(result.exit_code, 0) << result.out;
      EXPECT_EQ(read_file(box.script()), whole);
      EXPECT_TRUE(path_exists(box.dist() + "/Game.html"));
      continue;
    }
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, first_start_texts() +
                              "error: 3\nCompilation could not be started: the compile script " +
                              native(box.script()) + " cannot be written, nothing distributed\nexit\n");
    EXPECT_FALSE(path_exists(box.record));  // nothing compiled
    EXPECT_FALSE(path_exists(box.dist()));
    EXPECT_FALSE(path_exists(box.script()));  // no half script left to run later
  }
}

// Everything the tool could write: the script, the configuration, a
// distribution in the project, the tool's or the current folder.
void expect_nothing_written(const Sandbox& box, const std::string& tool_folder, const std::string& cwd) {
  EXPECT_FALSE(path_exists(box.script()));
  EXPECT_FALSE(path_exists(box.config_file()));
  EXPECT_FALSE(path_exists(box.record));
  EXPECT_FALSE(path_exists(box.project + "/distribute"));
  for (const std::string& folder : {tool_folder, cwd}) {
    EXPECT_FALSE(path_exists(folder + "/distribute")) << folder;
    EXPECT_FALSE(path_exists(folder + "/.app")) << folder;
    EXPECT_FALSE(path_exists(folder + "/output.html")) << folder;
  }
}

std::string missing_variable_text(const std::string& name) {
  std::string example = on_windows() ? "C:\\games\\Dragon" : "/home/you/games/Dragon";
  std::string set = on_windows() ? "set " : "export ";
  if (name == "PROJECT_PATH") {
    return "PROJECT_PATH is not set: set it to the project folder, the one that holds <PROJECT_NAME>.app. "
           "For example:\n  " +
           set + "PROJECT_PATH=" + example + "\n";
  }
  return "PROJECT_NAME is not set: set it to the project's name; its sources are in "
         "<PROJECT_PATH>/<PROJECT_NAME>.app. For example:\n  " +
         set + "PROJECT_NAME=Dragon\n";
}

const char* const nothing_compiled = "Nothing compiled (pyrolan --help shows how a project is laid out).\n";

// Without PROJECT_PATH or PROJECT_NAME the build would land at the root of
// the file system or look for "<path>/.app": pyrolan says what is missing
// and touches nothing.
TEST(PyrolanRefusal, MissingProjectVariablesWriteNothing) {
  const struct {
    const char* unset[2];
    const char* first;
    const char* second;
  } cases[] = {{{"PROJECT_PATH", nullptr}, "PROJECT_PATH", nullptr},
               {{"PROJECT_NAME", nullptr}, "PROJECT_NAME", nullptr},
               {{"PROJECT_PATH", "PROJECT_NAME"}, "PROJECT_PATH", "PROJECT_NAME"}};
  for (const auto& c : cases) {
    Sandbox box;
    for (const char* name : c.unset) {
      if (name != nullptr) box.set(name, "");
    }
    fs::create_directories(box.project + "/.app/Media");
    std::string cwd = box.root + "/started here";
    fs::create_directories(cwd);
    ProgramOptions options;
    options.env = box.env;
    options.cwd = cwd;
    ProgramResult result = run_program(box.tool_folder + "/" + exe_name("pyrolan"), standard_args, options);
    std::string expected = missing_variable_text(c.first);
    if (c.second != nullptr) expected += missing_variable_text(c.second);
    EXPECT_EQ(without_cr(result.out), expected + nothing_compiled + "exit\n") << c.first;
    EXPECT_EQ(result.exit_code, 1);
    expect_nothing_written(box, box.tool_folder, cwd);
  }
}

TEST(PyrolanRefusal, MissingAppFolderCompilesNothing) {
  Sandbox box;
  box.set("PROJECT_NAME", "Other");
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "error: 3\nThe project's folder " + box.project +
                            "/Other.app does not exist: it holds the sources and the Media folder "
                            "(<PROJECT_PATH>/<PROJECT_NAME>.app). Nothing compiled.\nexit\n");
  expect_nothing_written(box, box.tool_folder, box.tool_folder);
}

// A relative PROJECT_PATH counts from where pyrolan was started, not from
// the tool's folder that start-up moves into.
TEST(PyrolanBuild, RelativeProjectPathCountsFromTheStartFolder) {
  Sandbox box;
  box.set("PROJECT_PATH", on_windows() ? "projects\\Game" : "projects/Game");
  ProgramOptions options;
  options.env = box.env;
  options.cwd = box.root;
  ProgramResult result = run_program(box.tool_folder + "/" + exe_name("pyrolan"), standard_args, options);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(without_cr(result.out), first_start_texts() + "distribute HTML5 to: " + box.dist() + "\nexit\n");
  EXPECT_EQ(recorded_one(box.record_lines(), "cwd"), box.app);
  EXPECT_EQ(read_file(box.dist() + "/Game.html"), "<html>the page</html>");
}

// The refusal without PROJECT_PATH in a private mount namespace whose root
// is an overlay: had anything been written to "/", it would be in the
// overlay's upper layer. Skipped where the system gives no such namespace
// (and on Windows, whose drives cannot be mapped to a temporary folder under Wine).
TEST(PyrolanRefusal, WithoutProjectPathNothingReachesTheRoot) {
  if (on_windows()) GTEST_SKIP() << "needs a drive root that is a temporary folder";
  Sandbox box;
  box.set("PROJECT_PATH", "");
  std::string tool = box.root + "/tool";
  fs::create_directories(tool);
  fs::copy_file(bin_dir() + "/pyrolan", tool + "/pyrolan");
  fs::copy_file(bin_dir() + "/emscripten.conf", tool + "/emscripten.conf");
  std::string overlay = box.root + "/overlay";
  for (const char* part : {"/up", "/work", "/merged"}) fs::create_directories(overlay + part);

  std::string env_args;
  for (const auto& entry : box.env) {
    if (!entry.second.empty()) env_args += " '" + entry.first + "=" + entry.second + "'";
  }
  std::string m = overlay + "/merged";
  std::string script =
      "set -e\n"
      "mount -t overlay overlay -o lowerdir=/,upperdir=" +
      overlay + "/up,workdir=" + overlay + "/work " + m +
      " 2>/dev/null || exit 77\n"
      "mount --bind /proc " +
      m +
      "/proc\n"
      "mount --rbind /dev " +
      m +
      "/dev\n"
      "mkdir -p " +
      m + box.root + " " + m + bin_dir() +
      "\n"
      "mount --bind " +
      box.root + " " + m + box.root +
      "\n"
      "mount --bind " +
      bin_dir() + " " + m + bin_dir() +
      "\n"
      "cd " +
      m +
      "\n"
      "exec chroot " +
      m + " /bin/sh -c 'cd / && exec /usr/bin/env -i" + env_args + " " + tool +
      "/pyrolan -O2 -o output.html main.cpp'\n";
  write_file(box.root + "/in_namespace.sh", script);
  ProgramResult result = run_program("/usr/bin/unshare", {"-m", "/bin/sh", box.root + "/in_namespace.sh"});
  if (result.exit_code == 77 || result.exit_code == -1 || result.err.find("unshare") != std::string::npos) {
    GTEST_SKIP() << "no private mount namespace here: " << result.err;
  }
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_EQ(result.out, missing_variable_text("PROJECT_PATH") + nothing_compiled + "exit\n") << result.err;
  EXPECT_FALSE(path_exists(overlay + "/up/distribute"));
  EXPECT_FALSE(path_exists(overlay + "/up/.app"));
  EXPECT_FALSE(path_exists(tool + "/output.html"));
  EXPECT_FALSE(path_exists(box.record));
}

// --- about itself -------------------------------------------------------------------

std::string usage_start() {
  return "pyrolan builds the HTML5 version of a Zembrix project with Emscripten's em++.\n";
}

// Nothing to build: the usage text, and no first start, script or compile.
void expect_no_build(const Sandbox& box) {
  EXPECT_FALSE(path_exists(box.config_file()));
  EXPECT_FALSE(path_exists(box.script()));
  EXPECT_FALSE(path_exists(box.record));
  EXPECT_FALSE(path_exists(box.project + "/distribute"));
}

TEST(PyrolanUsage, HelpAloneShowsTheUsageText) {
  for (const char* flag : {"--help", "-h"}) {
    Sandbox box;
    ProgramResult result = box.run({flag});
    EXPECT_EQ(result.exit_code, 0) << flag;
    EXPECT_EQ(result.out.rfind(usage_start(), 0), 0u) << result.out;
    for (const char* part :
         {"PROJECT_PATH", "PROJECT_NAME", "EMSDK", "<PROJECT_PATH>/<PROJECT_NAME>.app/Media/",
          "-sASYNCIFY -sASYNCIFY_STACK_SIZE=65536", "zembrix_page.html", "-o output.html main.cpp",
          "libzbx.a", "build_html5", "<PROJECT_PATH>/distribute/HTML5"}) {
      EXPECT_NE(result.out.find(part), std::string::npos) << part;
    }
    // No build, so no build's closing line.
    EXPECT_EQ(result.out.find("exit\n"), std::string::npos) << result.out;
    expect_no_build(box);
  }
}

// Called without arguments, as a newcomer does first: the usage text, and a
// status that tells a script nothing was built.
TEST(PyrolanUsage, NoArgumentsShowTheUsageTextAndFail) {
  Sandbox box;
  ProgramResult result = box.run({});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out.rfind(usage_start(), 0), 0u) << result.out;
  expect_no_build(box);
}

// One option alone, as "-V" for the version: a mistyped request, not a build;
// among other arguments the same option goes to the driver.
TEST(PyrolanUsage, AnOptionAloneShowsTheUsageTextAndFails) {
  for (const char* option : {"-V", "-v", "--versions", "-O2"}) {
    Sandbox box;
    ProgramResult result = box.run({option});
    EXPECT_EQ(result.exit_code, 2) << option;
    EXPECT_EQ(result.out.rfind(usage_start(), 0), 0u) << result.out;
    expect_no_build(box);
  }
  Sandbox box;
  box.run({"-V", "-o", "output.html", "main.cpp"});
  EXPECT_EQ(recorded(box.record_lines(), "arg"),
            (std::vector<std::string>{"-V", "-o", "Game.html", "main.cpp", "--preload-file", "Media"}));
}

TEST(PyrolanUsage, VersionAlonePrintsTheVersion) {
  Sandbox box;
  ProgramResult result = box.run({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  const std::string start = "pyrolan 0.1.0\nweb runtime compiled with Emscripten ";
  ASSERT_EQ(result.out.rfind(start, 0), 0u) << result.out;
  std::string version = result.out.substr(start.size());
  EXPECT_EQ(version.find_first_not_of("0123456789.\n"), std::string::npos) << version;
  EXPECT_EQ(version.find('\n'), version.size() - 1) << version;  // one line, and no "exit" after it
  EXPECT_GT(version.size(), 1u);
  expect_no_build(box);
}

// Anything besides a lone flag is the driver's business, the flags too.
TEST(PyrolanUsage, FlagsAmongOtherArgumentsGoToTheDriver) {
  Sandbox box;
  ProgramResult result = box.run({"--help", "-o", "output.html", "main.cpp"});
  EXPECT_EQ(recorded(box.record_lines(), "arg"),
            (std::vector<std::string>{"--help", "-o", "Game.html", "main.cpp", "--preload-file", "Media"}));
  EXPECT_EQ(result.out.find(usage_start()), std::string::npos);
  Sandbox other;
  other.run({"--version", "x"});
  EXPECT_EQ(recorded(other.record_lines(), "arg"),
            (std::vector<std::string>{"--version", "x", "--preload-file", "Media"}));
}

// --- limits -------------------------------------------------------------------------

// The command line is split only up to 8001 characters; a longer one would
// lose its end silently, so it is refused whole.
TEST(PyrolanLimits, CommandLineLongerThanTheSplitLimitIsRefused) {
  Sandbox box;
  std::string tool = box.tool_folder + "/" + exe_name("pyrolan");
  std::size_t taken = tool.size() + 2 + 1 + std::string("-o output.html main.cpp ").size();  // quotes, blanks
  std::vector<std::string> fits = {"-o", "output.html", "main.cpp",
                                   "-D" + std::string(8001 - taken - 2, 'x')};
  ProgramResult accepted = box.run(fits);
  EXPECT_EQ(accepted.exit_code, 0) << accepted.out.substr(0, 300);
  EXPECT_EQ(recorded(box.record_lines(), "arg").at(3).size(), 8001 - taken);

  Sandbox refused_box;
  std::vector<std::string> too_long = fits;
  too_long.back() += "y";
  ProgramResult refused = refused_box.run(too_long);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out,
            "The command line has 8002 characters, more than the 8001 pyrolan passes on "
            "(em++ reads more arguments from a response file: @file). Nothing compiled.\nexit\n");
  expect_no_build(refused_box);
}

// The runtime's paths hold 1023 characters: a longer project path would make
// an existing Media folder look missing. The longest path a build makes is a
// distributed page under its temporary name.
TEST(PyrolanLimits, ProjectPathLongerThanTheRuntimesPathsIsRefused) {
  Sandbox box;
  std::string suffix = "/distribute/HTML5/Game.html.old";
  std::string deep = box.root + "/deep";
  auto room = [&] { return 1023 - deep.size() - suffix.size(); };
  while (room() > 201) deep += "/" + std::string(100, 'd');
  deep += "/" + std::string(room() - 1, 'd');  // the longest path now has exactly 1023 characters
  ASSERT_EQ(deep.size() + suffix.size(), 1023u);
  std::string too_long = deep + "x";
  box.set("PROJECT_PATH", native(too_long));
  if (!on_windows()) fs::create_directories(too_long + "/Game.app/Media");  // it is there
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 1);
  std::string longest = too_long + suffix;
  EXPECT_EQ(result.out, "The project's paths are too long: " + longest + " would have " +
                            std::to_string(longest.size()) +
                            " characters, and a path may have at most 1023. Nothing compiled.\nexit\n");
  expect_no_build(box);

  if (on_windows()) return;  // Wine's own paths stop far earlier
  // Right at the limit the build goes through, Media and all.
  Sandbox at_limit;
  fs::create_directories(deep + "/Game.app/Media");
  write_file(deep + "/Game.app/Media/a.txt", "a");
  at_limit.set("PROJECT_PATH", deep);
  ProgramResult built = at_limit.run(standard_args);
  EXPECT_EQ(built.exit_code, 0) << built.out;
  EXPECT_EQ(read_file(deep + "/distribute/HTML5/Game.data"), "the data");
  fs::remove_all(box.root + "/deep");
}

// A parent that ignores SIGCHLD passes that on, and the system then drops
// every child's exit status: a failed compile must still count as failed.
TEST(PyrolanBuild, FailedCompileCountsWhenTheParentIgnoresChildSignals) {
  if (on_windows()) GTEST_SKIP() << "child signals are posix";
  Sandbox box;
  box.set("FAKE_EMXX_EXIT", "1");
  std::string launcher = box.root + "/ignoring.sh";
  write_file(launcher, "trap '' CHLD\nexec '" + box.tool_folder + "/pyrolan' \"$@\"\n");
  std::vector<std::string> args = {launcher};
  args.insert(args.end(), standard_args.begin(), standard_args.end());
  ProgramResult result = box.run(args, "/bin/sh");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out,
            first_start_texts() + "Compilation failed with exit code 1, nothing distributed\nexit\n");
  EXPECT_FALSE(path_exists(box.dist()));
}

}  // namespace
}  // namespace zbx::test
