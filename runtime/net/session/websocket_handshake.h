// The WebSocket opening handshake as a session host answers it: telling a
// browser's connection from a native one by its first bytes, reading the
// client's HTTP upgrade request, and the host's answer. Pure functions over
// bytes, so they can be fuzzed.
//
// The request is outside input: it must be whole within 4096 bytes (the
// blank line included), be a GET over HTTP/1.1 with "Upgrade: websocket",
// "Connection: Upgrade", "Sec-WebSocket-Version: 13" and a key of 16 bytes
// in base64, with one Host and at most one Origin; and the origin policy
// (session_origin_policy.h) must let its page in, or it is refused with
// 403. When the client offers the subprotocol "binary" (Emscripten's
// sockets do, and a browser drops a connection whose offer is not taken),
// the answer names it.
//
//   HandshakeRequest request = read_handshake(bytes, n);
//   if (request.status == HandshakeStatus::kAccepted) send(handshake_answer(request));
#pragma once

#include <string>

namespace zbx {

constexpr int kHandshakeLimit = 4096;  // request bytes, blank line included

// What a connection's first bytes say it is.
enum class StreamKind {
  kUndecided,  // too few bytes yet: a prefix of "GET "
  kNative,     // the session's own message stream
  kWebSocket,  // an HTTP GET: a WebSocket upgrade request
};

// What a connection that began with these n bytes carries. A native stream
// never begins with "GET ": as a header that would announce 21573 payload bytes.
StreamKind classify_stream(const unsigned char* bytes, int n) noexcept;

// How far a browser's opening request is.
enum class HandshakeStatus {
  kIncomplete,  // the blank line has not come yet (and fewer than kHandshakeLimit bytes have)
  kAccepted,    // a valid upgrade request: answer it with handshake_answer
  kRefused,     // not one: answer with handshake_answer and close
};

// A browser's opening request as read so far.
struct HandshakeRequest {
  // How far the request is.
  HandshakeStatus status = HandshakeStatus::kIncomplete;
  int size = 0;         // bytes of the request through its blank line (0 while incomplete)
  std::string key;      // Sec-WebSocket-Key as sent
  bool binary = false;  // the client offered the subprotocol "binary"
  int refusal = 0;      // HTTP status of a refusal: 400, 403 (origin), 426 (version), 431 (too large)
};

// Read the request at the start of n bytes. Bytes after the blank line
// (the first frames, when a client does not wait) are left to the caller.
HandshakeRequest read_handshake(const char* bytes, int n);

// Sec-WebSocket-Accept for a key: base64 of the SHA-1 of key and the protocol's GUID.
std::string websocket_accept(const std::string& key);

// The host's answer: "101 Switching Protocols" for an accepted request,
// the refusal's status (with "Connection: close") otherwise.
std::string handshake_answer(const HandshakeRequest& request);

}  // namespace zbx
