// pyrolan as a process: a fixture SDK folder whose em++ is a stand-in that
// records what it saw and writes the files named after "-o".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/platform/system_paths.h"
#include "runtime/program/platform_info.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx::test {
namespace {


std::string native(std::string path) {
  if (on_windows()) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
  }
  return path;
}

std::string exe_name(const std::string& name) { return name + (on_windows() ? ".exe" : ""); }

std::string parent_of(const std::string& folder) { return folder.substr(0, folder.find_last_of('/')); }

// What the recording em++ saw, one "key=value" per line, in order.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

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

void make_executable(const std::string& path) {
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                  fs::perm_options::add);
}

// Write an SDK folder: the environment script and an em++ that hands over to
// the recording stand-in (or does nothing at all).
void write_sdk(const std::string& sdk, bool do_nothing = false) {
  fs::create_directories(sdk);
  std::string stand_in = native(bin_dir() + "/" + exe_name("fake_emxx"));
  if (on_windows()) {
    write_file(sdk + "/emsdk_env.bat", "@set FAKE_EMSDK_ENV=sourced\r\n");
    write_file(sdk + "/em++.bat", do_nothing ? std::string("@exit /b 0\r\n")
                                             : "@\"" + stand_in + "\" %*\r\n");
  } else {
    write_file(sdk + "/emsdk_env.sh", "FAKE_EMSDK_ENV=sourced; export FAKE_EMSDK_ENV\n");
    write_file(sdk + "/em++", do_nothing ? std::string("#!/bin/sh\nexit 0\n")
                                         : "#!/bin/sh\nexec '" + stand_in + "' \"$@\"\n");
    make_executable(sdk + "/em++");
  }
}

// One run's world: a home, a temporary folder, an SDK and a project "Game".
struct Sandbox {
  std::string root;
  std::string sdk;
  std::string data;      // the user's data folder (APPDATA base)
  std::string temp;
  std::string project;   // PROJECT_PATH
  std::string app;       // the project's Game.app folder
  std::string record;    // what em++ saw
  std::string config;    // the per-user configuration file pyrolan keeps
  std::string tool_folder;  // this sandbox's own copy of pyrolan and its template
  bool config_existed = false;  // Windows: a file found there before, put back afterwards
  std::string saved_config;
  std::vector<std::pair<std::string, std::string>> env;

  explicit Sandbox(const std::string& project_parent = "projects") {
    root = make_temp_dir("html5-build");
    sdk = root + "/sdk";
    data = root + "/data";
    temp = root + "/temp";
    project = root + "/" + project_parent + "/Game";
    app = project + "/Game.app";
    record = root + "/record.txt";
    for (const std::string& folder : {data, temp, app + "/Media", root + "/home", root + "/nobin"}) {
      fs::create_directories(folder);
    }
    write_file(app + "/Media/greeting.txt", "hello\n");
    write_file(app + "/main.cpp", "int main() {}\n");
    write_sdk(sdk);
    // A private copy: every first start opens the template beside the tool
    // for reading, shared with nobody, so two runs of one shared copy (another
    // test module, another program) could make each other's copy fail.
    tool_folder = root + "/bin";
    fs::create_directories(tool_folder);
    fs::copy_file(bin_dir() + "/" + exe_name("pyrolan"), tool_folder + "/" + exe_name("pyrolan"));
    fs::copy_file(bin_dir() + "/emscripten.conf", tool_folder + "/emscripten.conf");
    env = {{"HOME", root + "/home"},
           {"XDG_DATA_HOME", data},
           {"LOCALAPPDATA", native(data)},
           {"TMPDIR", temp},
           {"TEMP", native(temp)},
           {"TMP", native(temp)},
           {"EMSDK", native(sdk)},
           {"PROJECT_PATH", project},
           {"PROJECT_NAME", "Game"},
           {"PROCESSOR_ARCHITEW6432", "AMD64"},
           {"FAKE_EMXX_RECORD", native(record)},
           {"FAKE_EMXX_EXIT", ""}};
    // Only the SDK may offer an em++ (the machine's own must not be found).
    if (!on_windows()) env.push_back({"PATH", root + "/nobin"});
    config = data + "/Zembrix/zbx_emscripten.conf";
    if (on_windows()) {
      // Wine answers the local application-data folder from its prefix and
      // ignores LOCALAPPDATA, so the file lives in the (test) prefix's profile;
      // every run starts without it, and one that was there comes back after.
      RtString folder;
      RtString key("APPDATA");
      config = std::string(platform_info(folder, key).c_str()) + "/zbx_emscripten.conf";
      config_existed = path_exists(config);
      if (config_existed) saved_config = read_file(config);
      std::error_code ignored;
      fs::remove(config, ignored);
    }
  }
  ~Sandbox() {
    if (on_windows()) {
      std::error_code ignored;
      fs::remove(config, ignored);
      if (config_existed) write_file(config, saved_config);
    }
    remove_tree(root);
  }

