/*
 * Builds WebSocket frame headers byte by byte and checks how the reader judges them, then checks
 * unmasking and the frames the host writes. client_header assembles the bytes, read hands them to
 * read_frame_header, and the tests compare the result with the filled FrameHeader. The reading
 * side needs no payload, because a frame is reported as soon as its header is complete. The host's
 * frames are compared with bytes spelled out in the tests.
 */
#include "runtime/net/session/websocket_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace zbx {
namespace {

// Four different bytes, so unmasking with an index that is off by one gives other text and shows
// up.
const unsigned char kMask[4] = {0x37, 0xFA, 0x21, 0x3D};

// A client frame: the header bytes for payload length n (7, 16 or 64-bit form
// as the length asks, or forced), the mask when masked, no payload.
std::string client_header(int first, std::uint64_t n, bool masked = true, int form = 0) {
  // first is the whole opening byte, fin and reserved bits included, so a test can build headers
  // that break the rules: 0xC2 is a final binary frame with one reserved bit set.
  std::string h(1, static_cast<char>(first));
  const char mask_bit = masked ? static_cast<char>(0x80) : 0;
  // Forcing form 7 needs n below 126, since 126 and 127 in these seven bits announce the longer
  // forms.
  if (form == 7 || (form == 0 && n < 126)) {
    h += static_cast<char>(mask_bit | static_cast<char>(n));
  } else if (form == 16 || (form == 0 && n <= 0xFFFF)) {
    h += static_cast<char>(mask_bit | 126);
    // High byte first: 1031 is 0x0407 and goes out as 04 07.
    h += static_cast<char>(n >> 8);
    h += static_cast<char>(n & 0xFF);
  } else {
    h += static_cast<char>(mask_bit | 127);
    for (int i = 7; i >= 0; --i) h += static_cast<char>((n >> (8 * i)) & 0xFF);
  }
  if (masked) h.append(reinterpret_cast<const char*>(kMask), 4);
  return h;
}

FrameRead read(const std::string& bytes, FrameHeader& header, std::uint64_t limit = kFramePayloadLimit) {
  return read_frame_header(reinterpret_cast<const unsigned char*>(bytes.data()),
                           static_cast<int>(bytes.size()), limit, header);
}

TEST(WebSocketFrame, ReadsEveryLengthFormAndTheMask) {
  // size adds two opening bytes, 0, 2 or 8 bytes of extended length and four of mask, which gives
  // 6, 8 or 14.
  const struct {
    int first;
    std::uint64_t length;
    int form;
    int size;
  } cases[] = {
      {0x82, 0, 7, 6},     {0x82, 125, 7, 6},     {0x02, 126, 16, 8},
      {0x80, 1031, 16, 8}, {0x82, 0xFFFF, 16, 8}, {0x82, 0x10000, 64, 14},
      {0x82, 5, 16, 8},    {0x82, 5, 64, 14},  // longer forms than needed
      {0x89, 125, 7, 6},   {0x88, 2, 7, 6},       {0x8A, 0, 7, 6},
  };
  for (const auto& c : cases) {
    const std::string bytes = client_header(c.first, c.length, true, c.form);
    FrameHeader h;
    // The limit passed is the longest length in the table, so no case here depends on the default
    // one.
    ASSERT_EQ(read(bytes, h, 0x10000), FrameRead::kFrame) << c.length;
    EXPECT_EQ(h.fin, (c.first & 0x80) != 0);
    EXPECT_EQ(h.opcode, c.first & 0x0F);
    EXPECT_EQ(h.length, c.length);
    EXPECT_EQ(h.size, c.size);
    EXPECT_TRUE(h.masked);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h.mask), 4),
              std::string(reinterpret_cast<const char*>(kMask), 4));
    // One byte short of the header: not yet.
    for (int n = 0; n < c.size; ++n) {
      // Runs from no bytes at all up to a header lacking its last mask byte; an early answer would
      // hand out a length or mask that has not fully arrived.
      EXPECT_EQ(read(bytes.substr(0, static_cast<std::size_t>(n)), h, 0x10000), FrameRead::kIncomplete) << n;
    }
  }
}

