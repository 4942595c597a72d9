// pyrolan from start to exit with a do-nothing compiler driver (a shell
// script that exits 0) in a folder of its own, beside starting /bin/true in
// the same run, and beside the three shells a build starts (the part of the
// time that is the compiler's). Wall time per run; processes are started with
// posix_spawn.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Start a program with the given environment and wait for it; its exit status.
int run(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
        const std::string& folder) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string saved = fs::current_path().string();
  fs::current_path(folder);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
    waitpid(pid, &status, 0);
  fs::current_path(saved);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

struct Sandbox {
  fs::path root = fs::temp_directory_path() / ("zbx_startup_bench_" + std::to_string(getpid()));
  std::vector<std::string> env;

  Sandbox() {
    fs::create_directories(root / "sdk");
    fs::create_directories(root / "project/Game.app/Media");
    for (const char* folder : {"temp", "home/AppData/Roaming", "home/AppData/Local"})
      fs::create_directories(root / folder);
    std::ofstream(root / "sdk/emsdk_env.sh") << ":\n";
    // Writes the empty outputs pyrolan checks for before it distributes them.
    std::ofstream(root / "sdk/em++")
        << "#!/bin/sh\n"
           "while [ $# -gt 0 ]; do\n"
           "  if [ \"$1\" = -o ]; then b=${2%.html}; : >\"$2\"; : >\"$b.js\"; : >\"$b.wasm\"; "
           ": >\"$b.data\"; fi\n"
           "  shift\n"
           "done\n";
    fs::permissions(root / "sdk/em++", fs::perms::owner_all);
    const std::string r = root.string();
    env = {"PATH=/usr/bin:/bin",
           "HOME=" + r + "/home",
           "TMPDIR=" + r + "/temp",
           "TEMP=" + r + "/temp",
           "TMP=" + r + "/temp",
           "APPDATA=" + r + "/home/AppData/Roaming",
           "LOCALAPPDATA=" + r + "/home/AppData/Local",
           "EMSDK=" + r + "/sdk",
           "PROJECT_PATH=" + r + "/project",
           "PROJECT_NAME=Game",
           "PROCESSOR_ARCHITEW6432=AMD64"};
  }
  ~Sandbox() { fs::remove_all(root); }
};

std::string pyrolan_path() { return (fs::read_symlink("/proc/self/exe").parent_path() / "pyrolan").string(); }

void BM_PyrolanStartToExit(benchmark::State& state) {
  Sandbox box;
  const std::string pyrolan = pyrolan_path();
  for (auto _ : state) {
    if (run(pyrolan, {"-O2", "-o", "output.html", "main.cpp"}, box.env, box.root.string()) != 0) {
      state.SkipWithError("pyrolan did not end with exit code 0");
      break;
    }
  }
}

// The processes a build starts on its own: the shell that runs the compile
// script, the script's shell and the do-nothing driver (itself a script).
void BM_ShellsOfTheBuild(benchmark::State& state) {
  Sandbox box;
  const std::string script = (box.root / "temp/script.sh").string();
  std::ofstream(script) << "'" << (box.root / "sdk/em++").string() << "' -O2\n";
  for (auto _ : state) run("/bin/sh", {"-c", "exec /bin/sh '" + script + "'"}, box.env, box.root.string());
}

void BM_BinTrue(benchmark::State& state) {
  Sandbox box;
  for (auto _ : state) run("/bin/true", {}, box.env, box.root.string());
}

}  // namespace

BENCHMARK(BM_PyrolanStartToExit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShellsOfTheBuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BinTrue)->Unit(benchmark::kMillisecond)->UseRealTime();
