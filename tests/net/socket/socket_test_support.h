// The fixture of the socket tests: the layer started once for the test and
// stopped to zero afterwards, IPv4 mode, the error state cleared.
#pragma once

#include <gtest/gtest.h>

#include "runtime/core/error_state.h"
#include "runtime/core/runtime_state.h"
#include "runtime/net/socket/socket_layer.h"
#include "tests/support/loopback_peer.h"

namespace zbx::test {

class SocketLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ip_version(4);
    clear_error();
    ASSERT_TRUE(socket_start());
  }
  void TearDown() override {
    while (socket_start_count() > 0) socket_stop();
    set_ip_version(4);
    clear_error();
  }
};

// The layer's error code raised through the runtime's error state.
inline int runtime_error_code() { return error_code(); }

}  // namespace zbx::test
