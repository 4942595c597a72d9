// The session host against peers that flood it, read slowly or not at all,
// hold connections without joining, register too many players or use up
// the ids: each is closed or refused within its bound, and the others go on.
// Every limit is shortened through SessionTiming, so no test waits out the real ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/net/session/net_session.h"
#include "runtime/net/session/session_timing.h"
#include "runtime/platform/socket_calls.h"
#include "tests/net/session/session_test_support.h"
#include "tests/net/session/session_websocket_client.h"
#include "tests/net/session/session_wire_client.h"
#include "tests/support/scoped_call.h"

namespace zbx::test {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Read and drop what comes until the host closes the link: whether it did within timeout_ms.
bool closed_within(LoopbackPeer& link, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (!link.has_data(static_cast<int>(std::max<long long>(left, 1)))) continue;
    if (link.receive(65536, 200).empty()) return true;
  }
  return false;
}

// The host's record of a local player's queue (messages, what they cost).
std::pair<std::size_t, std::size_t> queue_of(int id) {
  NetSession& s = *network_session();
  SessionHold hold(s);
  for (const PlayerRecord& player : s.local_players) {
    if (player.id == id) return {player.messages.size(), player.queued_bytes};
  }
  return {0, 0};
}

// n data messages of text from one player to another, as one run of bytes.
std::string data_run(int from, int to, const std::string& text, int n) {
  std::string one =
      WireClient::wire(data_message(static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to),
                                    text.c_str(), static_cast<int>(text.size())));
  std::string run;
  run.reserve(one.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) run += one;
  return run;
}

// The good client and the host's player exchange a message each way.
void expect_exchange(WireClient& good, int good_id, int me) {
  ASSERT_EQ(message_send(me, good_id, RtString("ping")), 1);
  SessionMessage m;
  ASSERT_TRUE(good.next_data(m, 3000));
  EXPECT_EQ(std::string(m.payload, m.length), "ping");
  ASSERT_TRUE(good.send(
      data_message(static_cast<std::uint16_t>(good_id), static_cast<std::uint16_t>(me), "pong", 4)));
  EXPECT_TRUE(eventually([&] { return received(me) == "pong"; }));
}

struct FloodCase {
  const char* what;
  bool to_itself;  // to its own player (its output grows), else to the host's player (a queue grows)
  int text_size;   // bytes of each message's text
  int messages;    // how many it sends
};

class Flood : public Session, public ::testing::WithParamInterface<FloodCase> {};

// A peer that sends far more than anyone takes is closed, its player
// departs, and what the host holds for it stays within the bounds.
TEST_P(Flood, AFlooderIsClosedAndTheHostHoldsNoMoreThanItsBounds) {
  const FloodCase& c = GetParam();
  const int port = host();
  const int me = player_create(RtString("host"));  // never reads while the flood lasts
  ASSERT_NE(me, 0);
  WireClient good(port);
  const int good_id = good.join("good");
  ASSERT_NE(good_id, 0);
  WireClient flooder(port);
  const int flooder_id = flooder.join("flooder");
  ASSERT_NE(flooder_id, 0);
  ASSERT_EQ(player_count(), 3);

  const std::string text(static_cast<std::size_t>(c.text_size), 'f');
  const int target = c.to_itself ? flooder_id : me;
  constexpr int kPerSend = 1000;
  std::thread sender([&] {
    const std::string run = data_run(flooder_id, target, text, kPerSend);
    for (int sent = 0; sent < c.messages; sent += kPerSend) {
      if (!flooder.send_raw(run)) break;  // closed by the host
    }
  });
  sender.join();  // ends when the host closes the link, or after all of them
  EXPECT_TRUE(closed_within(flooder.link(), 5000)) << c.what;
  EXPECT_TRUE(eventually([&] { return name_of(flooder_id) == "NO_DATA"; }))
      << c.what << ": its player departs";
  const auto queue = queue_of(me);
  EXPECT_LE(queue.first, static_cast<std::size_t>(kPlayerQueueMessages));
  EXPECT_LE(queue.second, kPlayerQueueBytes);
  if (!c.to_itself) {
    EXPECT_GT(queue.first, 0u);  // what came within the bound stays
  }
  while (!received(me).empty()) {
  }
  expect_exchange(good, good_id, me);
  EXPECT_EQ(session_running(), 1);
}

INSTANTIATE_TEST_SUITE_P(Session, Flood,
                         ::testing::Values(FloodCase{"to the host's player", false, 1,
                                                     kPlayerQueueMessages * 3},
                                           FloodCase{"to itself, reading nothing", true, 1000, 40000}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) {
                           return std::string(info.param.to_itself ? "ToItself" : "ToTheHostsPlayer");
                         });

