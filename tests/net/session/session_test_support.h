// The fixture of the session tests: the process's session object made idle
// for each test, ended and the socket layer stopped to zero afterwards.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "runtime/net/session/net_session.h"
#include "runtime/net/session/session_commands.h"
#include "runtime/net/socket/socket_layer.h"
#include "tests/support/loopback_peer.h"

namespace zbx::test {

// A port nothing listens on right now (the system's pick, released again).
inline int unused_port() {
  LoopbackPeer probe = LoopbackPeer::listen();
  return probe.port();
}

// Poll condition every 10 ms for at most timeout_ms: whether it came true.
inline bool eventually(const std::function<bool()>& condition, int timeout_ms = 3000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// The runtime text as a std::string.
inline std::string text(const RtString& value) { return std::string(value.c_str(), value.length()); }

inline std::string received(int id) {
  RtString out;
  return text(message_receive(out, id));
}

// The next message local player id receives, waiting up to timeout_ms; empty when none comes.
inline std::string next_received(int id, int timeout_ms = 3000) {
  std::string message;
  eventually([&] { return !(message = received(id)).empty(); }, timeout_ms);
  return message;
}

inline std::string name_of(int id) {
  RtString out;
  return text(player_name(out, id));
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ip_version(4);
    session_create();
  }
  void TearDown() override {
    session_end();
    while (socket_start_count() > 0) socket_stop();
  }
  // Host on a free port: the port.
  int host() {
    const int port = unused_port();
    EXPECT_EQ(session_host(port), 1);
    return port;
  }
};

}  // namespace zbx::test
