// WireReader: the reassembly buffer of one session connection.
//
// The stream is outside input: bytes arrive in any split, a header may come
// in pieces and a payload late. The reader keeps what has arrived and hands
// out a message only when its 7 + length bytes are all there, so the stream
// never gets out of step. A header announcing more than 1024 payload bytes
// is a protocol violation; the reader then stays in that state for good.
//
//   WireReader reader;
//   int n = receive_bytes(slot, reader.space(), reader.space_left(), 0);
//   if (n > 0) reader.commit(n);
//   SessionMessage m;
//   while (reader.take(m) == WireReader::kMessage) { ... }
#pragma once

#include "runtime/net/session/session_message.h"

namespace zbx {

class WireReader {
 public:
  // Room for many whole messages, so one receive can bring a busy
  // connection's share of a cycle: this is also the bound on a connection's
  // unread input, since the host takes every whole message at each receive.
  static constexpr int kCapacity = 16 * kMessageWireLimit;

  // What take found.
  enum Take {
    kMessage,     // out holds the oldest whole message
    kIncomplete,  // not all of the next message is here yet
    kViolation,   // the next header announces more than kMessagePayloadLimit bytes
  };

  // Where the next received bytes go, and how many fit there (at least one
  // whole message's worth once every whole message has been taken). The two
  // agree in either order of calling, so both may be arguments of one call.
  char* space();
  int space_left() const noexcept { return kCapacity - (end_ - start_); }
  // n bytes (at most space_left()) were written at space().
  void commit(int n) noexcept;

  // Copy up to n bytes in (as space/commit would); the count taken.
  int append(const void* bytes, int n);

  // The oldest whole message into out (payload zero-terminated, origin -1).
  Take take(SessionMessage& out);

  // The oldest whole message without copying it: its header and where its
  // payload lies in the reader (valid until the next space, commit or append).
  struct View {
    MessageHeader header;  // the message's header
    const char* payload;   // header.length bytes in the reader
  };
  Take take_view(View& out);

  int buffered() const noexcept { return end_ - start_; }  // bytes not yet taken
  // Whether the connection broke the wire format (it is to be closed).
  bool violated() const noexcept { return violated_; }

 private:
  unsigned char bytes_[kCapacity];
  int start_ = 0;  // first byte not yet taken
  int end_ = 0;    // one past the last byte received
  bool violated_ = false;
};

}  // namespace zbx