TEST(WebSocketFrame, RefusesWhatAClientMustNotSend) {
  // The opening bytes stray from 0x82 in one respect at a time: 0xC2, 0x92 and 0xA2 set one
  // reserved bit, 0x83 and 0x8B carry the opcodes 3 and 11, and 0x09 and 0x08 are control frames
  // without fin.
  const struct {
    std::string bytes;
    FrameFault fault;
  } cases[] = {
      {client_header(0x82, 5, false), FrameFault::kUnmasked},
      {client_header(0x82, 70000, false), FrameFault::kUnmasked},
      {client_header(0x82, kFramePayloadLimit + 1), FrameFault::kTooLong},
      {client_header(0x82, 0x7FFFFFFFFFFFFFFFull), FrameFault::kTooLong},
      {client_header(0x82, 0x8000000000000000ull), FrameFault::kTooLong},
      {client_header(0xC2, 5), FrameFault::kReservedBits},
      {client_header(0x92, 5), FrameFault::kReservedBits},
      {client_header(0xA2, 5), FrameFault::kReservedBits},
      {client_header(0x83, 5), FrameFault::kUnknownOpcode},
      {client_header(0x8B, 5), FrameFault::kUnknownOpcode},
      {client_header(0x89, 126), FrameFault::kControlTooLong},
      {client_header(0x88, 200), FrameFault::kControlTooLong},
      {client_header(0x09, 5), FrameFault::kControlFragmented},
      {client_header(0x08, 0), FrameFault::kControlFragmented},
  };
  for (const auto& c : cases) {
    FrameHeader h;
    EXPECT_EQ(read(c.bytes, h), FrameRead::kViolation) << static_cast<int>(c.fault);
    EXPECT_EQ(h.fault, c.fault);
  }
  // The limit is the reader's: exactly the limit passes.
  FrameHeader h;
  EXPECT_EQ(read(client_header(0x82, kFramePayloadLimit), h), FrameRead::kFrame);
  EXPECT_EQ(read(client_header(0x82, 100), h, 99), FrameRead::kViolation);
  // An unmasked frame is known from its first two bytes, before its length arrives.
  EXPECT_EQ(read(client_header(0x82, 70000, false).substr(0, 2), h), FrameRead::kViolation);
}

TEST(WebSocketFrame, UnmaskingIsItsOwnInverseFromAnyOffset) {
  std::string text = "session bytes";
  unmask(reinterpret_cast<unsigned char*>(&text[0]), text.size(), kMask, 0);
  // Without this check an unmask that did nothing would pass the comparison at the end.
  EXPECT_NE(text, "session bytes");
  // The second half with its offset, then the first: the same as one pass.
  unmask(reinterpret_cast<unsigned char*>(&text[5]), text.size() - 5, kMask, 5);
  // The offset continues the mask where the earlier bytes left it: byte 5 pairs with kMask[1], as
  // 5 mod 4 is 1.
  unmask(reinterpret_cast<unsigned char*>(&text[0]), 5, kMask, 0);
  EXPECT_EQ(text, "session bytes");
}

TEST(WebSocketFrame, TheHostsFramesAreUnmaskedInTheShortestLengthForm) {
  const struct {
    std::size_t n;
    std::string header;
  } cases[] = {
      {0, std::string("\x82\x00", 2)},
      {125, std::string("\x82\x7d", 2)},
      {126, std::string("\x82\x7e\x00\x7e", 4)},
      {0xFFFF, std::string("\x82\x7e\xff\xff", 4)},
      {0x10000, std::string("\x82\x7f\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
  };
  // The second byte has its top bit clear, so it is the bare length or the marker 0x7e or 0x7f.
  for (const auto& c : cases) {
    const std::string payload(c.n, 'x');
    const std::string frame = server_frame(kOpBinary, payload.data(), payload.size());
    EXPECT_EQ(frame.substr(0, c.header.size()), c.header) << c.n;
    EXPECT_EQ(frame.size(), c.header.size() + c.n);
    EXPECT_EQ(frame.substr(c.header.size()), payload);
  }
  // The status travels high byte first as the payload: 1009 is 0x03F1, hence a length of 2 and
  // then 03 f1.
  EXPECT_EQ(close_frame(1009), std::string("\x88\x02\x03\xf1", 4));
  EXPECT_EQ(server_frame(kOpPong, "hi", 2), std::string("\x8a\x02hi", 4));
}

}  // namespace
}  // namespace zbx
