#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/lifecycle_steps.h"
#include "runtime/net/session/session_timing.h"
#include "runtime/platform/socket_calls.h"
#include "tests/net/session/session_test_support.h"
#include "tests/net/session/session_wire_client.h"
#include "tests/support/scoped_call.h"

namespace zbx {
namespace {

using test::eventually;
using test::LoopbackPeer;
using test::name_of;
using test::next_received;
using test::received;
using test::WireClient;
using Session = test::Session;

TEST_F(Session, PlayersGetIdsFrom101InOrderAndQueryPlayersShareTheSequence) {
  const int port = host();
  EXPECT_EQ(player_create(RtString("ann")), 101);
  WireClient remote(port);
  EXPECT_EQ(remote.join("bob"), 102);
  EXPECT_EQ(player_count(), 2);  // the query player (103) is not counted
  EXPECT_EQ(player_create(RtString("cy")), 104);
  EXPECT_EQ(player_count(), 3);
  EXPECT_EQ(player_id_at(0), 101);
  EXPECT_EQ(player_id_at(1), 102);
  EXPECT_EQ(player_id_at(2), 104);
  EXPECT_EQ(player_id_at(3), 0);  // one past the last
  EXPECT_EQ(player_id_at(-1), 0);
  EXPECT_EQ(name_of(102), "bob");
  EXPECT_EQ(name_of(104), "cy");
  EXPECT_EQ(name_of(999), "NO_DATA");
  EXPECT_EQ(name_of(103), "query");
}

TEST_F(Session, AJoinWhileTheHostIsNotAcceptingIsNeverRegistered) {
  const int port = host();
  WireClient remote(port);
  ASSERT_EQ(remote.join("first"), 101);
  session_set_accepting(0);
  SessionMessage join = bare_message(kMessageJoin, kHostId, kHostId);
  set_payload(join, "\xff\xff\xff\xff\xfe\xff\0\0late", 12);
  remote.send(join);
  std::vector<SessionMessage> before;
  // The host has handled the join when it answers a hello sent after it, and no welcome came first.
  ASSERT_TRUE(remote.round_trip(101, &before));
  EXPECT_TRUE(before.empty()) << "type " << int(before.front().type);
  session_set_accepting(1);
  EXPECT_EQ(player_count(), 1);
}

TEST_F(Session, ABroadcastReachesEveryOtherPlayerOnceAndNotItsSender) {
  const int port = host();
  const int ann = player_create(RtString("ann"));
  const int bob = player_create(RtString("bob"));
  WireClient remote(port);
  const int cy = remote.join("cy");
  ASSERT_EQ(cy, 103);
  EXPECT_EQ(message_send(ann, 0, RtString("hello all")), 1);
  ASSERT_TRUE(eventually([&] { return received(bob) == "hello all"; }));
  EXPECT_EQ(last_sender(), ann);
  SessionMessage m;
  ASSERT_TRUE(remote.next_data(m));
  EXPECT_EQ(std::string(m.payload, m.length), "hello all");
  EXPECT_EQ(m.to, cy);
  EXPECT_EQ(m.from, ann);
  // Sent after the broadcast, so they come after any copy of it.
  EXPECT_EQ(message_send(bob, ann, RtString("to ann")), 1);
  EXPECT_EQ(message_send(ann, bob, RtString("to bob")), 1);
  EXPECT_EQ(message_send(ann, cy, RtString("to cy")), 1);
  EXPECT_EQ(next_received(ann), "to ann");  // never back to the sender
  EXPECT_EQ(next_received(bob), "to bob");  // and only once
  ASSERT_TRUE(remote.next_data(m));
  EXPECT_EQ(std::string(m.payload, m.length), "to cy");
}

TEST_F(Session, AMessageToOnePlayerReachesOnlyThatPlayer) {
  const int port = host();
  const int ann = player_create(RtString("ann"));
  const int bob = player_create(RtString("bob"));
  WireClient remote(port);
  const int cy = remote.join("cy");
  ASSERT_TRUE(
      remote.send(data_message(static_cast<std::uint16_t>(cy), static_cast<std::uint16_t>(bob), "psst", 4)));
  ASSERT_TRUE(eventually([&] { return received(bob) == "psst"; }));
  EXPECT_EQ(last_sender(), cy);
  EXPECT_EQ(received(ann), "");
  EXPECT_EQ(message_send(bob, cy, RtString("back")), 1);
  SessionMessage m;
  ASSERT_TRUE(remote.next_data(m));
  EXPECT_EQ(std::string(m.payload, m.length), "back");
  EXPECT_EQ(m.from, bob);
}

TEST_F(Session, ReceivingWithNothingQueuedGivesEmptyAndKeepsTheLastSender) {
  const int port = host();
  const int ann = player_create(RtString("ann"));
  WireClient remote(port);
  const int bob = remote.join("bob");
  remote.send(data_message(static_cast<std::uint16_t>(bob), static_cast<std::uint16_t>(ann), "one", 3));
  ASSERT_TRUE(eventually([&] { return received(ann) == "one"; }));
  EXPECT_EQ(last_sender(), bob);
  EXPECT_EQ(received(ann), "");
  EXPECT_EQ(received(4000), "");  // an unknown player
  EXPECT_EQ(last_sender(), bob);
}

TEST_F(Session, ATextOfMoreThan1023BytesIsRefusedWholeAnd1023ArriveWhole) {
  const int port = host();
  const int ann = player_create(RtString("ann"));
  WireClient remote(port);
  const int bob = remote.join("bob");
  const std::string longest(1023, 'x');
  const std::string too_long(1024, 'y');
  EXPECT_EQ(message_send(ann, bob, RtString(too_long.c_str())), 0);
  EXPECT_EQ(message_send(ann, bob, RtString(longest.c_str())), 1);
  SessionMessage m;
  ASSERT_TRUE(remote.next_data(m));
  EXPECT_EQ(std::string(m.payload, m.length), longest);  // the refused one never went out
}

TEST_F(Session, DepartedPlayersComeMostRecentFirstWithEveryPlayerOfAClosedConnection) {
  const int port = host();
  WireClient first(port);
  WireClient second(port);
  const int a = first.join("a");
  const int b = second.join("b");
  const int c = second.join("c");  // a second player on the same connection
  ASSERT_EQ(a, 101);
  ASSERT_EQ(b, 102);
  ASSERT_EQ(c, 103);
  first.close();
  ASSERT_TRUE(eventually([] { return player_count() == 2; }));
  second.close();
  ASSERT_TRUE(eventually([] { return player_count() == 0; }));
  std::vector<int> departed;
  for (int id; (id = departed_player()) != 0;) departed.push_back(id);
  EXPECT_EQ(departed, (std::vector<int>{c, b, a}));
}

TEST_F(Session, ALeaveRemovesThePlayerAndOnlyTheHostListsDepartures) {
  const int port = host();
  const int ann = player_create(RtString("ann"));
  WireClient remote(port);
  ASSERT_EQ(remote.join("bob"), 102);
  player_remove(ann);
  player_remove(70000);  // outside the id range: nothing is sent
  ASSERT_TRUE(eventually([] { return player_count() == 1; }));
  EXPECT_EQ(departed_player(), ann);
  EXPECT_EQ(departed_player(), 0);
}

// The one test that waits out the real request wait: its five seconds are the promise.
TEST_F(Session, PlayerCreateFailsAfterFiveSecondsWhenTheHostStopsAccepting) {
  host();
  session_set_accepting(0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(player_create(RtString("late")), 0);
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(waited.count(), 4500);
  session_set_accepting(1);
  EXPECT_EQ(player_create(RtString("on time")), 101);
}

TEST_F(Session, EndingWithoutASessionStillStopsTheSocketLayerOnce) {
  ASSERT_TRUE(socket_start());
  ASSERT_TRUE(socket_start());
  session_end();
  EXPECT_EQ(socket_start_count(), 1);
  EXPECT_EQ(session_running(), 0);
}

TEST_F(Session, HostingOnPortZeroListensOn27910) {
  if (session_host(0) == 1) {
    LoopbackPeer probe = LoopbackPeer::connect(27910);
    EXPECT_TRUE(probe.valid());
    WireClient remote(27910);
    EXPECT_EQ(remote.join("x"), 101);
  } else {
    // Someone else holds 27910 right now: then a listen there must fail too.
    ASSERT_TRUE(socket_start());
    const int slot = tcp_listen(27910);
    EXPECT_EQ(slot, -1);
    if (slot >= 0) close_slot(slot);
  }
}

TEST_F(Session, EndingStopsTheWorkerAndClosesTheSessionsConnections) {
  const int port = host();
  WireClient remote(port);
  ASSERT_EQ(remote.join("x"), 101);
  EXPECT_EQ(session_running(), 1);
  session_end();
  EXPECT_EQ(session_running(), 0);
  EXPECT_TRUE(remote.link().sees_close());
}

// --- hostile clients against the host -------------------------------------------------------

TEST_F(Session, AHeaderAnnouncingMoreThan1024BytesClosesThatConnection) {
  const int port = host();
  WireClient hostile(port);
  const int id = hostile.join("big");
  ASSERT_EQ(id, 101);
  SessionMessage m = data_message(static_cast<std::uint16_t>(id), kToEveryone, "", 0);
  std::string bytes = WireClient::wire(m);
  bytes[1] = static_cast<char>(1025 & 0xFF);
  bytes[2] = static_cast<char>(1025 >> 8);
  ASSERT_TRUE(hostile.send_raw(bytes));
  EXPECT_TRUE(hostile.link().sees_close());
  ASSERT_TRUE(eventually([] { return player_count() == 0; }));
  EXPECT_EQ(departed_player(), id);
  EXPECT_EQ(session_running(), 1);  // the host goes on
  WireClient next(port);
  EXPECT_EQ(next.join("next"), 103);  // 102 was the host's query player
}

// What the system's receives have given the session so far.
std::atomic<long long> bytes_received{0};
int counting_receive(platform::SocketHandle socket, void* buffer, int size) {
  const int n = platform::system_socket_calls().receive(socket, buffer, size);
  if (n > 0) bytes_received += n;
  return n;
}

TEST_F(Session, AHeaderAndPayloadSplitOverManySendsArriveAsOneMessage) {
  test::ScopedCall<platform::SocketCalls, decltype(platform::SocketCalls::receive)> counting(
      platform::socket_calls(), &platform::SocketCalls::receive, &counting_receive);
  const int port = host();
  const int ann = player_create(RtString("ann"));
  WireClient remote(port);
  const int bob = remote.join("bob");
  const std::string bytes = WireClient::wire(
      data_message(static_cast<std::uint16_t>(bob), static_cast<std::uint16_t>(ann), "split up", 8));
  const std::size_t cuts[] = {0, 1,  3,           6,
                              7, 10, bytes.size()};  // inside the header, at its end, in the payload
  const long long before = bytes_received;
  for (std::size_t i = 0; i + 1 < sizeof cuts / sizeof cuts[0]; ++i) {
    ASSERT_TRUE(remote.send_raw(bytes.substr(cuts[i], cuts[i + 1] - cuts[i])));
    // Each piece read before the next is sent: each one its own receive.
    ASSERT_TRUE(eventually([&] { return bytes_received >= before + static_cast<long long>(cuts[i + 1]); }));
  }
  remote.send(data_message(static_cast<std::uint16_t>(bob), static_cast<std::uint16_t>(ann), "next", 4));
  EXPECT_EQ(next_received(ann), "split up");
  EXPECT_EQ(next_received(ann), "next");  // still in step
  session_end();                          // the worker gone before the receive is given back
}

TEST_F(Session, NobodySpeaksOrLeavesInTheNameOfAnotherConnectionsPlayer) {
  const int port = host();
  const int ann = player_create(RtString("ann"));
  const int bob = player_create(RtString("bob"));
  WireClient hostile(port);
  const int eve = hostile.join("eve");
  ASSERT_EQ(eve, 103);
  const std::uint16_t forged = static_cast<std::uint16_t>(ann);
  hostile.send(data_message(forged, static_cast<std::uint16_t>(bob), "forged", 6));
  hostile.send(bare_message(kMessageLeave, kHostId, forged));
  hostile.send(bare_message(kMessageWelcome, 999, kHostId));  // no client speaks for the host
  hostile.send(bare_message(kRequestCount, kHostId, forged));
  hostile.send(data_message(static_cast<std::uint16_t>(eve), static_cast<std::uint16_t>(bob), "honest", 6));
  // Answered after everything before it: no reply to the forged request came first.
  std::vector<SessionMessage> before;
  ASSERT_TRUE(hostile.round_trip(static_cast<std::uint16_t>(eve), &before));
  EXPECT_TRUE(before.empty()) << "type " << int(before.front().type);
  EXPECT_EQ(next_received(bob), "honest");  // the forged text never came
  EXPECT_EQ(player_count(), 3);             // ann did not leave
  EXPECT_EQ(departed_player(), 0);
  EXPECT_EQ(player_create(RtString("dan")), 105);  // 104 went to the host's query player
}

TEST_F(Session, TheConnectionBeyond128IsClosedAtOnce) {
  const int port = host();
  player_create(RtString("host player"));  // the host's own link is connection 1
  std::vector<std::unique_ptr<WireClient>> clients;
  // Each one joins, so the host keeps it (one without a player would make
  // room for a newer connection).
  for (int i = 0; i < kSessionConnectionLimit - 1; ++i) {
    clients.emplace_back(new WireClient(port));
    ASSERT_TRUE(clients.back()->connected());
    ASSERT_NE(clients.back()->join("p" + std::to_string(i)), 0) << i;
  }
  WireClient extra(port);
  ASSERT_TRUE(extra.connected());  // the system's backlog takes it...
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(extra.link().sees_close(3000));  // ...and the host closes it at once
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_NE(clients.front()->join("first"), 0);  // the held ones keep working
}

TEST_F(Session, EachMessageGoesOutWholeWhileTheWorkerSendsJoins) {
  const int port = host();
  const int ann = player_create(RtString("ann"));
  WireClient remote(port);
  const int bob = remote.join("bob");
  constexpr int kMessages = 300;
  std::thread sender([&] {
    for (int i = 0; i < kMessages; ++i) {
      const std::string t = "message " + std::to_string(i) + std::string(200, '.');
      message_send(ann, bob, RtString(t.c_str()));
    }
  });
  std::vector<int> made;
  for (int i = 0; i < 20; ++i) made.push_back(player_create(RtString(("p" + std::to_string(i)).c_str())));
  sender.join();
  for (int id : made) EXPECT_NE(id, 0);
  int got = 0;
  SessionMessage m;
  while (got < kMessages && remote.next_data(m, 3000)) {
    const std::string t = "message " + std::to_string(got) + std::string(200, '.');
    ASSERT_EQ(std::string(m.payload, m.length), t);
    ++got;
  }
  EXPECT_EQ(got, kMessages);
}

// --- a joining program against a host that misbehaves ------------------------------------

// A hand-made host: welcomes the query player and answers the hello (the
// program's receives counted by counting_receive).
int serve_join(LoopbackPeer& link, WireReader& reader) {
  SessionMessage m;
  auto next = [&]() {
    for (int i = 0; i < 300; ++i) {
      if (reader.take(m) == WireReader::kMessage) return true;
      std::string bytes = link.receive(512, 20);
      reader.append(bytes.data(), static_cast<int>(bytes.size()));
    }
    return false;
  };
  if (!next() || m.type != kMessageJoin) return 0;
  link.send_all(WireClient::wire(bare_message(kMessageWelcome, 101, kHostId)));
  if (!next() || m.type != kRequestHello) return 0;
  SessionMessage hello = bare_message(kRequestHello, m.from, kHostId);
  set_payload_u16(hello, 1);
  // The reply's header in two pieces, the first read before the second comes.
  const std::string bytes = WireClient::wire(hello);
  const long long before = bytes_received;
  link.send_all(bytes.substr(0, 4));
  eventually([&] { return bytes_received >= before + 4; });
  link.send_all(bytes.substr(4));
  return m.from;
}

TEST_F(Session, AJoiningProgramEndsItsSessionOnAnOversizedHeaderFromTheHost) {
  test::ScopedCall<platform::SocketCalls, decltype(platform::SocketCalls::receive)> counting(
      platform::socket_calls(), &platform::SocketCalls::receive, &counting_receive);
  LoopbackPeer server = LoopbackPeer::listen();
  std::atomic<bool> joined{false};
  std::thread host_side([&] {
    LoopbackPeer link = server.accept(3000);
    WireReader reader;
    if (serve_join(link, reader) != 101) return;
    std::string bad = WireClient::wire(bare_message(kMessageData, 101, kHostId));
    bad[1] = static_cast<char>(0xFF);
    bad[2] = static_cast<char>(0xFF);
    eventually([&] { return joined.load(); });  // the program has its session
    link.send_all(bad);
    link.sees_close(3000);
  });
  EXPECT_EQ(session_join(RtString("127.0.0.1"), server.port()), 1);
  joined = true;
  EXPECT_TRUE(eventually([] { return session_running() == 0; }));
  host_side.join();
  session_end();
}

// The system takes the connection into its backlog; the hello is never answered.
TEST_F(Session, JoiningAHostThatNeverAnswersFailsWhenTheRequestWaitIsUp) {
  ScopedSessionTiming quick;
  quick.timing().wait_checks = 25;  // half a second
  LoopbackPeer server = LoopbackPeer::listen();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(session_join(RtString("127.0.0.1"), server.port()), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(450));
  EXPECT_LT(waited, std::chrono::milliseconds(4500));  // the shortened wait ended it, not the real one
  EXPECT_EQ(session_running(), 0);
}

}  // namespace
}  // namespace zbx

namespace zbx {
namespace {

// A program that links the session has its start-up and release steps in
// their slots: the start-up step makes the idle session, the release step
// ends it, as runtime_start and runtime_release call them.
TEST(SessionLifecycle, TheSessionFillsItsStartUpAndReleaseSlots) {
  session_shutdown();
  ASSERT_EQ(network_session(), nullptr);
  run_lifecycle_step(LifecycleStep::session_create);
  ASSERT_NE(network_session(), nullptr);
  EXPECT_EQ(network_session()->listen_slot, -1);
  run_lifecycle_step(LifecycleStep::session_shutdown);
  EXPECT_EQ(network_session(), nullptr);
  session_create();  // as the other tests expect it
}

}  // namespace
}  // namespace zbx