  void set(const std::string& name, const std::string& value) {
    for (auto& entry : env) {
      if (entry.first == name) {
        entry.second = value;
        return;
      }
    }
    env.push_back({name, value});
  }

  // Standard output and error as texts: Windows writes each line feed of a
  // text-mode stream as CR LF, which is dropped here.
  ProgramResult run(const std::vector<std::string>& args, const std::string& tool = "") {
    ProgramOptions options;
    options.env = env;
    ProgramResult result = run_program(tool.empty() ? tool_folder + "/" + exe_name("pyrolan") : tool, args, options);
    result.out = without_cr(result.out);
    result.err = without_cr(result.err);
    return result;
  }

  std::string config_file() const { return config; }
  std::string script() const {
    return temp + "/zembrix/compile_html5." + (on_windows() ? "bat" : "sh");
  }
  std::string dist() const { return project + "/distribute/HTML5"; }
  std::vector<std::string> record_lines() const { return lines_of(read_file(record)); }
};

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
  std::string banner = "-----------------------------------------\n"
                       "%EMSDK% is set, or SDK is not installed or can't be found at:\n" +
                       missing + "\n" +
                       "Get and install the (prebuilt) SDK from: "
                       "https://emscripten.org/docs/getting_started/downloads.html"
                       "-----------------------------------------\n\n";
  EXPECT_EQ(result.out.substr(0, first_start_texts().size() + banner.size()), first_start_texts() + banner);
  // The build went on and failed in the script: em++ is nowhere.
  EXPECT_NE(result.out.find("Compilation failed with exit code "), std::string::npos) << result.out;
  EXPECT_EQ(read_file(box.script()).find(missing), on_windows() ? 21u : 17u);
  EXPECT_FALSE(path_exists(box.dist()));
  EXPECT_EQ(result.exit_code, 0);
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
  EXPECT_EQ(result.out, first_start_texts() + "Can't find dir: " + box.app + "/Media\n" +
                            "distribute HTML5 to: " + box.dist() + "\nexit\n");
  EXPECT_EQ(lines_of(read_file(box.script())).at(4), driver_call() + "-O2 -o Game.html main.cpp ");
  EXPECT_EQ(recorded(box.record_lines(), "arg"),
            (std::vector<std::string>{"-O2", "-o", "Game.html", "main.cpp"}));
}

TEST(PyrolanBuild, ArgumentsReachTheDriverUnchanged) {
  Sandbox box("Tom & Jerry 100%");  // the project folder itself holds metacharacters
  std::vector<std::string> args = {"-O2",         "-DTITLE=Tom & Jerry", "-DRATE=100%", "-DA=a|b<c>d^e(f)",
                                   "-Dq=it's",    "-DV=$HOME",           "-IC:\\my dir\\", "-o",
                                   "output.html", "main.cpp"};
  ProgramResult result = box.run(args);
  EXPECT_EQ(recorded(box.record_lines(), "arg"),
            (std::vector<std::string>{"-O2", "-DTITLE=Tom & Jerry", "-DRATE=100%", "-DA=a|b<c>d^e(f)",
                                      "-Dq=it's", "-DV=$HOME", "-IC:\\my dir\\", "-o", "Game.html", "main.cpp",
                                      "--preload-file", "Media"}))
      << read_file(box.script());
  EXPECT_EQ(recorded_one(box.record_lines(), "cwd"), box.app);
  EXPECT_TRUE(path_exists(box.dist() + "/Game.html")) << result.out;
}

