// NetAddress: the socket layer's own address value and its two constants.
//
// Not a wire format: the socket calls (socket_calls.h) turn it into the
// system's socket address just before a call and back. Bytes and port are in
// network order. The forms a program sees are in runtime/net/socket/net_address.h.
#pragma once

#include <cstdint>

namespace zbx {

constexpr std::int32_t kFamilyNone = -1;        // no address (a failed resolution)
constexpr std::int32_t kFamilyUnspecified = 0;  // any address
constexpr std::int32_t kFamilyIPv4 = 2;
constexpr std::int32_t kFamilyIPv6 = 23;  // the Windows number, on every platform

struct NetAddress {
  std::int32_t family;       // kFamilyIPv4, kFamilyIPv6, kFamilyUnspecified or kFamilyNone
  std::uint8_t address[16];  // network order; IPv4 uses the first 4 bytes
  std::uint16_t port;        // network order
};

// The unspecified address (family 0) and the no-address value (family -1);
// all bytes and the port 0. Both exist before any static constructor runs.
inline constexpr NetAddress kAnyAddress = {kFamilyUnspecified, {}, 0};
inline constexpr NetAddress kNoAddress = {kFamilyNone, {}, 0};

}  // namespace zbx
