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

// Connect the layer to server's loopback listener (within 2 s) and accept the
// far end: slot and peer. Fails the test when either does not come.
inline void connect_pair(LoopbackPeer& server, int& slot, LoopbackPeer& peer) {
  slot = tcp_connect(server.address(), 2000);
  ASSERT_GE(slot, 0) << last_socket_error();
  peer = server.accept();
  ASSERT_TRUE(peer.valid());
}

// The layer with one TCP connection over the loopback once Link() ran: slot_
// is the layer's end, peer_ the far end.
class TcpPairLayer : public SocketLayer {
 protected:
  void Link() {
    server_ = LoopbackPeer::listen();
    ASSERT_TRUE(server_.valid());
    ASSERT_NO_FATAL_FAILURE(connect_pair(server_, slot_, peer_));
  }
  LoopbackPeer server_;
  LoopbackPeer peer_;
  int slot_ = -1;
};

// The layer's error code raised through the runtime's error state.
inline int runtime_error_code() { return error_code(); }

}  // namespace zbx::test
