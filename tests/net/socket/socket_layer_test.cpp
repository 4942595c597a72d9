/*
 * Drives the socket layer over the loopback, with a LoopbackPeer as the far end. Tests on TcpLink
 * begin with slot_ and peer_ already connected; tests on Sockets begin with the layer started and
 * no slot open, and open what they need. Receives and accepts do not wait for input, so a test
 * lets one side send, waits in arrives() and only then reads. The slot table, the last socket
 * error, the runtime error and the IP version are state shared by the calls, so checks follow the
 * call they belong to, and some tests plant a value first to see whether it changes.
 */
#include "runtime/net/socket/socket_layer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "runtime/core/timer.h"
#include "runtime/net/socket/address_resolution.h"
#include "runtime/net/socket/net_commands.h"
#include "tests/net/socket/socket_test_support.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::LoopbackPeer;
using test::runtime_error_code;
using Sockets = test::SocketLayer;

// The raw form in which the layer hands out an IPv4 address: four bytes in network order. The
// length is passed because a plain C string would end at the first zero byte, after 0x7f.
const RtString kLoopbackBytes("\x7f\x00\x00\x01", 4);

// Poll a slot until something waits on it: at most two seconds.
bool arrives(int slot) {
  // 400 rounds of 5 ms make the two seconds; coarse sleeps can stretch that.
  for (int i = 0; i < 400; ++i) {
    // Only 1 ends the wait. The -1 for a bad slot is polled again like a 0, so a wrong slot shows
    // up as a late failure. A pending connection on a listener and a peer's close count as
    // arrivals too.
    if (poll_readable(slot) == 1) return true;
    sleep_ms(5);
  }
  return false;
}

class TcpLink : public test::TcpPairLayer {
 protected:
  void SetUp() override {
    // The base must come first: it starts the layer, which Link needs for its connect.
    test::TcpPairLayer::SetUp();
    // A fatal failure inside Link leaves only Link. Passing it on ends SetUp as well, and
    // googletest then skips the test body, which could not work with slot_ at -1.
    ASSERT_NO_FATAL_FAILURE(Link());
  }
};

// --- TCP ---------------------------------------------------------------------------------

TEST_F(TcpLink, SendsAndReceivesBothWays) {
  EXPECT_EQ(send_bytes(slot_, "hello", 5, nullptr), 5);
  EXPECT_EQ(last_socket_error(), 0);
  EXPECT_EQ(peer_.receive_exactly(5), "hello");
  ASSERT_TRUE(peer_.send_all("world"));
  // Without this wait the bytes could still be on their way, and the receive would give -2 instead
  // of 5.
  ASSERT_TRUE(arrives(slot_));
  // Holds old text so that the check shows the receive replacing it, not adding to it.
  RtString text("stale");
  EXPECT_EQ(net_receive(slot_, text, 64), 5);
  EXPECT_EQ(test::text_of(text), "world");
}

TEST_F(TcpLink, RecordsThePeerItConnectedTo) {
  RtString address;
  EXPECT_EQ(test::text_of(net_peer_address(address, slot_)), test::text_of(kLoopbackBytes));
  EXPECT_EQ(net_peer_port(slot_), server_.port());
}

TEST_F(TcpLink, ReceiveWithNothingPendingGivesMinusTwoAndAnEmptyText) {
  RtString text("stale");
  // Results below 1 have distinct meanings: -2 is nothing yet, 0 is the end of the connection, -1
  // is an error. A caller that treats -2 as an end would drop a live connection.
  EXPECT_EQ(net_receive(slot_, text, 64), -2);
  EXPECT_EQ(last_socket_error(), kSocketWouldBlock);
  EXPECT_TRUE(text.empty());
}

TEST_F(TcpLink, ReceiveAfterThePeerClosedGivesZeroAndAnEmptyText) {
  peer_.close();
  ASSERT_TRUE(arrives(slot_));
  RtString text("stale");
  EXPECT_EQ(net_receive(slot_, text, 64), 0);
  EXPECT_TRUE(text.empty());
}

