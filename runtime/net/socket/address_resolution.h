// Names to addresses: the system resolver walked by the layer's rules, and the
// list of this machine's own addresses.
#pragma once

#include "runtime/net/socket/net_address.h"

namespace zbx {

// host (a name or numeric text) as an address with port (low 16 bits).
// Absent or empty host: the first of local_address_list's addresses, or the
// loopback of the IP version ("::1" or "127.0.0.1") when there is none. The
// resolver is asked for TCP streams, IPv6 only in IPv6 mode; IPv6 mode takes
// its first answer, IPv4 mode the first IPv4 answer, or the last IPv6 answer
// when there is no IPv4 one. A failed lookup sets last_error to the
// resolver's code (11001 host not found, ...) and gives kNoAddress.
NetAddress resolve_address(const char* host, int port);

// Longest address list, without its terminator.
constexpr int kAddressListLimit = 2047;

// This machine's addresses of the IP version, each followed by separator, in
// the calling thread's buffer until its next call; *count_out the number
// listed. A loopback address is listed once, last, whatever the resolver's
// order; an address that would take the list past kAddressListLimit ends it.
// Null (count 0, last_error set) when the host name or its lookup fails.
//   "192.168.1.20|10.0.0.7|127.0.0.1|"
const char* local_address_list(const char* separator, int* count_out);

}  // namespace zbx
