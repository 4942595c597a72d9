// WebSocketClient: a browser's side of a session connection, written out in
// the test: the upgrade request, masked client frames and the host's
// unmasked frames read by hand, so a test can also send what a browser never
// would (unmasked, oversized, in another player's name).
#pragma once

#include <chrono>
#include <string>

#include "runtime/net/session/session_message.h"
#include "runtime/net/session/wire_reader.h"
#include "tests/net/session/session_client_steps.h"
#include "tests/net/session/session_wire_client.h"
#include "tests/support/loopback_peer.h"

namespace zbx::test {

class WebSocketClient : public SessionClientSteps<WebSocketClient> {
 public:
  static constexpr const char* kKey = "dGhlIHNhbXBsZSBub25jZQ==";
  static constexpr const char* kAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

  explicit WebSocketClient(int port) : link_(LoopbackPeer::connect(port)) {}

  bool connected() const { return link_.valid(); }
  LoopbackPeer& link() { return link_; }

  using SessionClientSteps<WebSocketClient>::request;  // beside the upgrade request below

  static std::string request() {
    return std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n") +
           "Sec-WebSocket-Key: " + kKey +
           "\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: binary\r\n\r\n";
  }

  // Send the upgrade request and read the answer: its head, through the blank line.
  std::string upgrade() {
    if (!link_.send_all(request())) return "";
    return answer_head();
  }

  // Whether the host answered 101 with the right accept key and the binary protocol.
  bool open() {
    const std::string head = upgrade();
    return head.compare(0, 13, "HTTP/1.1 101 ") == 0 &&
           head.find(std::string("Sec-WebSocket-Accept: ") + kAccept + "\r\n") != std::string::npos &&
           head.find("Sec-WebSocket-Protocol: binary\r\n") != std::string::npos;
  }

  // The answer's head (bytes after it stay for the frames), empty when none comes.
  std::string answer_head(int timeout_ms = 2000) {
    while (pending_.find("\r\n\r\n") == std::string::npos) {
      const std::string bytes = link_.receive(4096, timeout_ms);
      if (bytes.empty()) return "";
      pending_ += bytes;
    }
    const std::size_t end = pending_.find("\r\n\r\n") + 4;
    const std::string head = pending_.substr(0, end);
    pending_.erase(0, end);
    return head;
  }

  // A client frame: masked unless told otherwise, the length in its shortest form.
  static std::string frame(int opcode, const std::string& payload, bool fin = true, bool masked = true) {
    static const unsigned char mask[4] = {0x5A, 0xC3, 0x0F, 0x99};
    std::string f(1, static_cast<char>((fin ? 0x80 : 0) | opcode));
    const int bit = masked ? 0x80 : 0;
    const std::size_t n = payload.size();
    if (n < 126) {
      f += static_cast<char>(bit | static_cast<int>(n));
    } else if (n <= 0xFFFF) {
      f += static_cast<char>(bit | 126);
      f += static_cast<char>(n >> 8);
      f += static_cast<char>(n & 0xFF);
    } else {
      f += static_cast<char>(bit | 127);
      for (int i = 7; i >= 0; --i) f += static_cast<char>((static_cast<std::uint64_t>(n) >> (8 * i)) & 0xFF);
    }
    std::string body = payload;
    if (masked) {
      f.append(reinterpret_cast<const char*>(mask), 4);
      for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(body[i] ^ mask[i & 3]);
    }
    return f + body;
  }

  bool send_raw(const std::string& bytes) { return link_.send_all(bytes); }
  // One message in one binary frame.
  bool send(const SessionMessage& message) { return send_raw(frame(0x2, WireClient::wire(message))); }

  // One frame of the host: opcode and payload; false when none comes in time
  // or the host closed the connection. Host frames must be unmasked and whole.
  bool next_frame(int& opcode, std::string& payload, int timeout_ms = 2000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (pending_.size() >= 2) {
        const unsigned char b0 = static_cast<unsigned char>(pending_[0]);
        const unsigned char b1 = static_cast<unsigned char>(pending_[1]);
        if ((b1 & 0x80) != 0) {  // the host masked a frame: a fault the test must see
          masked_from_host_ = true;
          return false;
        }
        std::size_t n = b1 & 0x7F;
        std::size_t at = 2;
        bool whole_header = true;
        if (n == 126) {
          whole_header = pending_.size() >= 4;
          if (whole_header)
            n = static_cast<unsigned char>(pending_[2]) << 8 | static_cast<unsigned char>(pending_[3]);
          at = 4;
        } else if (n == 127) {
          whole_header = pending_.size() >= 10;
          n = 0;
          for (int i = 0; whole_header && i < 8; ++i)
            n = n << 8 | static_cast<unsigned char>(pending_[2 + i]);
          at = 10;
        }
        if (whole_header && pending_.size() >= at + n) {
          opcode = b0 & 0x0F;
          payload = pending_.substr(at, n);
          pending_.erase(0, at + n);
          return true;
        }
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return false;
      const std::string bytes = link_.receive(65536, static_cast<int>(left));
      if (bytes.empty()) {
        if (link_.has_data(0)) return false;  // readable but nothing: the host closed
        continue;
      }
      pending_ += bytes;
    }
  }

  // The next session message from the binary frames; control frames are noted.
  bool next(SessionMessage& out, int timeout_ms = 2000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (reader_.take(out) == WireReader::kMessage) return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      int opcode = 0;
      std::string payload;
      if (left <= 0 || !next_frame(opcode, payload, static_cast<int>(left))) return false;
      if (opcode == 0x2) {
        reader_.append(payload.data(), static_cast<int>(payload.size()));
      } else {
        control_.push_back(static_cast<char>(opcode));
      }
    }
  }

  // Read until the host closes: the close frame's status (-1: none came
  // before the close; -2: the connection stayed open for timeout_ms).
  int close_status(int timeout_ms = 3000) {
    int opcode = 0;
    std::string payload;
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return -2;
      if (next_frame(opcode, payload, static_cast<int>(left))) {
        if (opcode == 0x8 && payload.size() >= 2) {
          status = static_cast<unsigned char>(payload[0]) << 8 | static_cast<unsigned char>(payload[1]);
        }
        continue;
      }
      if (masked_from_host_) return -3;
      if (link_.has_data(0) && link_.receive(1, 0).empty()) return status;  // closed
      if (std::chrono::steady_clock::now() >= deadline) return -2;
    }
  }

  const std::string& control_frames() const { return control_; }  // opcodes of the control frames seen
  bool masked_from_host() const { return masked_from_host_; }

 private:
  LoopbackPeer link_;
  std::string pending_;  // received, not yet a whole frame
  WireReader reader_;
  std::string control_;
  bool masked_from_host_ = false;
};

}  // namespace zbx::test
