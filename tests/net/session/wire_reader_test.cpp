/*
 * Checks the message format and the reader that cuts messages out of a byte stream. wire encodes a
 * message as it travels; the bytes go into a WireReader through append, or straight into space
 * followed by commit, and take gives whole messages back. An oversized length puts the reader into
 * a violation that later takes repeat.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/net/session/session_message.h"
#include "runtime/net/session/wire_reader.h"

namespace zbx {
namespace {

std::string wire(const SessionMessage& m) {
  unsigned char bytes[kMessageWireLimit];
  return std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(encode_message(m, bytes)));
}

TEST(WireReader, TheHeaderIsSevenLittleEndianBytes) {
  const std::string bytes = wire(data_message(0x0102, 0x0304, "ab", 2));
  // Type 3, length 2, receiver 0x0304, sender 0x0102, then the payload. The explicit 9 is needed
  // because the zero byte would end the literal early.
  EXPECT_EQ(bytes, std::string("\x03\x02\x00\x04\x03\x02\x01"
                               "ab",
                               9));
}

TEST(WireReader, AMessageComesOutOnlyWhenAllOfItIsThere) {
  const std::string bytes = wire(data_message(101, 102, "hello", 5));
  WireReader reader;
  SessionMessage m;
  // Seven header bytes and five of payload make 12, so the first 11 bytes must each leave the
  // message incomplete.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    reader.append(bytes.data() + i, 1);
    ASSERT_EQ(reader.take(m), WireReader::kIncomplete) << i;
  }
  reader.append(bytes.data() + bytes.size() - 1, 1);
  ASSERT_EQ(reader.take(m), WireReader::kMessage);
  EXPECT_EQ(std::string(m.payload, m.length), "hello");
  EXPECT_EQ(m.payload[5], '\0');
  EXPECT_EQ(m.from, 101);
  EXPECT_EQ(m.to, 102);
  EXPECT_EQ(reader.buffered(), 0);
}

TEST(WireReader, APayloadOf1024IsWholeAndAHeaderAnnouncingMoreIsAViolationForGood) {
  SessionMessage largest = bare_message(kMessageData, 1, 2);
  const std::string payload(kMessagePayloadLimit, 'z');
  set_payload(largest, payload.data(), kMessagePayloadLimit);
  std::string bytes = wire(largest);
  // No 1025 bytes of payload follow this header, so the violation has to come from the length
  // field alone.
  std::string bad = wire(bare_message(kMessageData, 1, 2));
  bad[1] = 0x01;  // 1025
  bad[2] = 0x04;
  bytes += bad + wire(bare_message(kMessageLeave, 0, 2));
  WireReader reader;
  SessionMessage m;
  reader.append(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(reader.take(m), WireReader::kMessage);
  EXPECT_EQ(m.length, kMessagePayloadLimit);
  EXPECT_EQ(reader.take(m), WireReader::kViolation);
  EXPECT_EQ(reader.take(m), WireReader::kViolation);  // the leave behind it never comes out
  EXPECT_TRUE(reader.violated());
}

TEST(WireReader, SpaceAndItsSizeAgreeInEitherOrder) {
  WireReader reader;
  const std::string first = wire(data_message(1, 2, "one", 3));
  std::string half = wire(data_message(1, 2, "two", 3)).substr(0, 4);
  reader.append((first + half).data(), static_cast<int>(first.size() + half.size()));
  SessionMessage m;
  ASSERT_EQ(reader.take(m), WireReader::kMessage);
  // The four leftover bytes may still lie behind the message just taken, yet the size must already
  // count the gap that moving them frees.
  const int room_first = reader.space_left();  // before the move to the front
  char* at = reader.space();
  EXPECT_EQ(reader.space_left(), room_first);
  EXPECT_EQ(room_first, WireReader::kCapacity - 4);
  // The message is 7 + 3 = 10 bytes; four are buffered, so six complete it.
  std::memcpy(at, wire(data_message(1, 2, "two", 3)).data() + 4, 6);
  reader.commit(6);
  ASSERT_EQ(reader.take(m), WireReader::kMessage);
  EXPECT_EQ(std::string(m.payload, m.length), "two");
}

TEST(WireReader, AShortPayloadReadsZeroBeyondIt) {
  SessionMessage m = bare_message(kRequestName, 0, 5);
  set_payload(m, "\x07", 1);
  // The high byte lies past the one-byte payload and reads as zero, giving 0x0007.
  EXPECT_EQ(payload_u16(m, 0), 7);
  EXPECT_EQ(payload_u16(m, 2), 0);
}

}  // namespace
}  // namespace zbx
