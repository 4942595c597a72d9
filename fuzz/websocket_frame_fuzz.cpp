// Any frame stream from a browser, split at any points, through a session
// host's WebSocket link (after a valid upgrade request): the session bytes it
// unwraps, its answers and where it ends must not depend on the split; it
// never takes more than its room; once ended it gives nothing more; every
// frame header it reads stays within the bounds it was given.
//
// Input: byte 0 = how many split points follow (mod 16), then that many
// bytes of chunk lengths (0 means 1), then the frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/split_input.h"
#include "runtime/net/session/websocket_frame.h"
#include "runtime/net/session/websocket_link.h"

namespace {

const std::string kRequest =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

struct Result {
  std::string data;
  std::string outgoing;
  bool ended = false;
  std::string reason;
};

// Feed chunks of the given sizes (the rest in one piece at the end), each cut to the link's room.
Result run(const zbx::fuzz::SplitInput& input, std::size_t splits) {
  const std::uint8_t* stream = input.stream;
  const std::size_t length = input.length;
  zbx::WebSocketLink link;
  link.receive(kRequest.data(), static_cast<int>(kRequest.size()));
  if (!link.open()) std::abort();
  Result result;
  result.outgoing = link.take_outgoing();
  std::size_t fed = 0;
  std::size_t cut = 0;
  while (fed < length) {
    std::size_t chunk = input.piece(cut++, splits, length - fed);
    while (chunk > 0) {
      const int room = link.room();
      if (link.ended()) {
        if (room != 0) std::abort();
        fed = length;
        break;
      }
      if (room < 1) std::abort();  // a live link always has room for the next byte
      const int n = chunk < static_cast<std::size_t>(room) ? static_cast<int>(chunk) : room;
      link.receive(stream + fed, n);
      fed += static_cast<std::size_t>(n);
      chunk -= static_cast<std::size_t>(n);
      result.data += link.take_data();
      result.outgoing += link.take_outgoing();
    }
  }
  result.ended = link.ended();
  result.reason = link.end_reason();
  if (result.ended) {  // nothing more once it has ended
    link.receive(stream, static_cast<int>(length > 8 ? 8 : length));
    if (!link.take_data().empty() || !link.take_outgoing().empty()) std::abort();
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zbx::fuzz::SplitInput input;
  if (!zbx::fuzz::read_split_input(data, size, input)) return 0;
  const std::uint8_t* stream = input.stream;
  const std::size_t length = input.length;

  const Result whole = run(input, 0);
  const Result split = run(input, input.splits);
  if (whole.data != split.data || whole.outgoing != split.outgoing || whole.ended != split.ended ||
      whole.reason != split.reason) {
    std::abort();
  }
  // The bytes unwrapped never exceed the stream's own.
  if (whole.data.size() > length) std::abort();

  zbx::FrameHeader header;
  const int n = static_cast<int>(length > 64 ? 64 : length);
  const zbx::FrameRead read = zbx::read_frame_header(stream, n, 1000, header);
  if (read == zbx::FrameRead::kFrame) {
    if (header.size < 6 || header.size > zbx::kFrameHeaderLimit || header.size > n || header.length > 1000)
      std::abort();
    if (zbx::is_control_opcode(header.opcode) && (header.length > 125 || !header.fin)) std::abort();
  }
  return 0;
}
