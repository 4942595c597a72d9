// NetAddress to and from the system's socket address, for both socket
// backends: the BSD and the Windows socket addresses have the same fields.
//
// Include it after the system's socket headers (netinet/in.h and
// sys/socket.h, or winsock2.h and ws2tcpip.h); nothing else includes it.
#pragma once

#include <cstring>

#include "runtime/platform/socket_address.h"

namespace zbx::platform::detail {

// Fill out from address (zeroed first; a family neither IPv4 nor IPv6 gives
// AF_UNSPEC): the size of the system address written.
inline int to_system(const NetAddress& address, sockaddr_storage* out) {
  std::memset(out, 0, sizeof *out);
  if (address.family == kFamilyIPv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = address.port;
    std::memcpy(&in6->sin6_addr, address.address, 16);
    return static_cast<int>(sizeof *in6);
  }
  auto* in4 = reinterpret_cast<sockaddr_in*>(out);
  in4->sin_family = address.family == kFamilyIPv4 ? AF_INET : AF_UNSPEC;
  in4->sin_port = address.port;
  std::memcpy(&in4->sin_addr, address.address, 4);
  return static_cast<int>(sizeof *in4);
}

// The NetAddress of a system address; kAnyAddress for a family neither IPv4 nor IPv6.
inline NetAddress from_system(const sockaddr* in) {
  NetAddress address = kAnyAddress;
  if (in->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(in);
    address.family = kFamilyIPv6;
    address.port = in6->sin6_port;
    std::memcpy(address.address, &in6->sin6_addr, 16);
  } else if (in->sa_family == AF_INET) {
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(in);
    address.family = kFamilyIPv4;
    address.port = in4->sin_port;
    std::memcpy(address.address, &in4->sin_addr, 4);
  }
  return address;
}

}  // namespace zbx::platform::detail