TEST_F(TcpLink, ReceiveAfterAResetGivesZero) {
  ASSERT_EQ(send_bytes(slot_, "unread", 6, nullptr), 6);
  // The bytes must lie in the peer's buffer when it closes; a close with an empty buffer begins as
  // an orderly end, not as a reset.
  ASSERT_TRUE(peer_.has_data());  // there, but never read
  peer_.close();                  // bytes left unread: the system resets the connection
  ASSERT_TRUE(arrives(slot_));
  char buffer[16];
  // 0 whether the system reports the reset (10054) or, as Wine does, an
  // orderly end; the reset code itself is checked through the call table.
  EXPECT_EQ(receive_bytes(slot_, buffer, sizeof buffer, 0), 0);
}

TEST_F(TcpLink, CloseLetsQueuedBytesReachThePeer) {
  const int size = 2 << 20;
  std::string bytes(static_cast<std::size_t>(size), 'q');
  std::size_t received = 0;
  // The peer has to read on a thread of its own: send_bytes comes back only when the whole count
  // is taken, and with nobody reading, full buffers could hold it up forever.
  std::thread reader([&] { received = peer_.receive_exactly(size, 10000).size(); });
  const int sent = send_bytes(slot_, bytes.data(), size, nullptr);
  const int closed = close_slot(slot_);  // at once, with bytes still on their way
  // The join comes before the checks because the reader writes received. No ASSERT may stand
  // between starting the thread and joining it: returning early would destroy a joinable
  // std::thread, which terminates the program.
  reader.join();
  EXPECT_EQ(sent, size);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(received, static_cast<std::size_t>(size));  // a graceful close: nothing is thrown away
  EXPECT_TRUE(peer_.sees_close());
}

TEST_F(TcpLink, ReceiveAllTakesExactlyTheCountAsked) {
  ASSERT_TRUE(peer_.send_all("abcdefgh"));
  ASSERT_TRUE(arrives(slot_));
  char buffer[8] = {};
  // With 1 as the last argument the call takes the full count or nothing. Of the 8 bytes sent,
  // this takes 6 and leaves "gh" for the next call.
  EXPECT_EQ(receive_bytes(slot_, buffer, 6, 1), 6);
  EXPECT_EQ(std::string(buffer, 6), "abcdef");
  EXPECT_EQ(receive_bytes(slot_, buffer, 2, 1), 2);
  EXPECT_EQ(std::string(buffer, 2), "gh");
  EXPECT_EQ(receive_bytes(slot_, buffer, 4, 1), -2);  // nothing had come
  EXPECT_EQ(receive_bytes(slot_, buffer, 0, 1), 0);   // sizes below 1 come back as they are
  EXPECT_EQ(receive_bytes(slot_, buffer, -3, 1), -3);
}

TEST_F(TcpLink, SendOfNoBytesSendsNothing) {
  EXPECT_EQ(send_bytes(slot_, "x", 0, nullptr), 0);
  // A negative count is answered with 0, unlike in receive_bytes, which hands such a size back.
  EXPECT_EQ(send_bytes(slot_, "x", -4, nullptr), 0);
  EXPECT_EQ(net_send(slot_, RtString()), 0);
  EXPECT_EQ(peer_.receive(16, 100), "");
}

TEST_F(TcpLink, LargeSendArrivesWhole) {
  std::string big(1 << 20, '\0');
  // Since 7 is odd, the pattern runs through all 256 byte values, zero included, before it
  // repeats: i = 37 gives 259, stored as 3. A text cut at a zero byte or shifted by a few bytes
  // would not match.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  RtString text(big.data(), static_cast<std::int32_t>(big.size()));
  // The peer reads while the layer sends: a send never returns part of the count.
  std::string received;
  std::thread reader([&] { received = peer_.receive_exactly(static_cast<int>(big.size()), 10000); });
  EXPECT_EQ(net_send(slot_, text), static_cast<int>(big.size()));
  reader.join();
  // EXPECT_EQ would print both megabytes on a mismatch.
  EXPECT_TRUE(received == big);
}

TEST_F(TcpLink, StopClosesTheLastUsersSocketsOnly) {
  ASSERT_TRUE(socket_start());
  ASSERT_TRUE(socket_start());  // three start-ups outstanding
  // SetUp made the first of the three starts. net_stop answers with the starts still outstanding,
  // and the sockets stay open until that reaches 0.
  EXPECT_EQ(net_stop(), 2);
  EXPECT_EQ(send_bytes(slot_, "a", 1, nullptr), 1);  // still open
  EXPECT_EQ(net_stop(), 1);
  EXPECT_EQ(send_bytes(slot_, "b", 1, nullptr), 1);
  EXPECT_EQ(peer_.receive_exactly(2), "ab");
  net_stop();  // the last one
  EXPECT_EQ(socket_start_count(), 0);
  EXPECT_TRUE(peer_.sees_close());
  // A family of kFamilyNone is how a free slot reads, so the last stop has emptied the table as
  // well as closed the connection.
  EXPECT_EQ(peer_address(slot_).family, kFamilyNone);
}

