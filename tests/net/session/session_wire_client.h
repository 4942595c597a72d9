// WireClient: a program-less session client for the tests, speaking the
// message format by hand over a loopback connection, so a test can send
// exactly the bytes it wants (split, oversized, in another player's name).
#pragma once

#include <chrono>
#include <string>

#include "runtime/net/session/session_message.h"
#include "runtime/net/session/wire_reader.h"
#include "tests/net/session/session_client_steps.h"
#include "tests/support/loopback_peer.h"

namespace zbx::test {

class WireClient : public SessionClientSteps<WireClient> {
 public:
  explicit WireClient(int port) : link_(LoopbackPeer::connect(port)) {}

  bool connected() const { return link_.valid(); }
  LoopbackPeer& link() { return link_; }

  // The bytes of a message on the stream.
  static std::string wire(const SessionMessage& message) {
    unsigned char bytes[kMessageWireLimit];
    const int n = encode_message(message, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
  }

  bool send(const SessionMessage& message) { return link_.send_all(wire(message)); }
  bool send_raw(const std::string& bytes) { return link_.send_all(bytes); }

  // The next whole message within timeout_ms: true, or false when none
  // comes in time or the host closed the link.
  bool next(SessionMessage& out, int timeout_ms = 2000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (reader_.take(out) == WireReader::kMessage) return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return false;
      std::string bytes = link_.receive(WireReader::kCapacity / 2, static_cast<int>(left));
      if (bytes.empty()) {
        if (link_.has_data(0)) return false;  // readable but nothing: the host closed
        continue;
      }
      reader_.append(bytes.data(), static_cast<int>(bytes.size()));
    }
  }

  void close() { link_.close(); }

 private:
  LoopbackPeer link_;
  WireReader reader_;
};

}  // namespace zbx::test
