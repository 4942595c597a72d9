// WireClient: a program-less session client for the tests, speaking the
// message format by hand over a loopback connection, so a test can send
// exactly the bytes it wants (split, oversized, in another player's name).
#pragma once

#include <chrono>
#include <cstring>
#include <string>

#include "runtime/net/session_message.h"
#include "runtime/net/wire_reader.h"
#include "tests/support/loopback_peer.h"

namespace zbx::test {

class WireClient {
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

  // A join for name (is_query as given); the id the welcome brings, 0 when none comes.
  int join(const std::string& name, int is_query = 0, int timeout_ms = 3000) {
    unsigned char payload[kJoinPayloadSize] = {};
    std::memset(payload, 0xFF, 4);  // connection -1
    payload[4] = 0xFE;              // id 65534
    payload[5] = 0xFF;
    payload[6] = static_cast<unsigned char>(is_query);
    std::strncpy(reinterpret_cast<char*>(payload) + 8, name.c_str(), kPlayerNameSize - 1);
    SessionMessage join = bare_message(kMessageJoin, kHostId, kHostId);
    set_payload(join, payload, kJoinPayloadSize);
    if (!send(join)) return 0;
    SessionMessage welcome;
    while (next(welcome, timeout_ms)) {
      if (welcome.type == kMessageWelcome) return welcome.to;
    }
    return 0;
  }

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

  // The next data message, skipping anything else.
  bool next_data(SessionMessage& out, int timeout_ms = 2000) {
    while (next(out, timeout_ms)) {
      if (out.type == kMessageData) return true;
    }
    return false;
  }

  // A request from player from, answered by the host: true and the reply in out.
  bool request(std::uint8_t type, std::uint16_t from, int argument, SessionMessage& out) {
    SessionMessage message = bare_message(type, kHostId, from);
    if (argument >= 0) set_payload_u16(message, static_cast<std::uint16_t>(argument));
    if (!send(message)) return false;
    while (next(out)) {
      if (out.type == type) return true;
    }
    return false;
  }

  void close() { link_.close(); }

 private:
  LoopbackPeer link_;
  WireReader reader_;
};

}  // namespace zbx::test
