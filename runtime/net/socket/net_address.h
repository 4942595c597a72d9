// The address forms a program sees: raw address strings and text, and the
// ports in network order. The NetAddress value itself and its two constants
// are in runtime/platform/socket_address.h, beside the calls that take it.
//
//   NetAddress peer = ipv4_address(127, 0, 0, 1, 8080);
//   address_text(peer);                  // "127.0.0.1"
#pragma once

#include <cstdint>

#include "runtime/platform/socket_address.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// --- ports ---------------------------------------------------------------------

// The low 16 bits of port in network order, for NetAddress::port.
std::uint16_t port_to_network(int port) noexcept;
// A NetAddress::port in host order (0 to 65535).
int port_from_network(std::uint16_t port) noexcept;

// --- building addresses -----------------------------------------------------------

// The unspecified address of family (kFamilyIPv4 or kFamilyIPv6) with port.
NetAddress any_address_of(std::int32_t family, int port) noexcept;
// a.b.c.d with port.
NetAddress ipv4_address(int a, int b, int c, int d, int port) noexcept;

// --- address strings ----------------------------------------------------------------

// The raw address bytes a program holds: 16 bytes for an IPv6 address, the
// first 4 otherwise (the no-address value gives 4 zero bytes). Returns out.
RtString& address_string(RtString& out, const NetAddress& address);

// An address string of 4 bytes as IPv4, 16 bytes as IPv6, with port; false
// for any other length (out is then the no-address value).
bool address_from_string(const RtString& bytes, int port, NetAddress* out) noexcept;

// --- text -------------------------------------------------------------------------------

// Longest address text with its terminator.
constexpr int kAddressTextSize = 128;

// The text form into out (kAddressTextSize bytes): IPv6 as written by
// ipv6_text when the family is 23, otherwise the first four bytes dotted
// ("0.0.0.0" for the no-address value). Returns out.
char* address_text(const NetAddress& address, char* out) noexcept;

// address_text into the calling thread's buffer, valid until its next call.
const char* address_text(const NetAddress& address) noexcept;

// Sixteen bytes as IPv6 text: eight groups in lower-case hexadecimal, the
// first of the longest runs of two or more zero groups as "::", and a dotted
// tail for the IPv4-compatible (::a.b.c.d) and IPv4-mapped (::ffff:a.b.c.d)
// forms. Returns out (at least 46 bytes).
//   2001:db8:0:0:1:0:0:1 -> "2001:db8::1:0:0:1"    0:..:0:1 -> "::1"
char* ipv6_text(const std::uint8_t bytes[16], char* out) noexcept;

}  // namespace zbx
