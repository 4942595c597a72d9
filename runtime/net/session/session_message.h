// SessionMessage: one message of the network session protocol, in memory and
// on the stream.
//
// On the stream a message is a 7-byte header, little-endian and unpadded
//   type (1) | length (2) | to (2) | from (2)
// followed by length payload bytes, at most 1024. Text payloads travel
// without a terminator; in memory a zero always follows the payload, so a
// text payload is at most 1023 bytes.
//
//   SessionMessage m = data_message(101, kToEveryone, "hello", 5);
//   unsigned char wire[kMessageWireLimit];
//   int n = encode_message(m, wire);      // 12 bytes to send
#pragma once

#include <cstdint>

namespace zbx {

// --- sizes, ids and types -------------------------------------------------------------

constexpr int kMessageHeaderSize = 7;
constexpr int kMessagePayloadLimit = 1024;  // more is a protocol violation
constexpr int kMessageTextLimit = 1023;     // a text payload leaves room for its terminator
constexpr int kMessageWireLimit = kMessageHeaderSize + kMessagePayloadLimit;
constexpr int kJoinPayloadSize = 136;  // connection, id, is_query, host_flag, name[128]
constexpr int kPlayerNameSize = 128;   // zero-terminated, at most 127 characters

constexpr std::uint16_t kHostId = 0;            // "to" the host itself, "from" the host
constexpr std::uint16_t kFirstPlayerId = 101;   // the first id a session hands out
constexpr std::uint16_t kLastPlayerId = 65279;  // registered ids are 1 to this
constexpr std::uint16_t kIdJoinSent = 65532;    // a local player whose join is on its way
constexpr std::uint16_t kIdPending = 65534;     // a local player whose join is still to send
constexpr std::uint16_t kToEveryone = 65535;    // a broadcast

inline bool is_player_id(int id) noexcept { return id >= 1 && id <= kLastPlayerId; }

enum SessionMessageType : std::uint8_t {
  kMessageJoin = 1,     // register a player (payload: the join record)
  kMessageWelcome = 2,  // registration done; "to" is the new id
  kMessageData = 3,     // text from "from" to "to" (one id or kToEveryone)
  kMessageLeave = 4,    // player "from" leaves
  kRequestCount = 101,  // number of registered non-query players (reply: 16-bit)
  kRequestIndex = 102,  // 16-bit index -> 16-bit id
  kRequestName = 103,   // 16-bit id -> name text, "NO_DATA" when unknown
  kRequestHello = 104,  // connection check (reply: 16-bit value 1)
};

// --- the record ---------------------------------------------------------------------------

struct SessionMessage {
  // the message type
  std::uint8_t type = 0;
  std::uint16_t length = 0;  // payload bytes, 0 to kMessagePayloadLimit
  // the player it is for
  std::uint16_t to = 0;
  // the player it comes from
  std::uint16_t from = 0;
  char payload[kMessagePayloadLimit + 1] = {};  // zero after the payload, always
  int origin = -1;  // not on the wire: the host's connection slot it came on; -1 for the host link
};

// A data message of n text bytes (n at most kMessageTextLimit).
SessionMessage data_message(std::uint16_t from, std::uint16_t to, const char* text, int n);

// A message without payload.
SessionMessage bare_message(std::uint8_t type, std::uint16_t to, std::uint16_t from);

// Set the payload to n bytes (at most kMessagePayloadLimit) and zero the rest.
void set_payload(SessionMessage& message, const void* bytes, int n);

// The 16-bit little-endian value at offset of the payload (missing bytes read 0).
std::uint16_t payload_u16(const SessionMessage& message, int offset);

// A payload of one 16-bit little-endian value.
void set_payload_u16(SessionMessage& message, std::uint16_t value);

// --- the stream form ----------------------------------------------------------------------

// The header's fields read from 7 bytes.
struct MessageHeader {
  // the message type
  std::uint8_t type;
  // payload bytes
  std::uint16_t length;
  // the player it is for
  std::uint16_t to;
  // the player it comes from
  std::uint16_t from;
};
// The header's fields read from its 7 bytes.
MessageHeader decode_header(const unsigned char* bytes) noexcept;

// Header and payload into out (at least 7 + length bytes): the byte count.
int encode_message(const SessionMessage& message, unsigned char* out) noexcept;

}  // namespace zbx