TEST(PyrolanBuild, ScriptLineQuotesForTheInterpreter) {
  Sandbox box;
  box.run({"-DT=Tom & Jerry", "-DP=5%", "-Dq=it's", "plain-._/=:,+@%", "-o", "output.html", "main.cpp"});
  std::string expected = on_windows()
                             ? "\"-DT=Tom & Jerry\" -DP=5%%%% -Dq=it's plain-._/=:,+@%%%% "
                             : "'-DT=Tom & Jerry' -DP=5% '-Dq=it'\\''s' plain-._/=:,+@% ";
  EXPECT_EQ(lines_of(read_file(box.script())).at(4),
            driver_call() + expected + "-o Game.html main.cpp --preload-file \"Media\"");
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
  EXPECT_EQ(lines_of(read_file(box.script())).at(4).find(driver_call() + "\"" ), std::string::npos);
}

TEST(PyrolanBuild, FailedCompileDistributesNothing) {
  Sandbox box;
  box.set("FAKE_EMXX_EXIT", "1");
  fs::create_directories(box.dist());
  write_file(box.app + "/Game.html", "<html>an old page</html>");  // a previous build's output
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, first_start_texts() + "Compilation failed with exit code 1, nothing distributed\nexit\n");
  EXPECT_FALSE(path_exists(box.dist() + "/Game.html"));
  EXPECT_FALSE(path_exists(box.app + "/output.html"));
  EXPECT_TRUE(path_exists(box.app + "/Game.html"));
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

// Without "-o" both names are empty: there is no page to copy or delete and
// no dummy page, and the other two copies take the files "data" and "js" of
// the driver's folder.
TEST(PyrolanBuild, WithoutDashOOnlyDataAndJsAreLookedFor) {
  Sandbox box;
  write_file(box.app + "/data", "bare data");
  write_file(box.app + "/js", "bare script");
  ProgramResult result = box.run({"-O2", "main.cpp"});
  EXPECT_EQ(result.out, first_start_texts() + "distribute HTML5 to: " + box.dist() + "\nexit\n");
  EXPECT_EQ(lines_of(read_file(box.script())).at(4), driver_call() + "-O2 main.cpp --preload-file \"Media\"");
  EXPECT_EQ(read_file(box.dist() + "/Game.data"), "bare data");
  EXPECT_EQ(read_file(box.dist() + "/Game.js"), "bare script");
  EXPECT_FALSE(path_exists(box.dist() + "/Game.html"));
  EXPECT_FALSE(path_exists(box.dist() + "/Game.wasm"));
  EXPECT_TRUE(path_exists(box.app + "/data"));  // copied, not moved
  EXPECT_TRUE(path_exists(box.app + "/main.cpp"));
}

// The page is moved by a copy and a delete; when the copy fails the page
// must stay where the driver wrote it.
TEST(PyrolanBuild, PageThatCannotBeCopiedStaysWithTheDriver) {
  Sandbox box;
  fs::create_directories(box.dist() + "/Game.html/in the way");  // a folder that cannot be replaced
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.out, first_start_texts() + "distribute HTML5 to: " + box.dist() + "\nerror: 3\nexit\n");
  EXPECT_EQ(read_file(box.app + "/Game.html"), "<html>the page</html>");
  EXPECT_EQ(read_file(box.dist() + "/Game.js"), "// the script");  // the rest is still distributed
}

TEST(PyrolanBuild, LastDashOWins) {
  Sandbox box;
  box.run({"-o", "first.html", "-o", "output.html", "main.cpp"});
  EXPECT_EQ(lines_of(read_file(box.script())).at(4),
            driver_call() + "-o first.html -o Game.html main.cpp --preload-file \"Media\"");
  EXPECT_TRUE(path_exists(box.dist() + "/Game.html"));
}