// A client that reads a little now and then, and one that reads nothing,
// while the host's player broadcasts: both are closed, and a good reader gets
// every message within 100 ms all along.
TEST_F(Session, ASlowReaderAndANonReaderAreClosedWhileTheOthersKeepUp) {
  ScopedSessionTiming quick;
  quick.timing().stall_ms = 1000;
  const int port = host();
  const int me = player_create(RtString("host"));
  WireClient good(port);
  const int good_id = good.join("good");
  WireClient stuck(port);
  const int stuck_id = stuck.join("stuck");
  WireClient slow(port);
  const int slow_id = slow.join("slow");
  ASSERT_TRUE(me != 0 && good_id != 0 && stuck_id != 0 && slow_id != 0);

  std::atomic<bool> sending{true};
  std::thread slow_reader([&] {
    while (sending) {
      slow.link().receive(4096, 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  });
  constexpr int kMessages = 8000;  // two each millisecond or so: 8 MB to each reader
  std::atomic<long long> worst_us{0};
  std::atomic<int> arrived{0};
  std::thread good_reader([&] {
    SessionMessage m;
    while (arrived < kMessages && good.next_data(m, 3000)) {
      long long sent_us = 0;
      if (std::sscanf(m.payload, "%lld", &sent_us) != 1) break;
      const long long took = now_us() - sent_us;
      if (took > worst_us) worst_us = took;
      ++arrived;
    }
  });
  for (int k = 0; k < kMessages; ++k) {
    std::string text = std::to_string(now_us()) + " ";
    text.resize(1000, '.');
    ASSERT_EQ(message_send(me, 0, RtString(text.c_str())), 1);
    if (k % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(8));
  }
  good_reader.join();
  sending = false;
  slow_reader.join();

  EXPECT_EQ(arrived.load(), kMessages);
  EXPECT_LT(worst_us.load(), 100000) << "the longest delivery, in microseconds";
  EXPECT_TRUE(
      eventually([&] { return name_of(stuck_id) == "NO_DATA" && name_of(slow_id) == "NO_DATA"; }, 5000));
  EXPECT_TRUE(closed_within(stuck.link(), 5000));
  EXPECT_TRUE(closed_within(slow.link(), 5000));
  EXPECT_EQ(player_count(), 2);
}

// 127 connections that never join cannot keep a joiner out: the oldest of
// them make room, and every one of them is closed once its time to join is up.
TEST_F(Session, OneHundredTwentySevenSilentConnectionsDoNotKeepAJoinerOut) {
  ScopedSessionTiming quick;
  quick.timing().join_ms = 1500;  // longer than 128 connects and a join take
  const int port = host();
  const int me = player_create(RtString("host"));
  ASSERT_NE(me, 0);
  std::vector<std::unique_ptr<WireClient>> silent;
  for (int i = 0; i < kSessionConnectionLimit - 1; ++i) {
    silent.emplace_back(new WireClient(port));
    ASSERT_TRUE(silent.back()->connected());
  }
  ASSERT_TRUE(silent.back()->send_raw(std::string(1, '\x03')));  // one byte of a header, then nothing
  WireClient joiner(port);
  const auto start = Clock::now();
  const int id = joiner.join("joiner", 0, 5000);
  EXPECT_NE(id, 0);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(quick.timing().join_ms));
  int closed = 0;
  for (auto& c : silent) closed += closed_within(c->link(), 6000) ? 1 : 0;
  EXPECT_EQ(closed, kSessionConnectionLimit - 1);
  expect_exchange(joiner, id, me);  // the joiner is held: it has its player
}

// One connection registers at most 16 players; the 17th join gets no
// welcome, and other connections still join.
TEST_F(Session, TheSeventeenthPlayerOfAConnectionIsRefused) {
  const int port = host();
  WireClient many(port);
  std::vector<int> ids;
  for (int i = 0; i < kPlayersPerConnection; ++i) {
    ids.push_back(many.join("p" + std::to_string(i)));
    ASSERT_NE(ids.back(), 0) << i;
  }
  // Handled when a hello sent after it is answered, and no welcome came first.
  ASSERT_TRUE(many.send(join_message("one too many")));
  std::vector<SessionMessage> before;
  ASSERT_TRUE(many.round_trip(static_cast<std::uint16_t>(ids.front()), &before));
  EXPECT_TRUE(before.empty()) << "type " << int(before.front().type);
  EXPECT_EQ(player_count(), kPlayersPerConnection);
  // A leave makes room again on the same connection.
  ASSERT_TRUE(many.send(bare_message(kMessageLeave, kHostId, static_cast<std::uint16_t>(ids.back()))));
  EXPECT_NE(many.join("after a leave"), 0);
  WireClient other(port);
  EXPECT_NE(other.join("other"), 0);
  EXPECT_EQ(player_count(), kPlayersPerConnection + 1);
}

// Past 65279 the next id is the lowest free one from 101, and on from there.
TEST_F(Session, IdsPast65279AreTheLowestFreeFrom101) {
  const int port = host();
  WireClient remote(port);
  ASSERT_EQ(remote.join("a"), 101);
  const int b = remote.join("b");
  ASSERT_EQ(b, 102);
  ASSERT_EQ(remote.join("c"), 103);
  ASSERT_TRUE(remote.send(bare_message(kMessageLeave, kHostId, static_cast<std::uint16_t>(b))));
  ASSERT_TRUE(eventually([] { return departed_player() == 102; }));
  {
    NetSession& s = *network_session();
    SessionHold hold(s);
    s.next_player_id = 65278;  // as after 65 thousand registrations
  }
  EXPECT_EQ(remote.join("d"), 65278);
  EXPECT_EQ(remote.join("e"), 65279);
  EXPECT_EQ(remote.join("f"), 102);  // 101 and 103 are taken
  EXPECT_EQ(remote.join("g"), 104);
  EXPECT_EQ(player_create(RtString("h")), 105);
  EXPECT_EQ(name_of(102), "f");
}

// A connection without a player is closed when its time to join is up;
// one that joined in time stays.
TEST_F(Session, AConnectionThatDoesNotJoinInTimeIsClosed) {
  ScopedSessionTiming quick;
  quick.timing().join_ms = 400;
  const int port = host();
  WireClient silent(port);
  WireClient joined(port);
  ASSERT_NE(joined.join("in time"), 0);
  const auto start = Clock::now();
  WireClient witness(port);  // accepted after the joined one: once it goes, that one's time is up too
  EXPECT_TRUE(closed_within(silent.link(), 3000));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(quick.timing().join_ms / 2));
  EXPECT_TRUE(closed_within(witness.link(), 3000));
  EXPECT_EQ(player_count(), 1);
  EXPECT_NE(joined.join("still here"), 0);
}