TEST_F(TcpLink, StopWithoutAStartClosesEverySocket) {
  // Undoes the start made in SetUp, so the next stop has no start left to match.
  socket_stop();
  ASSERT_EQ(socket_start_count(), 0);
  // Nothing outstanding: it still closes whatever the table holds, and tells
  // that nothing was started.
  EXPECT_EQ(socket_stop(), kSocketNotInitialised);
  EXPECT_EQ(last_socket_error(), kSocketNotInitialised);
  // The count must stop at 0. If it fell to -1, the next start would bring it only to 0, and the
  // layer would look stopped while in use.
  EXPECT_EQ(socket_start_count(), 0);
  EXPECT_TRUE(peer_.sees_close());  // and the peer's own start-up of the system is untouched
}

TEST_F(TcpLink, CloseFreesTheSlotAndEndsTheConnection) {
  // net_close answers 1 for success and 0 for failure, the reverse of what a reader of close_slot
  // expects, where 0 is success and -1 a refused slot.
  EXPECT_EQ(net_close(slot_), 1);
  EXPECT_TRUE(peer_.sees_close());
  EXPECT_EQ(peer_address(slot_).family, kFamilyNone);
  EXPECT_EQ(net_close(slot_), 0);  // free now: the system's invalid-socket error
  EXPECT_EQ(last_socket_error(), 10038);
}

TEST_F(Sockets, ListenAndAcceptOnLoopback) {
  const int listener = net_listen(0);
  ASSERT_GE(listener, 0) << last_socket_error();
  // Port 0 let the system choose. A listener has no peer, so net_peer_port gives the port it is
  // bound to.
  const int port = net_peer_port(listener);
  ASSERT_GT(port, 0);
  RtString address("stale");
  EXPECT_EQ(net_accept(listener, address), -1);  // nothing pending yet
  // The -1 alone does not tell an empty queue from a real failure; the would-block code does.
  EXPECT_EQ(last_socket_error(), kSocketWouldBlock);
  EXPECT_TRUE(address.empty());
  LoopbackPeer client = LoopbackPeer::connect(port);
  ASSERT_TRUE(client.valid());
  ASSERT_TRUE(arrives(listener));
  const int accepted = net_accept(listener, address);
  ASSERT_GE(accepted, 0) << last_socket_error();
  EXPECT_EQ(test::text_of(address), test::text_of(kLoopbackBytes));
  // The accepted slot records the client's own port, not the port of the listener it came through.
  EXPECT_EQ(net_peer_port(accepted), client.port());
  ASSERT_TRUE(client.send_all("knock"));
  ASSERT_TRUE(arrives(accepted));
  RtString text;
  EXPECT_EQ(net_receive(accepted, text, 5), 5);
  EXPECT_EQ(test::text_of(text), "knock");
}

TEST_F(Sockets, ListeningTwiceOnOnePortIsRefused) {
  const int first = tcp_listen(0);
  ASSERT_GE(first, 0);
  // Asks for the very port the first listener was given, so an option that let two sockets share
  // it would show up here.
  const int second = tcp_listen(net_peer_port(first));
  EXPECT_EQ(second, -1);
  EXPECT_EQ(last_socket_error(), 10048);
}

TEST_F(Sockets, ConnectToAClosedPortIsRefused) {
  int port = 0;
  {
    // Listens only to be given a port by the system; the end of the block gives it up, so nothing
    // listens there when the connect runs.
    LoopbackPeer gone = LoopbackPeer::listen();
    port = gone.port();
  }
  const int slot = tcp_connect(test::loopback_address(port), 2000);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(last_socket_error(), 10061);
  RtString text;
  // rfind with position 0 can match only at the start, which makes this a starts-with check.
  EXPECT_EQ(test::text_of(net_error_text(text)).rfind("10061 ", 0), 0u);
  // udp_open takes the lowest free slot, so a 0 shows that the failed connect kept none.
  EXPECT_EQ(udp_open(0), 0);  // the connect's slot is free again
}

