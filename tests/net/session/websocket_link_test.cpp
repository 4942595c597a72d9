/*
 * Drives a WebSocketLink in memory, without a socket: bytes go in through receive, and the tests
 * read back the unwrapped data, the bytes meant for the client and the end state. frame builds
 * what a client would send, and opened gives a link whose 101 answer has been taken, so later
 * checks of the outgoing bytes see frames alone. take_data and take_outgoing hand over what has
 * gathered and leave nothing behind, so a second take shows just what came since.
 */
#include "runtime/net/session/websocket_link.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/net/session/websocket_frame.h"
#include "runtime/net/session/websocket_handshake.h"

namespace zbx {
namespace {

const std::string kRequest =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
    "Sec-WebSocket-Protocol: binary\r\n\r\n";

// A masked client frame (FIN as given) carrying payload.
std::string frame(int opcode, const std::string& payload, bool fin = true, bool masked = true) {
  static const unsigned char mask[4] = {0xA1, 0x02, 0x7C, 0xFF};
  // FIN is the top bit and the opcode the low four, so a whole binary frame starts with 0x82 and
  // an unfinished one with 0x02.
  std::string f(1, static_cast<char>((fin ? 0x80 : 0) | opcode));
  const char bit = masked ? static_cast<char>(0x80) : 0;
  // Up to 125 the length fits the second byte. Above that the byte says 126 and two big-endian
  // bytes follow: 300 is written 0x01 0x2C. There is no 64-bit form here, so a payload must stay
  // within 65535 bytes.
  if (payload.size() < 126) {
    f += static_cast<char>(bit | static_cast<char>(payload.size()));
  } else {
    f += static_cast<char>(bit | 126);
    f += static_cast<char>(payload.size() >> 8);
    f += static_cast<char>(payload.size() & 0xFF);
  }
  std::string body = payload;
  if (masked) {
    f.append(reinterpret_cast<const char*>(mask), 4);
    // Masking is an XOR and so its own inverse: unmask run over plain text masks it.
    unmask(reinterpret_cast<unsigned char*>(&body[0]), body.size(), mask, 0);
  }
  return f + body;
}

void feed(WebSocketLink& link, const std::string& bytes) {
  link.receive(bytes.data(), static_cast<int>(bytes.size()));
}

// A link past its handshake (the 101 answer taken).
WebSocketLink opened() {
  WebSocketLink link;
  feed(link, kRequest);
  // The ASSERT macros need a function returning void, so a failed handshake is reported here and
  // the calling test still runs on.
  EXPECT_TRUE(link.open());
  EXPECT_EQ(link.take_outgoing().compare(0, 12, "HTTP/1.1 101"), 0);
  return link;
}

TEST(WebSocketLink, UnwrapsBinaryFramesFragmentedOrNotInOrder) {
  WebSocketLink link = opened();
  // The second message is spread over three frames with FIN on the last. Message borders leave no
  // trace in the data: both messages come out as one run of bytes.
  feed(link, frame(kOpBinary, "one|") + frame(kOpBinary, "two-", false) + frame(kOpPing, "p") +
                 frame(kOpContinuation, "and-", false) + frame(kOpContinuation, "three|"));
  EXPECT_EQ(link.take_data(), "one|two-and-three|");
  EXPECT_EQ(link.take_outgoing(), server_frame(kOpPong, "p", 1));  // a ping between fragments is answered
  EXPECT_TRUE(link.open());
}

TEST(WebSocketLink, AStreamFedByteByByteGivesTheSameBytes) {
  // 300 bytes need the longer length form, so the two length bytes and the mask also arrive one
  // per call.
  const std::string stream = kRequest + frame(kOpBinary, std::string(300, 'x')) +
                             frame(kOpBinary, "a", false) + frame(kOpContinuation, "b");
  WebSocketLink link;
  std::string data;
  for (char c : stream) {
    // A caller that reads at most room() bytes would stall if this reached zero in mid-stream.
    ASSERT_GE(link.room(), 1);
    link.receive(&c, 1);
    data += link.take_data();
  }
  EXPECT_TRUE(link.open());
  EXPECT_EQ(data, std::string(300, 'x') + "ab");
}

TEST(WebSocketLink, FramesSentRightAfterTheRequestAreRead) {
  WebSocketLink link;
  feed(link, kRequest + frame(kOpBinary, "early"));
  EXPECT_TRUE(link.open());
  EXPECT_EQ(link.take_data(), "early");
}

TEST(WebSocketLink, PingIsAnsweredWithPongAndCloseWithClose) {
  WebSocketLink link = opened();
  // The pong nobody asked for gets no answer, so the outgoing bytes are exactly one pong echoing
  // the ping's 13 bytes.
  feed(link, frame(kOpPing, "are you there") + frame(kOpPong, "unasked"));
  EXPECT_EQ(link.take_outgoing(), server_frame(kOpPong, "are you there", 13));
  // 0x03 0xE8 is 1000 with the high byte first. The binary frame behind the close arrives in the
  // same receive and is still dropped.
  feed(link, frame(kOpClose, std::string("\x03\xe8", 2) + "bye") + frame(kOpBinary, "after the close"));
  EXPECT_TRUE(link.ended());
  EXPECT_EQ(link.take_outgoing(), close_frame(1000));
  EXPECT_EQ(link.take_data(), "");
  EXPECT_EQ(link.room(), 0);
}

TEST(WebSocketLink, WhatBreaksTheProtocolEndsTheLinkWithAClose) {
  // The oversized case is cut to its 8 header bytes (two, two of length, four of mask), so the
  // announced length alone must refuse it. In the last case 0xC2 is FIN, one reserved bit and the
  // binary opcode.
  const struct {
    std::string frames;
    std::uint16_t status;
    const char* reason;
  } cases[] = {
      {frame(kOpBinary, "plain", true, false), 1002, "unmasked client frame"},
      {frame(kOpBinary, std::string(kFramePayloadLimit + 1, 'x')).substr(0, 8), 1009,
       "frame over the size limit"},
      {frame(kOpText, "words"), 1003, "text frame"},
      {frame(kOpContinuation, "orphan"), 1002, "continuation without a message"},
      {frame(kOpBinary, "a", false) + frame(kOpBinary, "b"), 1002, "new message inside a fragmented one"},
      {frame(kOpPing, "x", false), 1002, "fragmented control frame"},
      {frame(kOpPing, std::string(126, 'p')), 1002, "control frame over 125 bytes"},
      {frame(0x3, "x"), 1002, "unknown opcode"},
      {frame(kOpClose, "x"), 1002, "close frame of one byte"},
      {frame(kOpClose, std::string("\x03\xed", 2)), 1002, "closed by the client"},  // 1005 is never sent
      {frame(kOpClose, ""), 1000, "closed by the client"},
      {std::string(1, static_cast<char>(0xC2)) + "\x80", 1002, "reserved bits set"},
  };
  for (const auto& c : cases) {
    WebSocketLink link = opened();
    feed(link, frame(kOpBinary, "before|") + c.frames);
    EXPECT_TRUE(link.ended()) << c.reason;
    EXPECT_STREQ(link.end_reason(), c.reason);
    // Seven characters are compared, not the whole, because a case's own first fragment may follow
    // them.
    EXPECT_EQ(link.take_data().compare(0, 7, "before|"), 0) << "what came before stays";
    EXPECT_EQ(link.take_outgoing(), close_frame(c.status)) << c.reason;
    // Once ended, the link gives neither data nor a second close for further input.
    feed(link, frame(kOpBinary, "more"));
    EXPECT_EQ(link.take_data(), "");
    EXPECT_EQ(link.take_outgoing(), "");
  }
}

// A close frame's payload: the status, then the reason.
std::string close_payload(std::uint16_t status, const std::string& reason = "") {
  return std::string(1, static_cast<char>(status >> 8)) + static_cast<char>(status & 0xFF) + reason;
}

TEST(WebSocketLink, ACloseIsAnsweredWithItsStatusUnlessTheStatusOrItsReasonIsWrong) {
  // The bad reasons are picked by what they would decode to: C0 AF is 0x2F in two bytes where one
  // is enough, ED A0 80 is U+D800, and F4 90 80 80 is U+110000.
  const struct {
    std::string payload;
    std::uint16_t answer;
    const char* why;
  } cases[] = {
      {close_payload(1000, "bye"), 1000, "normal, with a reason"},
      {close_payload(1001), 1001, "going away"},
      {close_payload(1011), 1011, "server error"},
      {close_payload(1014), 1014, "bad gateway"},
      {close_payload(3000), 3000, "registered for libraries"},
      {close_payload(4999), 4999, "private use"},
      {close_payload(999), 1002, "below the range"},
      {close_payload(1004), 1002, "reserved"},
      {close_payload(1006), 1002, "only ever reported"},
      {close_payload(1015), 1002, "only ever reported"},
      {close_payload(1016), 1002, "reserved for the protocol"},
      {close_payload(2000), 1002, "reserved for the protocol"},
      {close_payload(2999), 1002, "reserved for the protocol"},
      {close_payload(5000), 1002, "above the range"},
      {close_payload(1000, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae"), 1000,
       "UTF-8 of two, three and four bytes"},
      {close_payload(1000, "\xff"), 1007, "a byte UTF-8 never has"},
      {close_payload(1000, "caf\xc3"), 1007, "a sequence cut short"},
      {close_payload(1000, "\xc0\xaf"), 1007, "an overlong '/'"},
      {close_payload(1000, "\xe0\x80\xaf"), 1007, "an overlong '/' in three bytes"},
      {close_payload(1000, "\xed\xa0\x80"), 1007, "a surrogate"},
      {close_payload(1000, "\xf4\x90\x80\x80"), 1007, "above U+10FFFF"},
      {close_payload(1000, "\x80"), 1007, "a lone continuation byte"},
      {close_payload(2999, "\xff"), 1002, "a bad status counts first"},
  };
  for (const auto& c : cases) {
    WebSocketLink link = opened();
    feed(link, frame(kOpClose, c.payload));
    EXPECT_TRUE(link.ended()) << c.why;
    EXPECT_EQ(link.take_outgoing(), close_frame(c.answer)) << c.why;
  }
}

TEST(WebSocketLink, ARefusedHandshakeEndsTheLinkWithTheHttpAnswerOnly) {
  WebSocketLink bad;
  feed(bad, "GET / HTTP/1.1\r\nHost: x\r\n\r\n" + frame(kOpBinary, "never read"));
  EXPECT_TRUE(bad.ended());
  EXPECT_EQ(bad.take_outgoing().compare(0, 13, "HTTP/1.1 400 "), 0);
  EXPECT_EQ(bad.take_data(), "");

  WebSocketLink endless;
  // Without a blank line the request can't be complete, and the pad is 19 characters longer than
  // the limit.
  const std::string pad = "GET / HTTP/1.1\r\nX: " + std::string(kHandshakeLimit, 'a');
  int fed = 0;
  while (!endless.ended() && fed < kHandshakeLimit * 2) {
    // The last piece shrinks to the room that is left, so the total can land exactly on the limit.
    const int n = endless.room() < 1000 ? endless.room() : 1000;
    ASSERT_GT(n, 0);
    endless.receive(pad.data() + fed, n);
    fed += n;
  }
  EXPECT_TRUE(endless.ended());
  EXPECT_EQ(fed, kHandshakeLimit);  // it never takes more than the limit
  EXPECT_EQ(endless.take_outgoing().compare(0, 13, "HTTP/1.1 431 "), 0);
}

TEST(WebSocketLink, RoomIsBoundedByTheHandshakeAndThenByOneWholeFrame) {
  WebSocketLink link;
  EXPECT_EQ(link.room(), kHandshakeLimit);
  feed(link, "GET");
  EXPECT_EQ(link.room(), kHandshakeLimit - 3);
  feed(link, kRequest.substr(3));
  EXPECT_EQ(link.room(), kFrameHeaderLimit + kFramePayloadLimit);
  const std::string big = frame(kOpBinary, std::string(kFramePayloadLimit, 'z'));
  feed(link, big.substr(0, 100));
  // A frame still incomplete counts against the room; once it is whole and taken, the full room is
  // back.
  EXPECT_EQ(link.room(), kFrameHeaderLimit + kFramePayloadLimit - 100);
  feed(link, big.substr(100));
  EXPECT_EQ(link.take_data().size(), static_cast<std::size_t>(kFramePayloadLimit));
  EXPECT_EQ(link.room(), kFrameHeaderLimit + kFramePayloadLimit);
}

}  // namespace
}  // namespace zbx
