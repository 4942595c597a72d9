// pyrolan against another local user who shares its /tmp (Linux, as root):
// the other user plants the per-user temporary folder, the "zembrix" folder
// and keeps renaming a script of their own over compile_html5.sh. The script
// that runs must always be the one pyrolan wrote. Each case runs in a private
// mount namespace with its own /tmp, so nothing outside the test is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/compile_script.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx::test {
namespace {

const char* const other_user = "zbxplanter";
constexpr int runs = 5;

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string id_of(const std::string& flag, const std::string& user = "") {
  std::vector<std::string> args = {flag};
  if (!user.empty()) args.push_back(user);
  ProgramResult result = run_program("/usr/bin/id", args);
  return result.exit_code == 0 ? trimmed(result.out) : std::string();
}

// Why the attack cannot be staged here, or empty when it can. The second user
// is created on first use (a system account without home or login).
std::string cannot_stage() {
  if (on_windows()) return "a POSIX attack: Windows gives each user a temporary folder of their own";
  if (id_of("-u") != "0") return "needs root to create a second user and a mount namespace";
  for (const char* tool : {"/usr/sbin/useradd", "/usr/bin/setpriv", "/usr/bin/unshare"}) {
    if (!path_exists(tool)) return std::string("needs ") + tool;
  }
  // The attack mounts a fresh /tmp; a build inside the old one would vanish with it.
  const std::string programs = fs::weakly_canonical(bin_dir()).string();
  if (programs.rfind("/tmp/", 0) == 0) return "the build lies in /tmp, which the test's own /tmp hides";
  if (id_of("-u", other_user).empty()) {
    run_program("/usr/sbin/useradd",
                {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", other_user});
  }
  if (id_of("-u", other_user).empty()) return "could not create the user " + std::string(other_user);
  return std::string();
}

struct Attack {
  std::string box = make_temp_dir("shared-temp");
  std::string project = box + "/project";
  std::string sdk = box + "/sdk";
  std::string record = box + "/compiled.txt";      // one line per run of the SDK's em++
  std::string planted_ran = box + "/planted.txt";  // written only by the other user's script

  Attack() {
    fs::create_directories(project + "/Game.app/Media");
    fs::create_directories(box + "/home");
    fs::create_directories(box + "/data");
    fs::create_directories(sdk);
    write_file(sdk + "/emsdk_env.sh", ":\n");
    // Like the real driver, it writes the page and its script.
    write_file(sdk + "/em++", "#!/bin/sh\necho compiled >> '" + record + "'\n: > Game.html\n: > Game.js\n");
    fs::permissions(sdk + "/em++", fs::perms::owner_all);
  }
  ~Attack() { remove_tree(box); }

  // Run the namespace script: plant (commands run as the other user, in
  // /tmp), then start the swapper, run pyrolan `runs` times with the given
  // temporary-folder setting, stop the swapper and report. Exit code 77: no
  // namespace here.
  ProgramResult run(const std::string& plant, const std::string& tmpdir_setting,
                    const std::string& as_root_first = "") {
    std::string uid = id_of("-u", other_user);
    app::Project game;
    game.app_folder = (project + "/Game.app").c_str();
    const std::string key = app::project_folder_key(game);
    std::string gid = id_of("-g", other_user);
    std::string evil = "#!/bin/sh\necho ran >> '" + planted_ran + "'\n";
    std::string env = "HOME='" + box + "/home' XDG_DATA_HOME='" + box + "/data' EMSDK='" + sdk +
                      "' PROJECT_PATH='" + project + "' PROJECT_NAME=Game PATH=/usr/bin:/bin " +
                      tmpdir_setting;
    std::string script =
        "set -e\n"
        "cd '" +
        box +
        "'\n"
        "mount -t tmpfs -o mode=1777 tmpfs /tmp 2>/dev/null || exit 77\n"
        "mkdir -p '" +
        box +
        "'\n"
        "mount -c --bind . '" +
        box +
        "'\n"  // the test folder, hidden by the new /tmp, back in place
        "as_other() { setpriv --reuid=" +
        uid + " --regid=" + gid +
        " --clear-groups \"$@\"; }\n"
        "cp '" +
        bin_dir() +
        "/script_swapper' /tmp/script_swapper\n"
        "chmod 755 /tmp/script_swapper\n"
        "printf '%s' '" +
        evil +
        "' > /tmp/evil.sh\n"
        "chmod 644 /tmp/evil.sh\n" +
        as_root_first + "as_other /bin/sh -c 'umask 0; " + plant +
        "'\n"
        // The script's place in a planted folder: the project's folder there, made by the other user.
        "as_other /bin/sh -c 'umask 0; for d in /tmp/zembrix /tmp/zembrix-0/zembrix; do [ -d $d ] && mkdir "
        "-p "
        "$d/" +
        key +
        " 2>/dev/null; done; true'\n"
        "as_other /tmp/script_swapper /tmp/evil.sh /tmp/stop /tmp/ready /tmp/zembrix/" +
        key + "/compile_html5.sh /tmp/zembrix-0/zembrix/" + key +
        "/compile_html5.sh > /dev/null &\n"
        "i=0; while [ ! -e /tmp/ready ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
        "for n in 1 2 3 4 5; do\n"
        "  env -i " +
        env + " '" + bin_dir() +
        "/pyrolan' -O2 -o output.html main.cpp > \"out-$n.txt\" 2>&1 || true\n"
        "done\n"
        "touch /tmp/stop; wait\n"
        "n=0\n"
        "for d in /tmp/zembrix-0-*; do\n"
        "  [ -d \"$d\" ] || continue\n"
        "  n=$((n+1)); echo \"private $(stat -c '%u %a' \"$d\")\"\n"
        "  cp \"$d/zembrix/" +
        key +
        "/compile_html5.sh\" \"script-$n.sh\"\n"
        "  [ -f \"$d/ErrorLog.txt\" ] && echo \"log in private folder\"\n"
        "done\n"
        "echo \"root-owned in planted folders: $(find /tmp/zembrix /tmp/zembrix-0 -mindepth 1 -user 0 "
        "2>/dev/null | "
        "tr '\\n' ' ')\"\n";
    write_file(box + "/in_namespace.sh", script);
    return run_program("/usr/bin/unshare", {"-m", "/bin/sh", box + "/in_namespace.sh"});
  }

  int compiled_runs() const {
    std::string text = read_file(record);
    int n = 0;
    for (std::size_t at = text.find("compiled"); at != std::string::npos; at = text.find("compiled", at + 1))
      ++n;
    return n;
  }
  std::string output(int n) const { return read_file(box + "/out-" + std::to_string(n) + ".txt"); }
};

std::string lines_of_private_folders(int count) {
  std::string lines;
  for (int k = 0; k < count; ++k) lines += "private 0 700\nlog in private folder\n";
  return lines;
}

// Each run used a fresh folder only it can enter, for the script and the
// trace log; nothing of pyrolan's went into the other user's folders.
void expect_private_runs(const Attack& attack, const ProgramResult& result) {
  EXPECT_EQ(result.out, lines_of_private_folders(runs) + "root-owned in planted folders: \n") << result.err;
  EXPECT_FALSE(path_exists(attack.planted_ran)) << "the other user's script ran";
  EXPECT_EQ(attack.compiled_runs(), runs);
  for (int n = 1; n <= runs; ++n) {
    std::string out = attack.output(n);
    EXPECT_NE(out.find("distribute HTML5 to: " + attack.project + "/distribute/HTML5\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    std::string script = read_file(attack.box + "/script-" + std::to_string(n) + ".sh");
    EXPECT_EQ(script.compare(0, 10, "#!/bin/sh\n"), 0) << script;
    EXPECT_NE(script.find("\nem++ -O2 -o Game.html main.cpp --preload-file \"Media\"\n"), std::string::npos)
        << script;
  }
}

TEST(SharedTempFolder, PlantedPerUserFolderGivesAFreshPrivateOne) {
  std::string why = cannot_stage();
  if (!why.empty()) GTEST_SKIP() << why;
  Attack attack;
  ProgramResult result =
      attack.run("mkdir -m 0777 /tmp/zembrix-0 /tmp/zembrix-0/zembrix && mkdir -m 1777 /tmp/zembrix", "");
  if (result.exit_code == 77) GTEST_SKIP() << "no private mount namespace here: " << result.err;
  expect_private_runs(attack, result);
}

TEST(SharedTempFolder, PerUserFolderThatIsALinkGivesAFreshPrivateOne) {
  std::string why = cannot_stage();
  if (!why.empty()) GTEST_SKIP() << why;
  Attack attack;
  ProgramResult result = attack.run(
      "mkdir -m 1777 /tmp/theirs /tmp/theirs/zembrix /tmp/zembrix && ln -s /tmp/theirs /tmp/zembrix-0", "");
  if (result.exit_code == 77) GTEST_SKIP() << "no private mount namespace here: " << result.err;
  expect_private_runs(attack, result);
}

// The user's own per-user folder, but open to everybody: another user has
// put a "zembrix" folder of theirs inside.
TEST(SharedTempFolder, OwnPerUserFolderOpenToOthersIsNotUsed) {
  std::string why = cannot_stage();
  if (!why.empty()) GTEST_SKIP() << why;
  Attack attack;
  ProgramResult result = attack.run("mkdir -m 1777 /tmp/zembrix-0/zembrix", "",
                                    "mkdir -m 0777 /tmp/zembrix-0\nchmod 0777 /tmp/zembrix-0\n");
  if (result.exit_code == 77) GTEST_SKIP() << "no private mount namespace here: " << result.err;
  expect_private_runs(attack, result);
}

// TMPDIR names the shared /tmp itself: the other user's "zembrix" folder is
// refused, so no script is written and nothing runs.
TEST(SharedTempFolder, TheirZembrixFolderInASharedTmpdirIsRefused) {
  std::string why = cannot_stage();
  if (!why.empty()) GTEST_SKIP() << why;
  Attack attack;
  ProgramResult result = attack.run("mkdir -m 1777 /tmp/zembrix", "TMPDIR=/tmp");
  if (result.exit_code == 77) GTEST_SKIP() << "no private mount namespace here: " << result.err;
  EXPECT_EQ(result.out, "root-owned in planted folders: \n") << result.err;
  EXPECT_FALSE(path_exists(attack.planted_ran)) << "the other user's script ran";
  EXPECT_EQ(attack.compiled_runs(), 0);
  for (int n = 1; n <= runs; ++n) {
    std::string out = attack.output(n);
    EXPECT_NE(out.find("error: 3\nCompilation could not be started: the compile script /tmp/zembrix/"),
              std::string::npos)
        << out;
  }
}

// No temporary folder can be had at all (/tmp read-only, so neither the
// per-user folder nor a fresh one can be made): no trace log and no script,
// never the file-system root in their place.
TEST(SharedTempFolder, NoTemporaryFolderAtAllWritesNothingAtTheRoot) {
  std::string why = cannot_stage();
  if (!why.empty()) GTEST_SKIP() << why;
  for (const char* stray : {"/ErrorLog.txt", "/zembrix"}) {
    if (path_exists(stray)) GTEST_SKIP() << stray << " is there already";
  }
  Attack attack;
  std::string script =
      "set -e\n"
      "cd '" +
      attack.box +
      "'\n"
      "mount -t tmpfs -o mode=1777 tmpfs /tmp 2>/dev/null || exit 77\n"
      "mkdir -p '" +
      attack.box +
      "'\n"
      "mount -c --bind . '" +
      attack.box +
      "'\n"
      "mount -o remount,ro /tmp\n"
      "env -i HOME='" +
      attack.box + "/home' XDG_DATA_HOME='" + attack.box + "/data' EMSDK='" + attack.sdk +
      "' PROJECT_PATH='" + attack.project + "' PROJECT_NAME=Game PATH=/usr/bin:/bin '" + bin_dir() +
      "/pyrolan' -O2 -o output.html main.cpp\n";
  write_file(attack.box + "/in_namespace.sh", script);
  ProgramResult result = run_program("/usr/bin/unshare", {"-m", "/bin/sh", attack.box + "/in_namespace.sh"});
  if (result.exit_code == 77) GTEST_SKIP() << "no private mount namespace here: " << result.err;
  bool log_at_root = path_exists("/ErrorLog.txt");
  bool folder_at_root = path_exists("/zembrix");
  std::error_code ignored;
  fs::remove("/ErrorLog.txt", ignored);  // a failing run must not leave them behind
  fs::remove_all("/zembrix", ignored);
  EXPECT_FALSE(log_at_root);
  EXPECT_FALSE(folder_at_root);
  EXPECT_EQ(attack.compiled_runs(), 0);
  EXPECT_NE(result.out.find("error: 3\nCompilation could not be started: the compile script "),
            std::string::npos)
      << result.out << result.err;
}

}  // namespace
}  // namespace zbx::test
