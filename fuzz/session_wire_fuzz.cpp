// Any byte stream, split at any points, through a connection's reassembly
// buffer: it must hand out exactly the messages a reading of the whole
// stream at once finds, in order (copied out and viewed in place by turns), stop for good at the first header
// that announces more than 1024 payload bytes, and never keep more than it can hold.
//
// Input: byte 0 = how many split points follow (mod 16), then that many
// bytes of chunk lengths (0 means 1), then the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/split_input.h"
#include "runtime/net/session/session_message.h"
#include "runtime/net/session/wire_reader.h"

namespace {

struct Expected {
  std::vector<zbx::SessionMessage> messages;
  bool violation = false;
};

// The stream read whole, the plain way.
Expected read_whole(const std::uint8_t* data, std::size_t size) {
  Expected expected;
  std::size_t at = 0;
  while (size - at >= zbx::kMessageHeaderSize) {
    const zbx::MessageHeader header = zbx::decode_header(data + at);
    if (header.length > zbx::kMessagePayloadLimit) {
      expected.violation = true;
      break;
    }
    if (size - at < zbx::kMessageHeaderSize + static_cast<std::size_t>(header.length)) break;
    zbx::SessionMessage m;
    m.type = header.type;
    m.to = header.to;
    m.from = header.from;
    zbx::set_payload(m, data + at + zbx::kMessageHeaderSize, header.length);
    expected.messages.push_back(m);
    at += zbx::kMessageHeaderSize + header.length;
  }
  return expected;
}

bool same(const zbx::SessionMessage& a, const zbx::SessionMessage& b) {
  return a.type == b.type && a.length == b.length && a.to == b.to && a.from == b.from &&
         std::memcmp(a.payload, b.payload, sizeof a.payload) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zbx::fuzz::SplitInput input;
  if (!zbx::fuzz::read_split_input(data, size, input)) return 0;
  const std::uint8_t* stream = input.stream;
  const std::size_t length = input.length;
  const Expected expected = read_whole(stream, length);

  zbx::WireReader reader;
  std::size_t fed = 0;
  std::size_t next = 0;
  std::size_t cut = 0;
  bool violation = false;
  zbx::SessionMessage m;
  while (fed < length && !violation) {
    std::size_t chunk = input.piece(cut++, input.splits, length - fed, 7);
    while (chunk > 0 && !violation) {
      const int taken = reader.append(stream + fed, static_cast<int>(chunk));
      if (taken <= 0) std::abort();  // every whole message was taken, so room must be left
      fed += static_cast<std::size_t>(taken);
      chunk -= static_cast<std::size_t>(taken);
      for (;;) {
        const bool viewed = next % 2 == 1;
        zbx::WireReader::View view;
        const zbx::WireReader::Take result = viewed ? reader.take_view(view) : reader.take(m);
        if (result == zbx::WireReader::kIncomplete) break;
        if (result == zbx::WireReader::kViolation) {
          violation = true;
          break;
        }
        if (next >= expected.messages.size()) std::abort();
        if (viewed) {
          const zbx::SessionMessage& want = expected.messages[next];
          if (view.header.type != want.type || view.header.length != want.length ||
              view.header.to != want.to || view.header.from != want.from ||
              std::memcmp(view.payload, want.payload, want.length) != 0) {
            std::abort();
          }
        } else {
          if (!same(m, expected.messages[next])) std::abort();
          if (m.payload[m.length] != '\0') std::abort();  // the terminator after the payload
        }
        ++next;
      }
      // Short of a violation, what stays is less than one whole message.
      if (!violation && reader.buffered() >= zbx::kMessageWireLimit) std::abort();
    }
  }
  if (next != expected.messages.size() || violation != expected.violation) std::abort();
  return 0;
}
