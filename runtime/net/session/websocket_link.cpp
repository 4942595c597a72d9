/*
 * Drives one browser connection through its states, which only move forward: handshake, open,
 * ended. receive appends to buffer_ and parses as far as whole requests or frames reach; what is
 * incomplete stays there for the next call. Replies collect in outgoing_ and unwrapped payload in
 * data_ until the host takes them, and both can still be taken after the link has ended. Protocol
 * errors and client closes after the upgrade go through end, which queues the close frame and
 * records the reason.
 */
#include "runtime/net/session/websocket_link.h"

#include <utility>

#include "runtime/net/session/websocket_frame.h"
#include "runtime/net/session/websocket_handshake.h"

namespace zbx {

namespace {

constexpr std::uint16_t kCloseNormal = 1000;
constexpr std::uint16_t kCloseProtocol = 1002;
constexpr std::uint16_t kCloseUnsupported = 1003;
constexpr std::uint16_t kCloseNotUtf8 = 1007;
constexpr std::uint16_t kCloseTooBig = 1009;

// A status a client may send: 1000 to 1014 less 1004 to 1006 (1005 and
// 1006, like 1015, are only ever reported, never sent), and 3000 to 4999;
// 1016 to 2999 are reserved for the protocol.
bool sendable_status(std::uint16_t status) noexcept {
  if (status >= 3000 && status <= 4999) return true;
  return status >= 1000 && status <= 1014 && status != 1004 && status != 1005 && status != 1006;
}

// Well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF.
bool is_utf8(const std::string& text) noexcept {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p++;
    if (c < 0x80) continue;
    int more;
    unsigned char low = 0x80;  // the second byte's range, narrowed where forms are overlong or out of range
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF cannot begin a character;
    // both fall through to the refusal below.
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;  // U+D800 to U+DFFF
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      // F4 8F BF BF is U+10FFFF, so a second byte of 0x90 would already be beyond it.
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length test comes first, so that *p is not read past the end when the text stops after a
    // lead byte.
    if (end - p < more || *p < low || *p > high) return false;
    // Starts at 1 because p[0] has been checked against low and high.
    for (int i = 1; i < more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += more;
  }
  return true;
}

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
  // With 4000 bytes of a request held, 96 more may come. A full 4096 without a blank line is
  // refused, so a link still in the handshake has room left.
  const int held = static_cast<int>(buffer_.size());
  switch (state_) {
    case State::kHandshake: return kHandshakeLimit - held;
    case State::kOpen: return kFrameHeaderLimit + kFramePayloadLimit - held;
    case State::kEnded: break;
  }
  return 0;
}

void WebSocketLink::receive(const void* bytes, int n) {
  if (state_ == State::kEnded || n <= 0) return;
  // Bytes beyond the room are dropped, not kept for later, so callers must ask room() first.
  if (n > room()) n = room();
  buffer_.append(static_cast<const char*>(bytes), static_cast<std::size_t>(n));
  if (state_ == State::kHandshake) read_request();
  // Not an else: the request and the first frames can arrive in one receive, and those frames must
  // not wait for more bytes.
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
  // Offset of the next unread frame. buffer_ stays unchanged inside the loop, and the frames used
  // are erased together at the end.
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
    // A header of 6 bytes and a payload of 5 need 11: with 10 here the loop stops, at is not
    // advanced, and the header is read again next time.
    const std::size_t whole = static_cast<std::size_t>(header.size) + static_cast<std::size_t>(header.length);
    if (static_cast<std::size_t>(have) < whole) break;
    // Unmasking works on this copy, so buffer_ keeps the bytes as received.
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

// Whenever this returns false, end has already been called, so the caller just stops reading.
bool WebSocketLink::take_frame(int opcode, bool fin, std::string& payload) {
  switch (opcode) {
    case kOpBinary:
      if (in_message_) {
        end(kCloseProtocol, "new message inside a fragmented one");
        return false;
      }
      // Passed on without waiting for the last fragment, since the wire reader takes a stream and
      // finds the message bounds itself.
      data_ += payload;
      in_message_ = !fin;
      return true;
    case kOpContinuation:
      if (!in_message_) {
        end(kCloseProtocol, "continuation without a message");
        return false;
      }
      data_ += payload;
      // Fragments with fin 0, 0, 1 leave this true, true, false. Pings and pongs between them do
      // not touch it.
      in_message_ = !fin;
      return true;
    case kOpText: end(kCloseUnsupported, "text frame"); return false;
    case kOpPing: outgoing_ += server_frame(kOpPong, payload.data(), payload.size()); return true;
    case kOpPong: return true;  // an answer to nothing the host asked: ignored
    case kOpClose: {
      if (payload.size() == 1) {
        end(kCloseProtocol, "close frame of one byte");
        return false;
      }
      // The answer echoes the client's status, as the closing handshake asks.
      const std::uint16_t status =
          payload.size() >= 2 ? static_cast<std::uint16_t>(static_cast<unsigned char>(payload[0]) << 8 |
                                                           static_cast<unsigned char>(payload[1]))
                              : kCloseNormal;
      // The status is two bytes, high one first: 0x03 0xE8 is 3 * 256 + 232 = 1000. An empty
      // payload counts as 1000. The reason is examined only once the status has passed.
      if (!sendable_status(status)) {
        end(kCloseProtocol, "closed by the client");
      } else if (payload.size() > 2 && !is_utf8(payload.substr(2))) {
        end(kCloseNotUtf8, "close reason not UTF-8");
      } else {
        end(status, "closed by the client");
      }
      return false;
    }
    default: end(kCloseProtocol, "unknown opcode"); return false;
  }
}

void WebSocketLink::end(std::uint16_t status, const char* reason) {
  // Appended, so the 101 answer and pongs already queued go out before the close.
  outgoing_ += close_frame(status);
  state_ = State::kEnded;
  // Only the pointer is kept, so reason must outlive the link, as string literals do.
  reason_ = reason;
}

}  // namespace zbx
