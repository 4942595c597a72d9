// WebSocketLink: one browser's connection to a session host, from its
// upgrade request to its close. Bytes in, bytes out, no sockets, so the
// whole link can be fuzzed.
//
// The host feeds it what the connection receives. The link answers the
// handshake, unwraps the session bytes of binary frames (fragmented ones
// joined in order) for the host's wire reader, answers a ping with a pong
// and a close with a close (its status echoed; 1002 for a status no client
// may send, 1007 for a reason that is not UTF-8). Anything else ends the link with a close frame
// saying why: an unmasked or oversized frame, a text frame, a continuation
// without a message, a new message inside a fragmented one, a bad control
// frame, a handshake that is refused. The host then sends what is left in
// outgoing and closes the connection.
//
//   WebSocketLink link;
//   link.receive(bytes, n);              // n at most link.room()
//   send(link.take_outgoing());          // the 101 answer, pongs, a close
//   wire_reader_feed(link.take_data());  // session messages, as a native stream
//   if (link.ended()) close the connection;
#pragma once

#include <cstdint>
#include <string>

namespace zbx {

class WebSocketLink {
 public:
  // Bytes the next receive may bring (always at least 1 until the link ends).
  int room() const noexcept;
  // Take n received bytes (at most room()); nothing happens once the link has ended.
  void receive(const void* bytes, int n);

  bool open() const noexcept { return state_ == State::kOpen; }    // the handshake was accepted
  bool ended() const noexcept { return state_ == State::kEnded; }  // close the connection
  const char* end_reason() const noexcept { return reason_; }      // why it ended ("" while it has not)

  // What to send to the client, and the unwrapped session bytes; each emptied by taking.
  std::string take_outgoing();
  std::string take_data();

 private:
  enum class State { kHandshake, kOpen, kEnded };

  void read_request();
  void read_frames();
  // One whole frame of buffer_ at at: false when it ends the link.
  bool take_frame(int opcode, bool fin, std::string& payload);
  void end(std::uint16_t status, const char* reason);

  State state_ = State::kHandshake;
  std::string buffer_;       // the request, then frame bytes not yet whole
  std::string outgoing_;     // to send to the client
  std::string data_;         // session bytes for the wire reader
  bool in_message_ = false;  // a fragmented binary message waits for its continuation
  const char* reason_ = "";
};

}  // namespace zbx
