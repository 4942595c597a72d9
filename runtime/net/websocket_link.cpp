/*
 * Runs the host's side of one WebSocket connection over buffers, without touching a socket.
 * receive appends incoming bytes to buffer_, which read_request consumes until the upgrade is
 * accepted and read_frames from then on. Payload bytes collect in data_ and answers in outgoing_
 * until the caller takes them. The state only moves forward, from handshake to open to ended or
 * straight to ended, and an ended link ignores further input but still has its last answer to hand
 * out.
 */
#include "runtime/net/websocket_link.h"

#include <utility>

#include "runtime/net/websocket_frame.h"
#include "runtime/net/websocket_handshake.h"

namespace zbx {

namespace {

constexpr std::uint16_t kCloseNormal = 1000;
constexpr std::uint16_t kCloseProtocol = 1002;
constexpr std::uint16_t kCloseUnsupported = 1003;
constexpr std::uint16_t kCloseTooBig = 1009;

const char* fault_text(FrameFault fault) {
  switch (fault) {
    case FrameFault::kReservedBits: return "reserved bits set";
    case FrameFault::kUnknownOpcode: return "unknown opcode";
    case FrameFault::kUnmasked: return "unmasked client frame";
    case FrameFault::kControlTooLong: return "control frame over 125 bytes";
    case FrameFault::kControlFragmented: return "fragmented control frame";
    case FrameFault::kTooLong: return "frame over the size limit";
    case FrameFault::kNone: break;
  }
  return "bad frame";
}

}  // namespace

int WebSocketLink::room() const noexcept {
  const int held = static_cast<int>(buffer_.size());
  switch (state_) {
    case State::kHandshake: return kHandshakeLimit - held;
    // Room for one largest frame, 14 + 16384 = 16398 bytes. A full buffer therefore always holds a
    // whole frame or a faulty one, so read_frames can make progress and the link cannot stall.
    case State::kOpen: return kFrameHeaderLimit + kFramePayloadLimit - held;
    case State::kEnded: break;
  }
  return 0;
}

void WebSocketLink::receive(const void* bytes, int n) {
  if (state_ == State::kEnded || n <= 0) return;
  // Bytes beyond the room are dropped, which would break the stream, so a caller must offer no
  // more than room() reports.
  if (n > room()) n = room();
  buffer_.append(static_cast<const char*>(bytes), static_cast<std::size_t>(n));
  // Two separate tests, not an else: read_request may open the link, and frames that came along
  // with the request are then read in this same call.
  if (state_ == State::kHandshake) read_request();
  if (state_ == State::kOpen) read_frames();
}

std::string WebSocketLink::take_outgoing() { return std::exchange(outgoing_, std::string()); }

std::string WebSocketLink::take_data() { return std::exchange(data_, std::string()); }

void WebSocketLink::read_request() {
  const HandshakeRequest request = read_handshake(buffer_.data(), static_cast<int>(buffer_.size()));
  if (request.status == HandshakeStatus::kIncomplete) return;
  outgoing_ += handshake_answer(request);
  if (request.status == HandshakeStatus::kRefused) {
    state_ = State::kEnded;  // no frames before the upgrade: the HTTP answer says it all
    reason_ = "handshake refused";
    buffer_.clear();
    return;
  }
  buffer_.erase(0, static_cast<std::size_t>(request.size));  // what follows are frames already
  state_ = State::kOpen;
}

void WebSocketLink::read_frames() {
  // Counts the bytes of finished frames. The buffer is cut once after the loop, so the pointers
  // taken into it stay valid meanwhile.
  std::size_t at = 0;
  while (state_ == State::kOpen) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer_.data()) + at;
    const int have = static_cast<int>(buffer_.size() - at);
    FrameHeader header;
    const FrameRead read = read_frame_header(bytes, have, kFramePayloadLimit, header);
    if (read == FrameRead::kIncomplete) break;
    if (read == FrameRead::kViolation) {
      end(header.fault == FrameFault::kTooLong ? kCloseTooBig : kCloseProtocol, fault_text(header.fault));
      break;
    }
    const std::size_t whole = static_cast<std::size_t>(header.size) + static_cast<std::size_t>(header.length);
    // An incomplete payload stays buffered with its header, which is parsed afresh on the next
    // receive. The sum cannot overflow, as length is at most 16384 by now.
    if (static_cast<std::size_t>(have) < whole) break;
    std::string payload(reinterpret_cast<const char*>(bytes) + header.size,
                        static_cast<std::size_t>(header.length));
    unmask(reinterpret_cast<unsigned char*>(&payload[0]), payload.size(), header.mask, 0);
    at += whole;
    if (!take_frame(header.opcode, header.fin, payload)) break;
  }
  if (state_ == State::kEnded) {
    buffer_.clear();
  } else {
    buffer_.erase(0, at);
  }
}

bool WebSocketLink::take_frame(int opcode, bool fin, std::string& payload) {
  switch (opcode) {
    case kOpBinary:
      // in_message_ is true from a binary frame without FIN until the continuation that carries
      // FIN. Until then only continuations and control frames may come.
      if (in_message_) {
        end(kCloseProtocol, "new message inside a fragmented one");
        return false;
      }
      // Each fragment is handed on at once and message ends are not recorded, so data_ is a plain
      // byte stream.
      data_ += payload;
      in_message_ = !fin;
      return true;
    case kOpContinuation:
      if (!in_message_) {
        end(kCloseProtocol, "continuation without a message");
        return false;
      }
      data_ += payload;
      in_message_ = !fin;
      return true;
    case kOpText: end(kCloseUnsupported, "text frame"); return false;
    // Echoes the ping's payload and leaves in_message_ alone, so a ping between two fragments does
    // not disturb the message.
    case kOpPing: outgoing_ += server_frame(kOpPong, payload.data(), payload.size()); return true;
    case kOpPong: return true;  // an answer to nothing the host asked: ignored
    case kOpClose: {
      // A status takes two bytes: 3 and 232 make 3 * 256 + 232 = 1000. An empty payload is allowed
      // and is answered with kCloseNormal.
      if (payload.size() == 1) {
        end(kCloseProtocol, "close frame of one byte");
        return false;
      }
      // The answer echoes the client's status, as the closing handshake asks.
      const std::uint16_t status =
          payload.size() >= 2 ? static_cast<std::uint16_t>(static_cast<unsigned char>(payload[0]) << 8 |
                                                           static_cast<unsigned char>(payload[1]))
                              : kCloseNormal;
      // Codes outside 1000 to 4999 and the four reserved ones must not be sent in a frame, so a
      // client that sends 1005 gets 1002 back.
      const bool sendable = status >= 1000 && status <= 4999 && status != 1004 && status != 1005 &&
                            status != 1006 && status != 1015;
      end(sendable ? status : kCloseProtocol, "closed by the client");
      return false;
    }
    default: end(kCloseProtocol, "unknown opcode"); return false;
  }
}

void WebSocketLink::end(std::uint16_t status, const char* reason) {
  // Appended after any pongs already waiting, so the close frame goes out last. Payload gathered
  // in data_ before the end can still be taken.
  outgoing_ += close_frame(status);
  state_ = State::kEnded;
  reason_ = reason;
}

}  // namespace zbx
