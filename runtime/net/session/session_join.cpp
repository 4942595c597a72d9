/*
 * Converts a JoinRecord to a join message's fixed-size payload and back, with both directions
 * sharing the offsets below. Decoding skips the connection and id bytes, which encoding fills with
 * constants.
 */
#include "runtime/net/session/session_join.h"

#include <cstring>

namespace zbx {

namespace {

constexpr int kIsQueryAt = 6;
constexpr int kHostFlagAt = 7;
constexpr int kNameAt = 8;

}  // namespace

SessionMessage encode_join(const JoinRecord& record) {
  unsigned char payload[kJoinPayloadSize] = {};
  std::memset(payload, 0xFF, 4);  // connection -1
  // Low byte first, whatever the machine's byte order: 65534 goes out as 0xFE, 0xFF.
  payload[4] = static_cast<unsigned char>(kIdPending & 0xFF);
  payload[5] = static_cast<unsigned char>(kIdPending >> 8);
  payload[kIsQueryAt] = record.is_query;
  payload[kHostFlagAt] = record.host_flag;
  // Stopping one byte short keeps the zero fill's last byte as terminator; a 200-byte name is cut
  // to 127.
  const std::size_t n = record.name.size() < kPlayerNameSize - 1 ? record.name.size() : kPlayerNameSize - 1;
  if (n > 0) std::memcpy(payload + kNameAt, record.name.data(), n);
  SessionMessage message = bare_message(kMessageJoin, kHostId, kHostId);
  set_payload(message, payload, kJoinPayloadSize);
  return message;
}

JoinRecord decode_join(const char* payload, int length) {
  JoinRecord record;
  // The bounds check lets a 7-byte payload yield is_query from byte 6 and host_flag 0.
  const auto at = [&](int i) { return i < length ? static_cast<unsigned char>(payload[i]) : 0; };
  record.is_query = at(kIsQueryAt) != 0 ? 1 : 0;
  record.host_flag = at(kHostFlagAt) != 0 ? 1 : 0;
  for (int i = kNameAt; i < kNameAt + kPlayerNameSize - 1 && i < length && payload[i] != '\0'; ++i) {
    record.name.push_back(payload[i]);
  }
  return record;
}

JoinRecord decode_join(const SessionMessage& join) { return decode_join(join.payload, join.length); }

}  // namespace zbx
