/*
 * Checks how addresses and ports pass between the NetAddress structure, a string of 4 or 16 raw
 * network-order bytes, and text. The text tests start from raw bytes, while the string tests go
 * from a structure to bytes and back. A string of another length yields no address, and its
 * conversion to text also sets the error state, which stays set until cleared.
 */
#include "runtime/net/socket/net_address.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/error_codes.h"
#include "runtime/core/error_state.h"
#include "runtime/net/socket/net_commands.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

// Eight groups as sixteen network-order bytes.
RtString ipv6_bytes(std::initializer_list<unsigned> groups) {
  // High byte first: 0x2001 becomes 20 01. Eight groups are needed for the 16 bytes of an IPv6
  // address.
  std::string bytes;
  for (unsigned group : groups) {
    bytes += static_cast<char>(group >> 8);
    bytes += static_cast<char>(group & 0xFF);
  }
  return RtString(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

std::string text_of_address(const RtString& bytes) {
  RtString text;
  return test::text_of(net_address_text(text, bytes));
}

struct Ipv6Case {
  RtString bytes;
  const char* text;
};

TEST(Ipv6Text, FollowsTheCompressionRules) {
  // The last two groups turn dotted when the zero run is exactly the first six groups, or five
  // followed by ffff: c000:0201 is then 192.0.2.1. With seven zero groups, as in ::1, the text
  // stays hexadecimal.
  const Ipv6Case cases[] = {
      {ipv6_bytes({0, 0, 0, 0, 0, 0, 0, 1}), "::1"},
      {ipv6_bytes({0, 0, 0, 0, 0, 0xffff, 0xc000, 0x0201}), "::ffff:192.0.2.1"},  // mapped
      {ipv6_bytes({0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}), "2001:db8::1:0:0:1"},       // first of two runs
      {ipv6_bytes({0x2001, 0xdb8, 0, 1, 1, 1, 1, 1}), "2001:db8:0:1:1:1:1:1"},    // one zero group
      {ipv6_bytes({0, 0, 0, 0, 0, 0, 0, 0}), "::"},
      {ipv6_bytes({1, 0, 0, 0, 0, 0, 0, 0}), "1::"},                     // run at the end
      {ipv6_bytes({0, 0, 0, 0, 0, 0, 0xc000, 0x0201}), "::192.0.2.1"},   // compatible
      {ipv6_bytes({0, 0, 0, 0, 0, 1, 0xc000, 0x0201}), "::1:c000:201"},  // run of 5, no ffff
      {ipv6_bytes({0xfe80, 0, 0, 0, 0x0202, 0xb3ff, 0xfe1e, 0x8329}), "fe80::202:b3ff:fe1e:8329"},
      {ipv6_bytes({0x2001, 0xdb8, 0, 0, 1, 0, 0, 0}), "2001:db8:0:0:1::"},      // the longer run wins
      {ipv6_bytes({0xABCD, 0x00EF, 1, 2, 3, 4, 5, 6}), "abcd:ef:1:2:3:4:5:6"},  // lower case, no padding
  };
  for (const Ipv6Case& c : cases) EXPECT_EQ(text_of_address(c.bytes), c.text) << c.text;
}

TEST(AddressText, IPv4IsDottedAndTheNoAddressIsZeros) {
  EXPECT_EQ(text_of_address(RtString("\xc0\xa8\x01\xfe", 4)), "192.168.1.254");
  EXPECT_STREQ(address_text(kNoAddress), "0.0.0.0");
  EXPECT_STREQ(address_text(ipv4_address(10, 0, 0, 255, 1)), "10.0.0.255");
}

TEST(AddressText, WrongLengthRaisesErrorFourAndGivesZeros) {
  clear_error();
  for (int length : {0, 3, 5, 15, 17}) {
    // The filler is 0x01 because a zero byte would end the C string and change the length under
    // test.
    EXPECT_EQ(text_of_address(RtString(std::string(static_cast<std::size_t>(length), '\x01').c_str())),
              "0.0.0.0");
    EXPECT_EQ(error_code(), kErrorInvalidArgument) << length;
    // Cleared so that the next length has to raise the error itself.
    clear_error();
  }
}

TEST(AddressString, HoldsFourOrSixteenBytes) {
  RtString bytes;
  EXPECT_EQ(address_string(bytes, ipv4_address(127, 0, 0, 1, 80)).length(), 4);
  EXPECT_EQ(test::text_of(bytes), std::string("\x7f\0\0\x01", 4));
  // As bytes, the no-address value can't be told from 0.0.0.0.
  EXPECT_EQ(test::text_of(address_string(bytes, kNoAddress)), std::string(4, '\0'));
  NetAddress v6 = any_address_of(kFamilyIPv6, 0);
  v6.address[15] = 1;
  EXPECT_EQ(address_string(bytes, v6).length(), 16);
  NetAddress back;
  // The family follows from the length: 16 bytes give IPv6. The port goes in as a plain number and
  // is stored in network order.
  ASSERT_TRUE(address_from_string(bytes, 443, &back));
  EXPECT_EQ(back.family, kFamilyIPv6);
  EXPECT_EQ(back.address[15], 1);
  EXPECT_EQ(port_from_network(back.port), 443);
  EXPECT_FALSE(address_from_string(RtString("abcde"), 1, &back));
  // A failed conversion overwrites the IPv6 address left from the call before.
  EXPECT_EQ(back.family, kFamilyNone);
}

TEST(Ports, TravelInNetworkOrder) {
  const std::uint16_t port = port_to_network(0x1234);
  // Looking at the bytes in memory makes the check hold on little-endian and big-endian machines
  // alike.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&port);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(port_from_network(port), 0x1234);
  // 65616 is 65536 + 80.
  EXPECT_EQ(port_from_network(port_to_network(65616)), 80);  // only the low 16 bits
}

TEST(AddressConstants, ExistBeforeAnyConstructorRuns) {
  // A static_assert needs compile-time constants, so these values can't depend on the order in
  // which static objects are constructed.
  static_assert(kAnyAddress.family == 0 && kAnyAddress.port == 0, "unspecified address");
  static_assert(kNoAddress.family == -1 && kNoAddress.address[15] == 0, "no-address value");
}

}  // namespace
}  // namespace zbx