TEST_F(Sockets, ConnectTimesOutAgainstAListenerThatNeverAccepts) {
  LoopbackPeer server = LoopbackPeer::listen(false, 1);
  ASSERT_TRUE(server.valid());
  // The backlog fills up; the first connect the system no longer answers runs out of time.
  int connected = 0;
  int failed = 0;
  std::chrono::steady_clock::duration waited{};
  // How many connects are answered before the backlog is full depends on the system, so they are
  // counted and not fixed. Their slots stay open, and waited ends up holding the time of the
  // attempt that failed.
  for (int attempt = 0; attempt < 16 && failed == 0; ++attempt) {
    const auto start = std::chrono::steady_clock::now();
    const int slot = tcp_connect(server.address(), 300);
    waited = std::chrono::steady_clock::now() - start;
    if (slot >= 0) {
      ++connected;
    } else {
      failed = 1;
    }
  }
  ASSERT_EQ(failed, 1) << "every connect was answered";
  EXPECT_EQ(last_socket_error(), kSocketInProgress);
  // The limit was 300 ms; 250 leaves room for coarse timers and still rules out a refusal that
  // came at once.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 250);
  // The answered connects hold slots 0 to connected - 1. With 3 of them, the next open must give
  // 3; a slot kept by the timed-out connect would make it 4.
  EXPECT_EQ(udp_open(0), connected);  // the timed-out slot is free again
}

TEST_F(Sockets, AcceptOnAUdpSlotFailsWithoutAnError) {
  const int slot = udp_open(0);
  ASSERT_GE(slot, 0);
  // A planted value shows that the call sets the error to 0 and does not merely leave it alone.
  set_last_socket_error(77);
  EXPECT_EQ(tcp_accept(slot, nullptr), -1);
  EXPECT_EQ(last_socket_error(), 0);
}

TEST_F(Sockets, ConnectToTheNoAddressFailsAtOnce) {
  set_last_socket_error(0);
  EXPECT_EQ(tcp_connect(kNoAddress, 100), -1);
  EXPECT_EQ(last_socket_error(), 0);
  EXPECT_EQ(udp_open(0), 0);  // no slot was taken
}

// --- UDP ---------------------------------------------------------------------------------

TEST_F(Sockets, UdpRoundTripRecordsTheSenderAsPeer) {
  const int slot = net_udp_open(0);
  ASSERT_GE(slot, 0);
  LoopbackPeer peer = LoopbackPeer::udp();
  ASSERT_TRUE(peer.valid());
  const NetAddress to = peer.address();
  // An unbound UDP socket gets its port at its first send, so the slot has to speak first; the
  // peer learns where to answer from sender.
  EXPECT_EQ(send_bytes(slot, "ping", 4, &to), 4);
  NetAddress sender = kNoAddress;
  EXPECT_EQ(peer.receive_from(&sender), "ping");
  ASSERT_TRUE(peer.send_to("pong", sender));
  ASSERT_TRUE(arrives(slot));
  RtString text;
  EXPECT_EQ(net_receive(slot, text, 64), 4);
  EXPECT_EQ(test::text_of(text), "pong");
  RtString address;
  EXPECT_EQ(test::text_of(net_peer_address(address, slot)), test::text_of(kLoopbackBytes));
  // No connection exists here: the receive stored the datagram's sender as the slot's peer.
  EXPECT_EQ(net_peer_port(slot), peer.port());
}

TEST_F(Sockets, UdpBoundToAPortRecordsIt) {
  LoopbackPeer probe = LoopbackPeer::udp();
  const int port = probe.port();
  // Frees the port again so that udp_open can bind a number that was available a moment ago.
  probe.close();
  const int slot = udp_open(port);
  ASSERT_GE(slot, 0) << last_socket_error();
  // Until a datagram is received, net_peer_port gives the slot's own bound port; a receive puts
  // the sender's port in its place.
  EXPECT_EQ(net_peer_port(slot), port);
  LoopbackPeer peer = LoopbackPeer::udp();
  ASSERT_TRUE(peer.send_to("to the port", test::loopback_address(port)));
  ASSERT_TRUE(arrives(slot));
  RtString text;
  EXPECT_EQ(net_receive(slot, text, 64), 11);
}