TEST(PyrolanBuild, ScriptThatCannotBeWrittenEndsTheRun) {
  Sandbox box;
  write_file(box.temp + "/zembrix", "a file where the folder should be");
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, first_start_texts() + "error: 3\nerror: 3\nexit\n");
  EXPECT_FALSE(path_exists(box.record));  // nothing compiled
  EXPECT_FALSE(path_exists(box.dist()));
}

// Without PROJECT_PATH a successful build distributes to the drive root, so
// only the failing compile is run here: it shows the media argument and the
// working folder without touching the root.
TEST(PyrolanBuild, WithoutProjectPathTheDriverRunsInTheToolFolder) {
  Sandbox box;
  box.set("PROJECT_PATH", "");
  box.set("FAKE_EMXX_EXIT", "1");
  ProgramResult result = box.run(standard_args);
  EXPECT_EQ(result.out, first_start_texts() + "Compilation failed with exit code 1, nothing distributed\nexit\n");
  EXPECT_EQ(lines_of(read_file(box.script())).at(4), driver_call() + "-O2 -o Game.html main.cpp ");
  EXPECT_EQ(recorded_one(box.record_lines(), "cwd"), box.tool_folder);
}

// The full run without PROJECT_PATH distributes to the root of the file
// system. On Linux it runs in a private mount namespace whose root is an
// overlay: every write to "/" lands in the sandbox. Skipped where the system
// gives no such namespace (and on Windows, whose drives cannot be mapped to a
// temporary folder under Wine).
TEST(PyrolanBuild, WithoutProjectPathTheRootReceivesTheDistribution) {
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
      "mount -t overlay overlay -o lowerdir=/,upperdir=" + overlay + "/up,workdir=" + overlay + "/work " + m +
      " 2>/dev/null || exit 77\n"
      "mount --bind /proc " + m + "/proc\n"
      "mount --rbind /dev " + m + "/dev\n"
      "mkdir -p " + m + box.root + " " + m + bin_dir() + "\n"
      "mount --bind " + box.root + " " + m + box.root + "\n"
      "mount --bind " + bin_dir() + " " + m + bin_dir() + "\n"
      "exec chroot " + m + " /usr/bin/env -i" + env_args + " " + tool +
      "/pyrolan -O2 -o output.html main.cpp\n";
  write_file(box.root + "/in_namespace.sh", script);
  ProgramResult result = run_program("/usr/bin/unshare", {"-m", "/bin/sh", box.root + "/in_namespace.sh"});
  if (result.exit_code == 77 || result.exit_code == -1 ||
      result.err.find("unshare") != std::string::npos) {
    GTEST_SKIP() << "no private mount namespace here: " << result.err;
  }
  EXPECT_EQ(result.out, first_start_texts() + "distribute HTML5 to: /distribute/HTML5\nexit\n") << result.err;
  std::string root_dist = overlay + "/up/distribute/HTML5";
  EXPECT_EQ(read_file(root_dist + "/Game.html"), "<html>the page</html>");
  EXPECT_EQ(read_file(root_dist + "/Game.js"), "// the script");
  EXPECT_EQ(read_file(root_dist + "/Game.data"), "the data");
  EXPECT_EQ(read_file(root_dist + "/Game.wasm"), "the code");
  // The driver ran in the tool folder, where the dummy page stays.
  EXPECT_EQ(recorded_one(box.record_lines(), "cwd"), tool);
  EXPECT_TRUE(path_exists(tool + "/output.html"));
  EXPECT_FALSE(path_exists(tool + "/Game.html"));
  EXPECT_FALSE(path_exists("/distribute/HTML5/Game.html") &&
               read_file("/distribute/HTML5/Game.html") == "<html>the page</html>");
}

TEST(PyrolanBuild, EmptyProjectNameStillBuilds) {
  Sandbox box;
  box.set("PROJECT_NAME", "");
  fs::create_directories(box.project + "/.app/Media");
  box.run(standard_args);
  EXPECT_EQ(lines_of(read_file(box.script())).at(4),
            driver_call() + "-O2 -o .html main.cpp --preload-file \"Media\"");
  EXPECT_TRUE(path_exists(box.dist() + "/.html"));
}

}  // namespace
}  // namespace zbx::test
