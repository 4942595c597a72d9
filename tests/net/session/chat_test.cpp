// The chat example as four processes on 127.0.0.1: a host and three joiners.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/session/session_test_support.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ChatExample, AHostAndThreeJoinersChatOnTheLoopback) {
  const std::string root = test::make_temp_dir("chat");
  const int port = test::unused_port();
  const std::string port_text = std::to_string(port);
  test::ProgramResult host;
  std::vector<test::ProgramResult> joiners(3);

  test::ProgramOptions host_options = test::sandbox_options(root + "/host");
  // All four in, a greeting, the three greetings and j1's private line, all gone.
  host_options.input = "/wait 4\nhello from host\n/expect 4\n/wait 1\n";
  std::thread host_run([&] { host = test::run_program("chat", {"host", port_text, "host"}, host_options); });

  // The joiners start once the host listens (a probe connection carries no player).
  ASSERT_TRUE(test::eventually([&] { return test::LoopbackPeer::connect(port).valid(); }, 30000));
  std::vector<std::thread> runs;
  for (int i = 0; i < 3; ++i) {
    runs.emplace_back([&, i] {
      const std::string name = "j" + std::to_string(i + 1);
      test::ProgramOptions options = test::sandbox_options(root + "/" + name);
      options.input =
          "/wait 4\nhi from " + name + "\n" + (i == 0 ? "/to 101 private from j1\n" : "") + "/expect 3\n";
      joiners[i] = test::run_program("chat", {"join", "127.0.0.1", port_text, name}, options);
    });
  }
  for (std::thread& run : runs) run.join();
  host_run.join();

  const std::string host_out = test::without_cr(host.out);
  EXPECT_EQ(host.exit_code, 0);
  EXPECT_TRUE(contains(host_out, "* you are host (101)\n")) << host_out;
  for (const char* line : {"j1: hi from j1\n", "j2: hi from j2\n", "j3: hi from j3\n",
                           "j1: private from j1\n", "* j1 left\n", "* j2 left\n", "* j3 left\n"}) {
    EXPECT_TRUE(contains(host_out, line)) << line << " missing from:\n" << host_out;
  }
  for (const char* name : {"j1", "j3"}) {  // with the id each got
    EXPECT_TRUE(
        std::regex_search(host_out, std::regex(std::string("\\* ") + name + " \\(1[0-9][0-9]\\) joined\n")))
        << name << " joined missing from:\n"
        << host_out;
  }
  EXPECT_FALSE(contains(host_out, "host: hello from host")) << host_out;  // never back to its sender
  for (int i = 0; i < 3; ++i) {
    const std::string out = test::without_cr(joiners[i].out);
    const std::string me = "j" + std::to_string(i + 1);
    EXPECT_EQ(joiners[i].exit_code, 0);
    EXPECT_TRUE(contains(out, "host: hello from host\n")) << out;
    for (int j = 1; j <= 3; ++j) {
      const std::string line = "j" + std::to_string(j) + ": hi from j" + std::to_string(j) + "\n";
      EXPECT_EQ(contains(out, line), j != i + 1) << line << " in:\n" << out;
    }
    EXPECT_FALSE(contains(out, "private")) << out;  // that went to the host alone
    EXPECT_TRUE(contains(out, "exit\n")) << out;
  }
  test::remove_tree(root);
}

}  // namespace
}  // namespace zbx