TEST_F(Sockets, DatagramLongerThanTheBufferIsAnError) {
  const int slot = udp_open(0);
  LoopbackPeer peer = LoopbackPeer::udp();
  const NetAddress to = peer.address();
  ASSERT_EQ(send_bytes(slot, "x", 1, &to), 1);  // binds the slot's port
  NetAddress sender = kNoAddress;
  ASSERT_EQ(peer.receive_from(&sender), "x");
  ASSERT_TRUE(peer.send_to(std::string(100, 'd'), sender));
  ASSERT_TRUE(arrives(slot));
  RtString text("stale");
  // 100 bytes came and 10 are allowed. The call fails instead of handing out the first 10, and the
  // text is emptied too.
  EXPECT_EQ(net_receive(slot, text, 10), -1);
  EXPECT_EQ(last_socket_error(), kSocketMessageTooLong);
  EXPECT_TRUE(text.empty());
}

TEST_F(Sockets, UdpToAClosedPortLeavesLaterReceivesWaiting) {
  const int slot = udp_open(0);
  int closed_port = 0;
  {
    LoopbackPeer gone = LoopbackPeer::udp();
    closed_port = gone.port();
  }
  const NetAddress nobody = test::loopback_address(closed_port);
  // The send succeeds with nobody there, since UDP does not wait for an answer. On Windows the
  // unreachable report can surface in a later receive on the same socket.
  ASSERT_EQ(send_bytes(slot, "lost", 4, &nobody), 4);
  sleep_ms(50);  // time for the system's unreachable report to come back
  char buffer[8];
  EXPECT_EQ(receive_bytes(slot, buffer, 8, 0), -2);  // not a "reset" on a socket without a connection
  LoopbackPeer peer = LoopbackPeer::udp();
  const NetAddress to = peer.address();
  EXPECT_EQ(send_bytes(slot, "next", 4, &to), 4);
  EXPECT_EQ(peer.receive_from(nullptr), "next");
}

TEST_F(Sockets, UdpSendNeedsADestination) {
  const int slot = udp_open(0);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(send_bytes(slot, "x", 1, nullptr), -1);
  EXPECT_EQ(send_bytes(slot, "x", 1, &kNoAddress), -1);
}

TEST_F(Sockets, SendToWithAFiveByteAddressRaisesErrorFour) {
  const int slot = udp_open(0);
  LoopbackPeer peer = LoopbackPeer::udp();
  // Addresses are raw bytes whose length must fit a family, 4 for IPv4 or 16 for IPv6. Five fits
  // neither, so the runtime error is raised and nothing is sent.
  EXPECT_EQ(net_send_to(slot, RtString("data"), RtString("\x7f\x00\x00\x01\x00", 5), peer.port()), -1);
  EXPECT_EQ(runtime_error_code(), 4);
  EXPECT_EQ(peer.receive_from(nullptr, 100), "");
  // Clears the 4 so that the 0 below speaks for the second send alone.
  clear_error();
  EXPECT_EQ(net_send_to(slot, RtString("data"), kLoopbackBytes, peer.port()), 4);
  EXPECT_EQ(runtime_error_code(), 0);
  EXPECT_EQ(peer.receive_from(nullptr), "data");
}

// --- slots, start-up, errors -------------------------------------------------------------

TEST_F(Sockets, SlotsOutOfRangeAreRefusedWithoutTouchingTheTable) {
  char buffer[4];
  set_last_socket_error(5);
  for (int slot : {-1, 1024, 5000}) {
    EXPECT_EQ(close_slot(slot), -1);
    EXPECT_EQ(send_bytes(slot, "x", 1, nullptr), -1);
    EXPECT_EQ(receive_bytes(slot, buffer, 4, 0), -1);
    EXPECT_EQ(poll_readable(slot), -1);
    EXPECT_EQ(set_blocking(slot, 1), -1);
    EXPECT_EQ(tcp_accept(slot, nullptr), -1);
    EXPECT_EQ(peer_address(slot).family, kFamilyNone);
  }
  // The planted 5 survives: a slot number out of range is refused without setting the error,
  // whereas a free slot within the table leaves the system's code.
  EXPECT_EQ(last_socket_error(), 5);
}