// The hosting program's own link is no peer's: it may wait for its first
// player as long as it likes, and registers as many as the program makes.
TEST_F(Session, TheHostsOwnLinkIsHeldWithoutAPlayerAndTakesMoreThanSixteen) {
  ScopedSessionTiming quick;
  quick.timing().join_ms = 300;
  const int port = host();
  WireClient witness(port);  // accepted after the host's own link: once it goes, that one's time is up too
  EXPECT_TRUE(closed_within(witness.link(), 3000));
  EXPECT_EQ(session_running(), 1);
  for (int i = 0; i <= kPlayersPerConnection; ++i) EXPECT_NE(player_create(RtString("mine")), 0) << i;
  EXPECT_EQ(player_count(), kPlayersPerConnection + 1);
}

// A browser that finishes its upgrade but registers no player is closed
// when its time to join is up, as a native connection is.
TEST_F(Session, ABrowserThatUpgradesButNeverJoinsIsClosed) {
  ScopedSessionTiming quick;
  quick.timing().join_ms = 500;
  const int port = host();
  WebSocketClient idle(port);
  ASSERT_TRUE(idle.open());
  WebSocketClient joined(port);
  ASSERT_TRUE(joined.open());
  ASSERT_NE(joined.join("in time"), 0);
  EXPECT_EQ(idle.close_status(3000), -1);  // closed, without a word
  EXPECT_NE(joined.join("still here"), 0);
}

// Whatever a peer does, ending the session takes less than two seconds.
TEST_F(Session, TheEndTakesUnderTwoSecondsWhileAPeerTakesNothing) {
  const int port = host();
  const int me = player_create(RtString("host"));
  WireClient stuck(port);
  ASSERT_NE(stuck.join("stuck"), 0);  // then reads nothing
  const std::string text(1000, 's');
  for (int k = 0; k < 3000; ++k) message_send(me, 0, RtString(text.c_str()));
  const auto start = Clock::now();
  session_end();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(session_running(), 0);
}

int failing_wait(platform::SocketWait*, int, int) { return -kSocketNetworkDown; }

// A system whose wait fails: the worker tries every socket after the idle
// time instead, and the session still relays.
TEST_F(Session, AHostWhoseWaitFailsStillRelays) {
  test::ScopedCall<platform::SocketCalls, decltype(platform::SocketCalls::wait_any)> fail(
      platform::socket_calls(), &platform::SocketCalls::wait_any, &failing_wait);
  const int port = host();
  const int me = player_create(RtString("host"));
  ASSERT_NE(me, 0);
  WireClient good(port);
  const int good_id = good.join("good");
  ASSERT_NE(good_id, 0);
  expect_exchange(good, good_id, me);
  session_end();  // the worker gone before the wait is given back
}

