/*
 * Parses the headers of client frames and builds the host's own frames, keeping no state between
 * calls. A parse starts over from the frame's first byte each time, so after kIncomplete the
 * caller calls again with more bytes. The mask is only copied into the header; unmask applies it
 * to the payload as a separate step.
 */
#include "runtime/net/session/websocket_frame.h"

namespace zbx {

namespace {

bool known_opcode(int opcode) noexcept {
  return opcode == kOpContinuation || opcode == kOpText || opcode == kOpBinary || opcode == kOpClose ||
         opcode == kOpPing || opcode == kOpPong;
}

FrameRead fault(FrameHeader& header, FrameFault why) {
  header.fault = why;
  return FrameRead::kViolation;
}

}  // namespace

FrameRead read_frame_header(const unsigned char* bytes, int n, std::uint64_t payload_limit,
                            FrameHeader& header) {
  // Clears an earlier call's result; the 64-bit loop below shifts into length and needs it to
  // start at zero.
  header = FrameHeader();
  if (n < 2) return FrameRead::kIncomplete;
  header.fin = (bytes[0] & 0x80) != 0;
  header.opcode = static_cast<std::uint8_t>(bytes[0] & 0x0F);
  header.masked = (bytes[1] & 0x80) != 0;
  // Checked on the first two bytes already, so a bad frame is refused before its length arrives.
  if ((bytes[0] & 0x70) != 0) return fault(header, FrameFault::kReservedBits);
  if (!known_opcode(header.opcode)) return fault(header, FrameFault::kUnknownOpcode);
  if (!header.masked) return fault(header, FrameFault::kUnmasked);
  const int short_length = bytes[1] & 0x7F;
  if (is_control_opcode(header.opcode)) {
    if (!header.fin) return fault(header, FrameFault::kControlFragmented);
    if (short_length > kControlPayloadLimit) return fault(header, FrameFault::kControlTooLong);
  }
  int at = 2;
  // 126 and 127 are markers for a big-endian length in the next 2 or 8 bytes: 0xFE 0x01 0x00 is a
  // masked frame of 256 bytes.
  if (short_length == 126) {
    if (n < 4) return FrameRead::kIncomplete;
    header.length = static_cast<std::uint64_t>(bytes[2]) << 8 | bytes[3];
    at = 4;
  } else if (short_length == 127) {
    if (n < 10) return FrameRead::kIncomplete;
    for (int i = 0; i < 8; ++i) header.length = header.length << 8 | bytes[2 + i];
    if (header.length >> 63 != 0) return fault(header, FrameFault::kTooLong);
    at = 10;
  } else {
    header.length = static_cast<std::uint64_t>(short_length);
  }
  // Tested before the mask has arrived; a length equal to the limit passes.
  if (header.length > payload_limit) return fault(header, FrameFault::kTooLong);
  if (n < at + 4) return FrameRead::kIncomplete;
  for (int i = 0; i < 4; ++i) header.mask[i] = bytes[at + i];
  header.size = at + 4;
  return FrameRead::kFrame;
}

void unmask(unsigned char* bytes, std::uint64_t n, const unsigned char mask[4],
            std::uint64_t offset) noexcept {
  // With offset a payload can be unmasked in pieces: a piece starting at offset 5 begins with
  // mask[1].
  for (std::uint64_t i = 0; i < n; ++i) bytes[i] ^= mask[(offset + i) & 3];
}

std::string server_frame(std::uint8_t opcode, const void* payload, std::size_t n) {
  std::string frame;
  frame.reserve(n + 10);
  frame += static_cast<char>(0x80 | (opcode & 0x0F));
  if (n < 126) {
    frame += static_cast<char>(n);
  } else if (n <= 0xFFFF) {
    frame += static_cast<char>(126);
    frame += static_cast<char>((n >> 8) & 0xFF);
    frame += static_cast<char>(n & 0xFF);
  } else {
    frame += static_cast<char>(127);
    // Highest byte first: 65536 is written as 0 0 0 0 0 1 0 0.
    for (int i = 7; i >= 0; --i)
      frame += static_cast<char>((static_cast<std::uint64_t>(n) >> (8 * i)) & 0xFF);
  }
  if (n > 0) frame.append(static_cast<const char*>(payload), n);
  return frame;
}

std::string close_frame(std::uint16_t status) {
  // The status goes high byte first: 1002 becomes 0x03 0xEA.
  const char code[2] = {static_cast<char>(status >> 8), static_cast<char>(status & 0xFF)};
  return server_frame(kOpClose, code, 2);
}

}  // namespace zbx
