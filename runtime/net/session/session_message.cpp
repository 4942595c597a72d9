/*
 * Builds session messages in memory and converts them to and from little-endian stream bytes. The
 * builders pass payloads through set_payload, which keeps length and the zero tail in step.
 * encode_message writes a whole message, while decode_header reads only the header fields.
 */
#include "runtime/net/session/session_message.h"

#include <cstring>

namespace zbx {

namespace {

std::uint16_t read_u16(const unsigned char* bytes) noexcept {
  // Shifts fix the byte order whatever the machine's: 0x65 0x00 reads as 101.
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void write_u16(unsigned char* bytes, std::uint16_t value) noexcept {
  bytes[0] = static_cast<unsigned char>(value & 0xFF);
  bytes[1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace

void set_payload(SessionMessage& message, const void* bytes, int n) {
  if (n < 0) n = 0;
  if (n > kMessagePayloadLimit) n = kMessagePayloadLimit;
  // memmove allows bytes to point into this same payload.
  if (n > 0) std::memmove(message.payload, bytes, static_cast<std::size_t>(n));
  // The array has one spare byte, so even a full 1024-byte payload gets a zero after it.
  std::memset(message.payload + n, 0, sizeof message.payload - static_cast<std::size_t>(n));
  message.length = static_cast<std::uint16_t>(n);
}

SessionMessage bare_message(std::uint8_t type, std::uint16_t to, std::uint16_t from) {
  SessionMessage message;
  message.type = type;
  message.to = to;
  message.from = from;
  return message;
}

SessionMessage data_message(std::uint16_t from, std::uint16_t to, const char* text, int n) {
  SessionMessage message = bare_message(kMessageData, to, from);
  set_payload(message, text, n > kMessageTextLimit ? kMessageTextLimit : n);
  return message;
}

// offset must be 0 to 1023, as two bytes are read without a bounds check.
std::uint16_t payload_u16(const SessionMessage& message, int offset) {
  // The payload area is zero past the payload, so a short payload reads 0.
  return read_u16(reinterpret_cast<const unsigned char*>(message.payload) + offset);
}

void set_payload_u16(SessionMessage& message, std::uint16_t value) {
  unsigned char bytes[2];
  write_u16(bytes, value);
  set_payload(message, bytes, 2);
}

// length is returned unchecked and can be up to 65535.
MessageHeader decode_header(const unsigned char* bytes) noexcept {
  return MessageHeader{bytes[0], read_u16(bytes + 1), read_u16(bytes + 3), read_u16(bytes + 5)};
}

int encode_message(const SessionMessage& message, unsigned char* out) noexcept {
  // The clamped length goes into the header too, so it matches the bytes copied.
  const int length = message.length > kMessagePayloadLimit ? kMessagePayloadLimit : message.length;
  out[0] = message.type;
  write_u16(out + 1, static_cast<std::uint16_t>(length));
  write_u16(out + 3, message.to);
  write_u16(out + 5, message.from);
  if (length > 0) std::memcpy(out + kMessageHeaderSize, message.payload, static_cast<std::size_t>(length));
  return kMessageHeaderSize + length;
}

}  // namespace zbx
