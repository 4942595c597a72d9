// The join record's bytes: what a program sends to register a player, and
// what the host reads back from any payload a peer sends.
#include <gtest/gtest.h>

#include <string>

#include "runtime/net/session/session_join.h"

namespace zbx {
namespace {

TEST(SessionJoin, AJoinCarriesTheRecordInItsFixedLayout) {
  JoinRecord record;
  record.is_query = 1;
  record.host_flag = 1;
  record.name = "ann";
  const SessionMessage join = encode_join(record);
  EXPECT_EQ(join.type, kMessageJoin);
  EXPECT_EQ(join.to, kHostId);
  EXPECT_EQ(join.from, kHostId);
  ASSERT_EQ(join.length, kJoinPayloadSize);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(join.payload);
  EXPECT_EQ(std::string(join.payload, 4), std::string(4, '\xFF'));  // connection -1
  EXPECT_EQ(p[4] | (p[5] << 8), kIdPending);
  EXPECT_EQ(p[6], 1);
  EXPECT_EQ(p[7], 1);
  EXPECT_EQ(std::string(join.payload + 8), "ann");
  EXPECT_EQ(p[kJoinPayloadSize - 1], 0);
  const JoinRecord back = decode_join(join);
  EXPECT_EQ(back.is_query, 1);
  EXPECT_EQ(back.host_flag, 1);
  EXPECT_EQ(back.name, "ann");
}

TEST(SessionJoin, ANameIsCutTo127BytesAndReadBackSo) {
  JoinRecord record;
  record.name = std::string(300, 'n');
  const SessionMessage join = encode_join(record);
  EXPECT_EQ(join.payload[8 + 126], 'n');
  EXPECT_EQ(join.payload[8 + 127], '\0');
  EXPECT_EQ(decode_join(join).name, std::string(127, 'n'));
}

TEST(SessionJoin, AnyPayloadAPeerSendsReadsAsARecord) {
  const struct {
    const char* what;
    std::string payload;
    int is_query;
    std::string name;
  } cases[] = {
      {"empty", "", 0, ""},
      {"short, without a name", std::string("\xFF\xFF\xFF\xFF\xFE\xFF\x07", 7), 1, ""},
      {"a name without its terminator", std::string(8, '\0') + "bob", 0, "bob"},
      {"a flag byte other than 1", std::string(6, '\0') + std::string("\x80\x00", 2) + "q", 1, "q"},
      {"no terminator in 128 name bytes", std::string(8, '\0') + std::string(200, 'z'), 0,
       std::string(127, 'z')},
  };
  for (const auto& c : cases) {
    const JoinRecord record = decode_join(c.payload.data(), static_cast<int>(c.payload.size()));
    EXPECT_EQ(record.is_query, c.is_query) << c.what;
    EXPECT_EQ(record.name, c.name) << c.what;
  }
}

}  // namespace
}  // namespace zbx
