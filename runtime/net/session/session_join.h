// The join record: the payload of a join message, the one place that knows
// its bytes (136, little-endian, unpadded)
//   connection (4, -1) | id (2, 65534) | is_query (1) | host_flag (1) | name (128, last byte 0)
//
//   SessionMessage join = encode_join(JoinRecord{0, 1, "ann"});
//   JoinRecord record = decode_join(join);   // record.name == "ann"
#pragma once

#include <cstdint>
#include <string>

#include "runtime/net/session/session_message.h"

namespace zbx {

// What a join message carries: the new player and how it is seen.
struct JoinRecord {
  std::uint8_t is_query = 0;   // 1: a hidden query player
  std::uint8_t host_flag = 0;  // 1: the joining program hosts
  std::string name;            // at most 127 bytes are sent
};

// The join message for record: type join, to and from the host.
SessionMessage encode_join(const JoinRecord& record);

// The record a join's payload carries; a short payload reads as zeros, a
// name stops at its first zero or after 127 bytes.
JoinRecord decode_join(const SessionMessage& join);
JoinRecord decode_join(const char* payload, int length);

}  // namespace zbx
