/*
 * Keeps unread stream bytes between start_ and end_: space and commit add at the end, take_view
 * steps over whole messages at the front, and take copies one out. Since space may move the bytes,
 * ask it anew before each write and commit right after.
 */
#include "runtime/net/session/wire_reader.h"

#include <cstring>

namespace zbx {

char* WireReader::space() {
  if (start_ > 0) {  // move what is left of a message to the front
    // The two ranges may overlap, which memcpy does not allow.
    std::memmove(bytes_, bytes_ + start_, static_cast<std::size_t>(end_ - start_));
    end_ -= start_;
    start_ = 0;
  }
  return reinterpret_cast<char*>(bytes_ + end_);
}

void WireReader::commit(int n) noexcept {
  if (n <= 0) return;
  if (n > kCapacity - end_) n = kCapacity - end_;
  end_ += n;
}

int WireReader::append(const void* bytes, int n) {
  char* to = space();
  if (n > space_left()) n = space_left();
  if (n <= 0) return 0;
  std::memcpy(to, bytes, static_cast<std::size_t>(n));
  commit(n);
  return n;
}

WireReader::Take WireReader::take_view(View& out) {
  if (violated_) return kViolation;
  const int have = end_ - start_;
  if (have < kMessageHeaderSize) return kIncomplete;
  const MessageHeader header = decode_header(bytes_ + start_);
  // Tested before the payload is waited for, so an oversized announcement is caught from the
  // header alone.
  if (header.length > kMessagePayloadLimit) {
    violated_ = true;
    return kViolation;
  }
  if (have < kMessageHeaderSize + header.length) return kIncomplete;
  out.header = header;
  out.payload = reinterpret_cast<const char*>(bytes_ + start_ + kMessageHeaderSize);
  start_ += kMessageHeaderSize + header.length;
  return kMessage;
}

WireReader::Take WireReader::take(SessionMessage& out) {
  View view;
  const Take got = take_view(view);
  if (got != kMessage) return got;
  out.type = view.header.type;
  out.to = view.header.to;
  out.from = view.header.from;
  out.origin = -1;
  set_payload(out, view.payload, view.header.length);
  // With nothing left over, the next space() has no bytes to move.
  if (start_ == end_) start_ = end_ = 0;
  return kMessage;
}

}  // namespace zbx