// A host made by hand on the loopback: it welcomes every join and answers
// hellos until the test takes its link over, which then stays open.
class FakeHost {
 public:
  FakeHost() : listener_(LoopbackPeer::listen()) {
    thread_ = std::thread([this] { answer(); });
  }
  ~FakeHost() { take_link(); }
  int port() const { return listener_.port(); }
  // No more answers: the link is the test's from now on.
  LoopbackPeer& take_link() {
    answering_ = false;
    if (thread_.joinable()) thread_.join();
    return link_;
  }

 private:
  void answer() {
    link_ = listener_.accept(3000);
    WireReader reader;
    SessionMessage m;
    std::uint16_t next = kFirstPlayerId;
    while (answering_ && link_.valid()) {
      const std::string bytes = link_.receive(4096, 20);
      reader.append(bytes.data(), static_cast<int>(bytes.size()));
      while (reader.take(m) == WireReader::kMessage) {
        if (m.type == kMessageJoin)
          link_.send_all(WireClient::wire(bare_message(kMessageWelcome, next++, kHostId)));
        if (m.type == kRequestHello) {
          SessionMessage reply = bare_message(kRequestHello, m.from, kHostId);
          set_payload_u16(reply, 1);
          link_.send_all(WireClient::wire(reply));
        }
      }
    }
  }

  LoopbackPeer listener_;
  LoopbackPeer link_;
  std::atomic<bool> answering_{true};
  std::thread thread_;
};

// A joined program whose host stops reading: sends give up after the stall
// time, and the runtime's end takes under two seconds.
TEST_F(Session, TheRuntimesEndTakesUnderTwoSecondsWhenTheHostTakesNothing) {
  ScopedSessionTiming quick;
  quick.timing().stall_ms = 200;
  FakeHost fake;
  ASSERT_EQ(session_join(RtString("127.0.0.1"), fake.port()), 1);
  const int me = player_create(RtString("client"));
  ASSERT_NE(me, 0);
  fake.take_link();  // from now on the host reads nothing
  const std::string text(1000, 'c');
  int refused = 0;
  for (int k = 0; k < 40000 && refused == 0; ++k) refused += message_send(me, 0, RtString(text.c_str())) == 0;
  EXPECT_EQ(refused, 1);  // the system's buffers filled, and the send gave up
  const auto start = Clock::now();
  session_shutdown();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  session_create();  // as the fixture expects
}

// A joined program whose player takes nothing: its worker stops reading the
// host link at the queue's bound (so the host sees a slow reader) and reads
// on once the program has taken the messages.
TEST_F(Session, AJoinedProgramStopsReadingItsHostWhileAPlayersQueueIsFull) {
  FakeHost fake;
  ASSERT_EQ(session_join(RtString("127.0.0.1"), fake.port()), 1);
  const int me = player_create(RtString("reads later"));
  ASSERT_NE(me, 0);
  LoopbackPeer& link = fake.take_link();
  const std::string run = data_run(500, me, "x", 1000);
  // Up to 40 MB: more than any loopback buffers take. The program reads on
  // until the queue is at its bound; after that no room for a while shows
  // that it reads nothing more.
  int runs = 0;
  std::size_t at = 0;
  for (int waits = 0; runs < 5000 && waits < 50;) {
    if (link.send_from(run, at, 200)) {
      ++runs;
      at = 0;
    } else if (queue_of(me).first >= static_cast<std::size_t>(kPlayerQueueMessages)) {
      break;
    } else {
      ++waits;  // still reading: the room comes
    }
  }
  EXPECT_LT(runs, 5000) << "the program never stopped reading";
  const auto queue = queue_of(me);
  EXPECT_GE(queue.first, static_cast<std::size_t>(kPlayerQueueMessages));
  // Beyond the bound at most what one cycle reads (16 receives of a reader's capacity).
  EXPECT_LE(queue.first, static_cast<std::size_t>(kPlayerQueueMessages + 16 * WireReader::kCapacity / 8));
  std::size_t taken = 0;
  while (taken < queue.first + 1000 && received(me) == "x") ++taken;
  EXPECT_GE(taken, queue.first);
  EXPECT_TRUE(eventually([&] { return queue_of(me).first > 0; }));  // what waited comes in now
  EXPECT_EQ(session_running(), 1);
}

}  // namespace
}  // namespace zbx::test
