// Any first bytes of a connection as a browser's upgrade request (its Origin
// and Host through the origin policy with no origin allowed): the reader
// must accept only within the size limit and with a key of 16 bytes, decide
// before the limit runs out, and give the same verdict for the request fed to
// a WebSocket link in any pieces.
//
// Input: byte 0 = a chunk length for the link (0 means 1), then the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/net/session/websocket_handshake.h"
#include "runtime/net/session/websocket_link.h"
#include "runtime/text/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] == 0 ? 1 : data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const int n = static_cast<int>(size - 1);

  (void)zbx::classify_stream(data + 1, n);
  const zbx::HandshakeRequest request = zbx::read_handshake(bytes, n);
  switch (request.status) {
    case zbx::HandshakeStatus::kIncomplete:
      if (n >= zbx::kHandshakeLimit) std::abort();  // the limit always decides
      break;
    case zbx::HandshakeStatus::kAccepted:
      if (request.size < 4 || request.size > n || request.size > zbx::kHandshakeLimit) std::abort();
      if (zbx::base64_decoded_size(request.key) != 16) std::abort();
      if (zbx::handshake_answer(request).compare(0, 13, "HTTP/1.1 101 ") != 0) std::abort();
      break;
    case zbx::HandshakeStatus::kRefused:
      if (request.refusal != 400 && request.refusal != 403 && request.refusal != 426 &&
          request.refusal != 431)
        std::abort();
      if (zbx::handshake_answer(request).find("Connection: close\r\n") == std::string::npos) std::abort();
      break;
  }

  // The same bytes through a link, in pieces: the same verdict.
  zbx::WebSocketLink link;
  std::size_t fed = 0;
  while (fed < static_cast<std::size_t>(n) && !link.open() && !link.ended()) {
    std::size_t piece = chunk;
    if (piece > static_cast<std::size_t>(n) - fed) piece = static_cast<std::size_t>(n) - fed;
    if (piece > static_cast<std::size_t>(link.room())) piece = static_cast<std::size_t>(link.room());
    link.receive(bytes + fed, static_cast<int>(piece));
    fed += piece;
  }
  const std::string answer = link.take_outgoing();
  // Bytes after an accepted request are frames already, which may end the link in their turn.
  const std::string accepted = zbx::handshake_answer(request);
  if (request.status == zbx::HandshakeStatus::kAccepted &&
      (answer.compare(0, accepted.size(), accepted) != 0 ||
       (!link.open() && std::string(link.end_reason()) == "handshake refused")))
    std::abort();
  if (request.status == zbx::HandshakeStatus::kRefused &&
      (!link.ended() || answer != zbx::handshake_answer(request)))
    std::abort();
  if (request.status == zbx::HandshakeStatus::kIncomplete && (link.open() || link.ended())) std::abort();
  return 0;
}
