// WebSocket frames: reading a frame header a client sent, and writing the
// host's frames. Pure functions over bytes, so they can be fuzzed.
//
// A client's frame must be masked and have its reserved bits clear; control
// frames (close, ping, pong) carry at most 125 bytes and are never
// fragmented; a payload longer than the reader's limit is refused before
// any of it is read. The host's frames are never masked.
//
//   FrameHeader header;
//   FrameRead read = read_frame_header(bytes, n, kFramePayloadLimit, header);
//   if (read == FrameRead::kFrame && n >= header.size + header.length) {
//     unmask(bytes + header.size, header.length, header.mask, 0);
//   }
#pragma once

#include <cstdint>
#include <string>

namespace zbx {

constexpr int kFrameHeaderLimit = 14;      // 2 + 8 length bytes + 4 mask bytes
constexpr int kFramePayloadLimit = 16384;  // a client frame's payload, at most
constexpr int kControlPayloadLimit = 125;  // close, ping and pong, at most

// The frame kinds (RFC 6455 opcodes).
enum FrameOpcode : std::uint8_t {
  kOpContinuation = 0x0,
  kOpText = 0x1,
  kOpBinary = 0x2,
  kOpClose = 0x8,
  kOpPing = 0x9,
  kOpPong = 0xA,
};

// Whether opcode is a control frame's (close, ping, pong).
inline bool is_control_opcode(int opcode) noexcept { return (opcode & 0x8) != 0; }

// What read_frame_header found.
enum class FrameRead {
  kIncomplete,  // the header is not all there yet
  kFrame,       // header holds the frame's header
  kViolation,   // the header breaks the rules; fault says which
};

// Which rule a frame header broke.
enum class FrameFault {
  kNone,
  kReservedBits,       // RSV1-3 set (no extension was agreed)
  kUnknownOpcode,      // 3-7 or 0xB-0xF
  kUnmasked,           // a client frame without its mask
  kControlTooLong,     // a control frame of more than 125 bytes
  kControlFragmented,  // a control frame without FIN
  kTooLong,            // more than the payload limit (or a 64-bit length with its top bit set)
};

// A frame header as read: the flags, opcode, mask, payload length and header size.
struct FrameHeader {
  bool fin = false;                      // the last frame of its message
  std::uint8_t opcode = 0;               // FrameOpcode
  bool masked = false;                   // the payload is masked with mask
  unsigned char mask[4] = {};            // the masking key
  std::uint64_t length = 0;              // payload bytes
  int size = 0;                          // header bytes before the payload
  FrameFault fault = FrameFault::kNone;  // why kViolation came back
};

// Read the header of the frame that starts at bytes (n bytes there). A
// payload above payload_limit is a violation, as is any fault above. The
// payload itself is not looked at.
FrameRead read_frame_header(const unsigned char* bytes, int n, std::uint64_t payload_limit,
                            FrameHeader& header);

// XOR n bytes with the mask, starting at the payload's byte offset.
void unmask(unsigned char* bytes, std::uint64_t n, const unsigned char mask[4],
            std::uint64_t offset) noexcept;

// An unmasked frame (FIN set) of opcode with n payload bytes, header and payload.
std::string server_frame(std::uint8_t opcode, const void* payload, std::size_t n);

// A close frame with status code (1000 normal, 1002 protocol error, 1003
// unsupported data, 1009 too big) and no reason text.
std::string close_frame(std::uint16_t status);

}  // namespace zbx
