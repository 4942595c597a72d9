// A host that ends its session while clients are joined: the host is a
// process of its own (tests/net/session/programs/session_host_probe.cpp); this
// process joins it as a program and with hand-made clients, all on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/session/session_test_support.h"
#include "tests/net/session/session_wire_client.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::eventually;
using test::WireClient;
using Session = test::Session;

constexpr int kMessages = 300;  // every tenth a broadcast
constexpr int kWireClients = 2;

// The host probe on a thread: the test goes on while it runs.
class HostProcess {
 public:
  HostProcess(int port, int players, const std::string& release_file, bool closed, bool shutdown)
      : release_(release_file) {
    thread_ = std::thread([this, port, players, closed, shutdown] {
      std::vector<std::string> args{std::to_string(port),       std::to_string(players),
                                    std::to_string(kMessages),  release_,
                                    closed ? "closed" : "open", shutdown ? "shutdown" : "end"};
      result_ = test::run_program("session_host_probe", args);
      exited_ = true;
    });
  }
  ~HostProcess() { release(); }
  bool exited() const { return exited_.load(); }
  // Let the probe end and wait for it: its result.
  const test::ProgramResult& release() {
    if (thread_.joinable()) {
      test::write_file(release_, "go");
      thread_.join();
    }
    return result_;
  }

 private:
  std::string release_;
  test::ProgramResult result_;
  std::atomic<bool> exited_{false};
  std::thread thread_;
};

struct HostEndCase {
  bool closed;    // the host takes no more registrations by then
  bool shutdown;  // the runtime's own end (the players' leaves first) instead of session_end
};

// The host sends its last messages and ends at once.
class HostEnd : public Session, public ::testing::WithParamInterface<HostEndCase> {};

TEST_P(HostEnd, AHostEndedWhileClientsAreJoinedLeavesThemIdleWithEveryMessageItSent) {
  const std::string dir = test::make_temp_dir("session_host_end");
  const int port = test::unused_port();
  HostProcess host(port, 1 + kWireClients, dir + "/release", GetParam().closed, GetParam().shutdown);
  ASSERT_TRUE(
      eventually([&] { return host.exited() || session_join(RtString("127.0.0.1"), port) == 1; }, 20000));
  ASSERT_FALSE(host.exited()) << host.release().out;
  const int me = player_create(RtString("client"));
  ASSERT_NE(me, 0);
  std::vector<std::unique_ptr<WireClient>> remotes;
  for (int i = 0; i < kWireClients; ++i) {
    remotes.emplace_back(new WireClient(port));
    ASSERT_NE(remotes.back()->join("remote " + std::to_string(i)), 0);
  }

  // Nothing is read here until the end is seen: what came before stays queued.
  EXPECT_TRUE(eventually([] { return session_running() == 0; }, 30000));
  EXPECT_FALSE(host.exited());  // the session's end, not the process's
  int host_player = 0;
  for (int k = 0; k < kMessages; ++k) {
    RtString text;
    ASSERT_EQ(test::text(message_receive(text, me)), std::to_string(k)) << "message " << k;
    if (k == 0) host_player = last_sender();
    EXPECT_EQ(last_sender(), host_player);
  }
  EXPECT_EQ(test::received(me), "");  // nothing more, nothing twice
  EXPECT_NE(host_player, 0);
  for (auto& remote : remotes) {
    SessionMessage m;
    for (int k = 0; k < kMessages; ++k) {
      ASSERT_TRUE(remote->next_data(m, 5000)) << "message " << k;
      EXPECT_EQ(std::string(m.payload, m.length), std::to_string(k));
      EXPECT_EQ(m.from, host_player);
    }
    EXPECT_FALSE(remote->next_data(m, 5000));  // nothing more: the host's close comes next
    EXPECT_TRUE(remote->link().sees_close());
  }

  const test::ProgramResult& result = host.release();
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  const int sent = kMessages / 10 + (kMessages - kMessages / 10) * (1 + kWireClients);
  EXPECT_EQ(test::without_cr(result.out), "ended " + std::to_string(sent) + " running 0\n") << result.err;
  test::remove_tree(dir);
}

INSTANTIATE_TEST_SUITE_P(Session, HostEnd,
                         ::testing::Values(HostEndCase{false, false}, HostEndCase{true, false},
                                           HostEndCase{false, true}, HostEndCase{true, true}),
                         [](const ::testing::TestParamInfo<HostEndCase>& info) {
                           return std::string(info.param.closed ? "NotAccepting" : "Accepting") +
                                  (info.param.shutdown ? "AtTheRuntimesEnd" : "");
                         });

}  // namespace
}  // namespace zbx
