// Copies of one program running at once, which share the temporary folder:
// each writes a trace log of its own, and none deletes or adds to another's.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace zbx::test {
namespace {

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool wait_for(const std::string& path) {
  for (int n = 0; n < 400 && !path_exists(path); ++n)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return path_exists(path);
}

TEST(TraceLogCopies, CopiesRunningAtOnceKeepALogEach) {
  const std::string root = make_temp_dir("trace-copies");
  const ProgramOptions options = sandbox_options(root);
  const std::string temp = root + "/temp/";
  write_file(temp + "ErrorLog.txt", "Start new log...\nan earlier run\nzbx is shut down\n");
  const std::string go = root + "/go";
  constexpr int copies = 3;
  std::vector<ProgramResult> results(copies);
  std::vector<std::thread> runs;
  // Each starts once the one before it is up, so the logs are claimed in order.
  for (int k = 0; k < copies; ++k) {
    const std::string ready = root + "/ready" + std::to_string(k);
    runs.emplace_back([&, k, ready] {
      results[static_cast<std::size_t>(k)] =
          run_program("trace_log_probe", {"run", native_path(ready), native_path(go)}, options);
    });
    ASSERT_TRUE(wait_for(ready)) << k;
  }
  write_file(go, "");
  for (std::thread& run : runs) run.join();
  const char* const logs[] = {"ErrorLog.txt", "ErrorLog-2.txt", "ErrorLog-3.txt"};
  for (int k = 0; k < copies; ++k) {
    EXPECT_EQ(results[static_cast<std::size_t>(k)].exit_code, 0) << results[static_cast<std::size_t>(k)].err;
    const std::string log = read_file(temp + logs[k]);
    EXPECT_EQ(log.rfind("Start new log...\n", 0), 0u) << logs[k] << "\n" << log;
    EXPECT_EQ(count_of(log, "Start new log"), 1) << logs[k] << "\n" << log;
    EXPECT_EQ(count_of(log, "run "), 1) << log;
    EXPECT_NE(log.find("run " + native_path(root + "/ready" + std::to_string(k)) + "\n"), std::string::npos)
        << logs[k] << "\n"
        << log;
    EXPECT_EQ(count_of(log, "zbx is shut down\n"), 1) << log;
    EXPECT_EQ(log.substr(log.size() - 17), "zbx is shut down\n") << log;
  }
  EXPECT_FALSE(path_exists(temp + "ErrorLog-4.txt"));
  // Once they have ended, the next run takes the first log again.
  const std::string ready = root + "/ready-last";
  ProgramResult last = run_program("trace_log_probe", {"run", native_path(ready), native_path(go)}, options);
  EXPECT_EQ(last.exit_code, 0);
  EXPECT_NE(read_file(temp + "ErrorLog.txt").find("run " + native_path(ready) + "\n"), std::string::npos);
  EXPECT_EQ(read_file(temp + "ErrorLog-2.txt").find("ready-last"), std::string::npos);
  remove_tree(root);
}

}  // namespace
}  // namespace zbx::test