TEST_F(Sockets, AFreeSlotReachesTheSystemAsAnInvalidSocket) {
  EXPECT_EQ(send_bytes(9, "x", 1, nullptr), -1);
  EXPECT_EQ(last_socket_error(), 10038);
  char buffer[4];
  EXPECT_EQ(receive_bytes(9, buffer, 4, 0), -1);
  EXPECT_EQ(poll_readable(9), -1);
  EXPECT_EQ(net_peer_port(9), 0);
}

TEST_F(Sockets, SetBlockingAnswersTheLastError) {
  const int slot = udp_open(0);
  set_last_socket_error(99);
  // The answer is the last error after the call, so a stale 99 must not come through when the
  // change succeeds.
  EXPECT_EQ(net_set_blocking(slot, 1), 0);
  EXPECT_EQ(net_set_blocking(slot, 0), 0);
}

TEST_F(Sockets, IpVersionTakesOnlyFourOrSix) {
  EXPECT_EQ(net_ip_version(6), kFamilyIPv6);
  EXPECT_EQ(runtime_error_code(), 0);
  // A refused version does not keep the mode as it was: IPv6 was set just above, and after the 5
  // the layer is back on IPv4.
  EXPECT_EQ(net_ip_version(5), kFamilyIPv4);
  EXPECT_EQ(runtime_error_code(), 4);
  EXPECT_EQ(ip_family(), kFamilyIPv4);
  clear_error();
  EXPECT_EQ(net_ip_version(4), kFamilyIPv4);
  EXPECT_EQ(runtime_error_code(), 0);
}

TEST_F(Sockets, ErrorTextShowsTheCodeAndTheSystemsMessage) {
  set_last_socket_error(8);
  const std::string text = socket_error_text();
  EXPECT_EQ(text.rfind("8 ", 0), 0u);
  // Longer than "8 " means that a message follows the code; its wording is left to the system.
  EXPECT_GT(text.size(), 2u);
  set_last_socket_error(10054);
  EXPECT_EQ(std::string(socket_error_text()).rfind("10054 ", 0), 0u);
}

// --- names --------------------------------------------------------------------------------

TEST_F(Sockets, ResolvesNumericLoopbackTexts) {
  const NetAddress v4 = resolve_address("127.0.0.1", 8080);
  EXPECT_EQ(v4.family, kFamilyIPv4);
  EXPECT_EQ(std::memcmp(v4.address, kLoopbackBytes.data(), 4), 0);
  // NetAddress keeps the port in network order, so it has to be converted before it is compared
  // with a plain number.
  EXPECT_EQ(port_from_network(v4.port), 8080);
  RtString bytes;
  EXPECT_EQ(test::text_of(net_resolve(bytes, RtString("127.0.0.1"))), test::text_of(kLoopbackBytes));
  const NetAddress v6 = resolve_address("::1", 70000);  // only the low 16 bits count
  EXPECT_EQ(v6.family, kFamilyIPv6);
  EXPECT_EQ(v6.address[15], 1);
  // 70000 - 65536 = 4464 is what remains in 16 bits.
  EXPECT_EQ(port_from_network(v6.port), 70000 - 65536);
}

TEST_F(Sockets, IPv6LinkOverTheLoopback) {
  if (!test::ipv6_loopback_available()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  // Must precede the listen, which takes its family from this mode. The mode outlives the test,
  // and the fixture's TearDown sets it back to 4.
  net_ip_version(6);
  const int listener = tcp_listen(0);
  ASSERT_GE(listener, 0) << last_socket_error();
  LoopbackPeer client = LoopbackPeer::connect(net_peer_port(listener), true);
  ASSERT_TRUE(client.valid());
  ASSERT_TRUE(arrives(listener));
  RtString address;
  const int accepted = net_accept(listener, address);
  ASSERT_GE(accepted, 0);
  ASSERT_EQ(address.length(), 16);
  RtString text;
  EXPECT_EQ(test::text_of(net_address_text(text, address)), "::1");
  // Nobody accepts this second connection; the system completes it from the listener's backlog,
  // which is enough for the send.
  const int slot = net_connect(RtString("::1"), net_peer_port(listener), 2000);
  ASSERT_GE(slot, 0) << last_socket_error();
  EXPECT_EQ(send_bytes(slot, "six", 3, nullptr), 3);
}

}  // namespace
}  // namespace zbx
