// The console commands in a real terminal: a small console program runs in a
// tmux pane of a private tmux server; the test types keys into the pane and
// reads the screen back. Linux only (tmux drives a POSIX terminal).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace zbx::test {
namespace {

// tmux on PATH; empty when there is none.
std::string find_tmux() {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string candidate = folders.substr(start, end - start) + "/tmux";
    if (end > start && path_exists(candidate)) return candidate;
    start = end + 1;
  }
  return std::string();
}

// One tmux server of its own (its socket in a test folder) with one pane
// running a shell script; killed with everything in it at the end.
class TmuxPane {
 public:
  explicit TmuxPane(const std::string& label) : root_(make_temp_dir(label)), tmux_(find_tmux()) {
    options_.env.emplace_back("TMUX", "");
    options_.env.emplace_back("TMPDIR", root_);
  }
  ~TmuxPane() {
    if (started_) tmux({"kill-server"});
    remove_tree(root_);
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  const std::string& root() const { return root_; }
  bool have_tmux() const { return !tmux_.empty(); }

  // Start the pane running script (a /bin/sh script text) in a 100 x 30 window.
  bool start(const std::string& script) {
    write_file(root_ + "/pane.sh", script);
    ProgramResult result = tmux({"-f", "/dev/null", "new-session", "-d", "-s", "probe", "-x", "100", "-y",
                                 "30", "sh " + root_ + "/pane.sh"});
    started_ = result.exit_code == 0;
    return started_;
  }

  ProgramResult tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-S", root_ + "/socket"});
    return run_program(tmux_, args, options_);
  }

  std::string screen(bool with_escapes = false) const {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "probe"};
    if (with_escapes) args.push_back("-e");
    return tmux(args).out;
  }

  void keys(const std::string& key) const { tmux({"send-keys", "-t", "probe", key}); }

  // Wait (up to 10 s) until the screen shows text; false when it never does.
  bool wait_for(const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string pane_size() const {
    std::string size = tmux({"display-message", "-p", "-t", "probe", "#{pane_width}x#{pane_height}"}).out;
    while (!size.empty() && (size.back() == '\n' || size.back() == '\r')) size.pop_back();
    return size;
  }

 private:
  std::string root_;
  std::string tmux_;
  ProgramOptions options_;
  bool started_ = false;
};

// The pane's script: the terminal's settings before and after the program,
// and its exit status; then it stays so the screen can be read.
std::string pane_script(const TmuxPane& pane, const std::string& mode) {
  const std::string& root = pane.root();
  return "trap : INT\n"  // the shell lives on when Ctrl+C reaches the whole group
         "stty -g > '" +
         root +
         "/before'\n"
         "'" +
         bin_dir() + "/console_probe' " + mode +
         "\n"
         "echo \"[status $?]\"\n"
         "stty -g > '" +
         root +
         "/after'\n"
         "sleep 60\n";
}

class ConsoleTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (on_windows()) GTEST_SKIP() << "the terminal test drives a POSIX terminal through tmux";
    ASSERT_FALSE(find_tmux().empty()) << "tmux is needed (scripts/test.sh installs it)";
  }
};

TEST_F(ConsoleTerminal, ClearColoursSizeKeysAndCtrlC) {
  TmuxPane pane("console-terminal");
  ASSERT_TRUE(pane.start(pane_script(pane, "terminal")));

  ASSERT_TRUE(pane.wait_for("plain")) << pane.screen();
  std::string screen = pane.screen();
  EXPECT_NE(screen.find("size " + pane.pane_size() + "\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("junk before clear"), std::string::npos) << screen;  // cleared away
  EXPECT_EQ(screen.find("clear 0\n"), 0u) << screen;                         // the first line after clearing
  // "coloured" in bright red (91) on blue (44), whatever form tmux gives the sequence.
  std::string coloured = pane.screen(true);
  std::size_t at = coloured.find("coloured");
  ASSERT_NE(at, std::string::npos) << coloured;
  std::string before = coloured.substr(coloured.rfind('\n', at) + 1, at - coloured.rfind('\n', at) - 1);
  EXPECT_NE(before.find("91"), std::string::npos) << before;
  EXPECT_NE(before.find("44"), std::string::npos) << before;

  ASSERT_TRUE(pane.wait_for("read_key ready")) << pane.screen();
  pane.keys("a");
  ASSERT_TRUE(pane.wait_for("read_key 97\n")) << pane.screen();
  // The terminal's own sequences and codes arrive as the Windows console's codes.
  const struct {
    const char* key;
    const char* codes;
  } keys[] = {
      {"Up", "224 72"},  // ESC [ A or ESC O A
      {"Enter", "13"},
      {"BSpace", "8"},  // the terminal sends 127
      {"F5", "63"},     // 0, then 63: read_key gives the empty text for the 0
  };
  for (const auto& key : keys) {
    ASSERT_TRUE(pane.wait_for("read_key ready")) << pane.screen();
    pane.keys(key.key);
    ASSERT_TRUE(pane.wait_for(std::string("read_key ") + key.codes + "\n")) << key.key << "\n"
                                                                            << pane.screen();
  }
  ASSERT_TRUE(pane.wait_for("wait_key ready")) << pane.screen();
  pane.keys("z");
  ASSERT_TRUE(pane.wait_for("wait_key 122\n")) << pane.screen();
  EXPECT_EQ(pane.screen().find("az"), std::string::npos) << "typed keys are not echoed";

  // Ctrl+C while the program polls read_key: it ends through end_program.
  ASSERT_TRUE(pane.wait_for("ctrl-c ready")) << pane.screen();
  pane.keys("C-c");
  ASSERT_TRUE(pane.wait_for("[status 0]")) << pane.screen();
  screen = pane.screen();
  EXPECT_NE(screen.find("quit hook\nexit\n[status 0]"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("no ctrl-c"), std::string::npos) << screen;
  EXPECT_EQ(read_file(pane.root() + "/after"), read_file(pane.root() + "/before"));
  EXPECT_FALSE(read_file(pane.root() + "/before").empty());
}

TEST_F(ConsoleTerminal, CtrlCInWaitKeyEndsAndRestoresTheTerminal) {
  TmuxPane pane("console-wait");
  ASSERT_TRUE(pane.start(pane_script(pane, "wait")));
  ASSERT_TRUE(pane.wait_for("wait_key ready")) << pane.screen();
  pane.keys("C-c");
  ASSERT_TRUE(pane.wait_for("[status 0]")) << pane.screen();
  std::string screen = pane.screen();
  EXPECT_NE(screen.find("quit hook\nexit\n[status 0]"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("wait_key 3"), std::string::npos) << screen;
  EXPECT_EQ(read_file(pane.root() + "/after"), read_file(pane.root() + "/before"));
}

}  // namespace
}  // namespace zbx::test
