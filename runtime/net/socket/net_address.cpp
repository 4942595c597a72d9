/*
 * Converts addresses between the socket layer's value and the forms a program handles: host-order
 * ports, raw strings of 4 or 16 bytes, and text. The value keeps port and address bytes in wire
 * order, so address strings are plain byte copies and only the port needs converting. Text is
 * dotted for anything but IPv6, which goes through a search for the zero groups to shorten.
 */
#include "runtime/net/socket/net_address.h"

#include <cstdio>
#include <cstring>

namespace zbx {

// --- ports ---------------------------------------------------------------------

std::uint16_t port_to_network(int port) noexcept {
  // 8080 is 0x1F90, so memory holds 1F then 90 on a machine of either byte order. Higher bits fall
  // away: 65537 gives port 1.
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>((port >> 8) & 0xFF),
                                 static_cast<std::uint8_t>(port & 0xFF)};
  std::uint16_t value;
  std::memcpy(&value, bytes, 2);  // the bytes in memory are what the wire carries
  return value;
}

int port_from_network(std::uint16_t port) noexcept {
  std::uint8_t bytes[2];
  std::memcpy(bytes, &port, 2);
  return (bytes[0] << 8) | bytes[1];
}

// --- building addresses -----------------------------------------------------------

NetAddress any_address_of(std::int32_t family, int port) noexcept {
  NetAddress address = kAnyAddress;
  address.family = family;
  address.port = port_to_network(port);
  return address;
}

NetAddress ipv4_address(int a, int b, int c, int d, int port) noexcept {
  NetAddress address = any_address_of(kFamilyIPv4, port);
  address.address[0] = static_cast<std::uint8_t>(a);
  address.address[1] = static_cast<std::uint8_t>(b);
  address.address[2] = static_cast<std::uint8_t>(c);
  address.address[3] = static_cast<std::uint8_t>(d);
  return address;
}

// --- address strings ----------------------------------------------------------------

RtString& address_string(RtString& out, const NetAddress& address) {
  const std::int32_t n = address.family == kFamilyIPv6 ? 16 : 4;
  out.assign_bytes(reinterpret_cast<const char*>(address.address), n);
  return out;
}

bool address_from_string(const RtString& bytes, int port, NetAddress* out) noexcept {
  const std::int32_t n = bytes.length();
  if (n != 4 && n != 16) {
    *out = kNoAddress;
    return false;
  }
  *out = any_address_of(n == 16 ? kFamilyIPv6 : kFamilyIPv4, port);
  // For IPv4 only the first 4 bytes are written; the other 12 keep the zeros of kAnyAddress.
  std::memcpy(out->address, bytes.data(), static_cast<std::size_t>(n));
  return true;
}

// --- text -------------------------------------------------------------------------------

namespace {

void dotted(const std::uint8_t* b, char* out, std::size_t room) {
  std::snprintf(out, room, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

}  // namespace

char* ipv6_text(const std::uint8_t bytes[16], char* out) noexcept {
  unsigned groups[8];
  for (int i = 0; i < 8; ++i) groups[i] = (bytes[2 * i] << 8) | bytes[2 * i + 1];
  // The first of the longest runs of zero groups; a lone zero group stays "0".
  int run_start = -1;
  int run_length = 0;
  for (int i = 0; i < 8;) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && groups[j] == 0) ++j;
    // Strictly longer, so the earlier of two equal runs stays: 2001:db8:0:0:1:0:0:1 has runs of 2
    // at groups 2 and 5 and shortens the one at 2.
    if (j - i > run_length) {
      run_start = i;
      run_length = j - i;
    }
    i = j;
  }
  if (run_length < 2) run_start = -1;
  // ::a.b.c.d (compatible) and ::ffff:a.b.c.d (mapped) end in dotted form.
  const bool dotted_tail = run_start == 0 && (run_length == 6 || (run_length == 5 && groups[5] == 0xFFFF));
  const int last_group = dotted_tail ? 6 : 8;
  char* p = out;
  for (int i = 0; i < last_group;) {
    if (i == run_start) {
      *p++ = ':';
      *p++ = ':';
      i += run_length;
      continue;
    }
    // The "::" already separates the group after the run. Without a run to shorten, run_start is
    // -1 and run_length at most 1, so their sum is at most 0 and no other colon is dropped.
    if (i != 0 && i != run_start + run_length) *p++ = ':';
    p += std::sprintf(p, "%x", groups[i]);
    ++i;
  }
  if (dotted_tail) {
    if (run_length == 5) *p++ = ':';  // after the ffff group the loop wrote
    dotted(bytes + 12, p, 16);
  } else {
    *p = '\0';
  }
  return out;
}

char* address_text(const NetAddress& address, char* out) noexcept {
  if (address.family == kFamilyIPv6) return ipv6_text(address.address, out);
  dotted(address.address, out, kAddressTextSize);
  return out;
}

const char* address_text(const NetAddress& address) noexcept {
  thread_local char text[kAddressTextSize];
  return address_text(address, text);
}

}  // namespace zbx
