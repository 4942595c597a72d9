// The socket layer against a system that fails on demand: single entries of
// the platform's socket calls swapped for the length of a test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/timer.h"
#include "runtime/net/socket/address_resolution.h"
#include "runtime/net/socket/net_commands.h"
#include "runtime/net/socket/socket_layer.h"
#include "runtime/net/socket/socket_table.h"
#include "tests/net/socket/socket_test_support.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using platform::SocketCalls;
using platform::SocketHandle;
using test::LoopbackPeer;
using test::ScopedCall;

// Replaces one entry of the call table while the object lives. The tests hold it in a named
// variable or member; a temporary would be gone before the call under test.
template <class Fn>
using Swap = ScopedCall<SocketCalls, Fn>;

// The swaps change the table from calls. A replacement that needs the system goes through real,
// since going through calls would lead back to itself.
SocketCalls& calls() { return platform::socket_calls(); }
const SocketCalls& real() { return platform::system_socket_calls(); }

using Faults = test::TcpPairLayer;

// --- receiving -----------------------------------------------------------------------------

int reset_receive(SocketHandle, void*, int) { return -kSocketConnectionReset; }

// A replaced call fails by returning the negated error code. The layer keeps the positive code for
// last_socket_error and turns a reset into a count of 0, with or without the flag that asks for
// the full size.
TEST_F(Faults, AResetDuringReceiveGivesZeroWithTheResetCode) {
  Link();
  Swap<decltype(SocketCalls::receive)> reset(calls(), &SocketCalls::receive, &reset_receive);
  char buffer[8];
  EXPECT_EQ(receive_bytes(slot_, buffer, 8, 0), 0);
  EXPECT_EQ(last_socket_error(), kSocketConnectionReset);
  EXPECT_EQ(receive_bytes(slot_, buffer, 8, 1), 0);
  // The old text shows that a receive without bytes empties its output instead of leaving it
  // alone.
  RtString text("stale");
  EXPECT_EQ(net_receive(slot_, text, 8), 0);
  EXPECT_TRUE(text.empty());
}

// Delivers one byte per call, then a reset once `budget` bytes are gone.
std::atomic<int> budget{0};
int trickle_receive(SocketHandle socket, void* buffer, int size) {
  // The value before the decrement is tested, so a budget of 4 lets four calls through and the
  // fifth reports the reset. The size is cut to one byte to force the layer to loop.
  if (budget-- <= 0) return -kSocketConnectionReset;
  return real().receive(socket, buffer, size < 1 ? size : 1);
}

TEST_F(Faults, ReceiveAllGathersShortCountsAndStopsAtAReset) {
  Link();
  ASSERT_TRUE(peer_.send_all("abcdef"));
  // Waits up to 400 x 5 ms, two seconds, for the peer's bytes to cross the loopback before the
  // trickle starts.
  for (int i = 0; i < 400 && poll_readable(slot_) != 1; ++i) sleep_ms(5);
  Swap<decltype(SocketCalls::receive)> trickle(calls(), &SocketCalls::receive, &trickle_receive);
  budget = 4;
  char buffer[8] = {};
  EXPECT_EQ(receive_bytes(slot_, buffer, 4, 1), 4);  // four calls of one byte each
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  budget = 1;
  // The byte that did arrive isn't counted: a reset before the full size makes the whole result 0,
  // so a caller can't take the short read for success.
  EXPECT_EQ(receive_bytes(slot_, buffer, 2, 1), 0);  // one byte, then the reset
  EXPECT_EQ(last_socket_error(), kSocketConnectionReset);
}

int other_error_receive(SocketHandle, void*, int) { return -10050; }  // network down

// Unlike a reset, this error isn't softened to 0: it gives -1 for a single read and for a
// gathering one.
TEST_F(Faults, OtherReceiveErrorsGiveMinusOne) {
  Link();
  Swap<decltype(SocketCalls::receive)> down(calls(), &SocketCalls::receive, &other_error_receive);
  char buffer[4];
  EXPECT_EQ(receive_bytes(slot_, buffer, 4, 0), -1);
  EXPECT_EQ(receive_bytes(slot_, buffer, 4, 1), -1);
  EXPECT_EQ(last_socket_error(), 10050);
}

// --- sending -------------------------------------------------------------------------------

// Would block twice, then takes at most three bytes per call.
std::atomic<int> blocked{0};
std::atomic<int> send_calls{0};
// Every attempt is counted, the blocked ones too, so a test can tell how often the layer went back
// to the system.
int reluctant_send(SocketHandle socket, const void* data, int length) {
  ++send_calls;
  if (blocked-- > 0) return -kSocketWouldBlock;
  return real().send(socket, data, length < 3 ? length : 3);
}

TEST_F(Faults, ASendThatWouldBlockIsRetriedUntilEveryByteIsGone) {
  Link();
  blocked = 2;
  send_calls = 0;
  Swap<decltype(SocketCalls::send)> reluctant(calls(), &SocketCalls::send, &reluctant_send);
  EXPECT_EQ(net_send(slot_, RtString("0123456789")), 10);  // never a partial count
  // Two blocked attempts, then ten bytes at three per call: 3 + 3 + 3 + 1.
  EXPECT_EQ(send_calls.load(), 2 + 4);
  // The would-block answers on the way must not remain as the last error once the send has
  // succeeded.
  EXPECT_EQ(last_socket_error(), 0);
  EXPECT_EQ(peer_.receive_exactly(10), "0123456789");
}

int broken_send(SocketHandle, const void*, int) { return -kSocketConnectionReset; }

// The same reset code that a receive reports as 0 is a plain failure, -1, for a send.
TEST_F(Faults, ASendErrorOtherThanWouldBlockGivesMinusOne) {
  Link();
  Swap<decltype(SocketCalls::send)> broken(calls(), &SocketCalls::send, &broken_send);
  EXPECT_EQ(send_bytes(slot_, "abc", 3, nullptr), -1);
  EXPECT_EQ(last_socket_error(), kSocketConnectionReset);
}

// --- connecting ----------------------------------------------------------------------------

int refused_connect(SocketHandle, const NetAddress&) { return -10061; }

TEST_F(Faults, ARefusedConnectFreesItsSlot) {
  Swap<decltype(SocketCalls::connect)> refused(calls(), &SocketCalls::connect, &refused_connect);
  EXPECT_EQ(tcp_connect(test::loopback_address(9), 1000), -1);
  EXPECT_EQ(last_socket_error(), 10061);
  // The table was empty, so the connect had slot 0. No address is recorded there any more, and the
  // next open gets 0 again; a leaked slot would push it to 1.
  EXPECT_EQ(peer_address(0).family, kFamilyNone);
  EXPECT_EQ(udp_open(0), 0);
}

// Would-block from connect means the attempt is under way, which sends the layer on to
// wait_writable.
int pending_connect(SocketHandle, const NetAddress&) { return -kSocketWouldBlock; }
std::atomic<int> waited_for{-1};
// Records the timeout it was handed and returns 0, the answer for time running out, so the test
// needn't really wait.
int never_writable(SocketHandle, int timeout_ms) {
  waited_for = timeout_ms;
  return 0;
}
int refused_later(SocketHandle, int) { return -10061; }

// A time from 1 to 30000 ms is passed on as it is; zero, a negative and 30001 become 30000.
// Running out of time leaves the in-progress code as the last error, not the would-block the
// connect began with.
TEST_F(Faults, ConnectWaitsAsLongAsAskedWithinThirtySeconds) {
  Swap<decltype(SocketCalls::connect)> pending(calls(), &SocketCalls::connect, &pending_connect);
  Swap<decltype(SocketCalls::wait_writable)> silent(calls(), &SocketCalls::wait_writable, &never_writable);
  const struct {
    int asked;
    int waited;
  } cases[] = {{1, 1}, {2500, 2500}, {30000, 30000}, {0, 30000}, {-5, 30000}, {30001, 30000}};
  for (const auto& c : cases) {
    EXPECT_EQ(tcp_connect(test::loopback_address(9), c.asked), -1);
    EXPECT_EQ(waited_for.load(), c.waited) << c.asked;
    EXPECT_EQ(last_socket_error(), kSocketInProgress);
    EXPECT_EQ(peer_address(0).family, kFamilyNone) << "the timed-out slot is free";
  }
}

// An error from the wait itself is kept, where a timeout would have given the in-progress code.
// The slot is freed either way.
TEST_F(Faults, AConnectThatFailsWhileWaitingKeepsItsError) {
  Swap<decltype(SocketCalls::connect)> pending(calls(), &SocketCalls::connect, &pending_connect);
  Swap<decltype(SocketCalls::wait_writable)> refused(calls(), &SocketCalls::wait_writable, &refused_later);
  EXPECT_EQ(tcp_connect(test::loopback_address(9), 500), -1);
  EXPECT_EQ(last_socket_error(), 10061);
  EXPECT_EQ(udp_open(0), 0);
}

// --- start-up -----------------------------------------------------------------------------

int failed_start_up() { return -10091; }  // WSASYSNOTREADY

TEST_F(Faults, AFailedStartLeavesTheCountAlone) {
  // Takes back the fixture's own start. With the count at zero, the next start has to reach the
  // system's start_up, where the failure is waiting.
  socket_stop();
  ASSERT_EQ(socket_start_count(), 0);
  Swap<decltype(SocketCalls::start_up)> broken(calls(), &SocketCalls::start_up, &failed_start_up);
  // net_start reports the failure as 0, so the reason can be read from last_socket_error alone.
  EXPECT_EQ(net_start(), 0);
  EXPECT_EQ(last_socket_error(), 10091);
  EXPECT_EQ(socket_start_count(), 0);
}

std::atomic<int> clean_ups{0};
int counted_clean_up() {
  ++clean_ups;
  return 0;
}

// The fixture's start counts as one user, so two more make three. The stops return the users left,
// 2, 1 and 0, and the system's clean_up runs on the one that reaches 0.
TEST_F(Faults, OnlyTheLastStopShutsTheSystemsSocketsDown) {
  Swap<decltype(SocketCalls::clean_up)> counted(calls(), &SocketCalls::clean_up, &counted_clean_up);
  clean_ups = 0;
  socket_start();
  socket_start();
  EXPECT_EQ(socket_stop(), 2);
  EXPECT_EQ(socket_stop(), 1);
  EXPECT_EQ(clean_ups.load(), 0);
  EXPECT_EQ(socket_stop(), 0);
  EXPECT_EQ(clean_ups.load(), 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(socket_stop(), kSocketNotInitialised);  // as the runtime's end does
  EXPECT_EQ(clean_ups.load(), 1);  // extra stops never reach the system
}

// --- names ---------------------------------------------------------------------------------

int host_not_found(const char*, std::int32_t, NetAddress*, int) { return -11001; }

TEST_F(Faults, AResolverFailureGivesTheNoAddressValue) {
  Swap<decltype(SocketCalls::resolve)> failing(calls(), &SocketCalls::resolve, &host_not_found);
  const NetAddress address = resolve_address("nowhere.invalid", 80);
  EXPECT_EQ(address.family, kFamilyNone);
  EXPECT_EQ(last_socket_error(), 11001);
  RtString bytes("stale");
  EXPECT_EQ(test::text_of(net_resolve(bytes, RtString("nowhere.invalid"))), std::string(4, '\0'));
  // Clears the code left by the lookups above, so that the 11001 checked next must come from the
  // connect.
  set_last_socket_error(0);
  EXPECT_EQ(net_connect(RtString("nowhere.invalid"), 80, 100), -1);
  EXPECT_EQ(last_socket_error(), 11001);
  EXPECT_EQ(udp_open(0), 0);  // the connect never took a slot
}

// A resolver with a fixed list of answers and the family it was asked for.
std::vector<NetAddress> answers;
std::atomic<int> asked_family{-99};
std::string asked_host;
// Ignores the host when choosing answers but records it, so tests can see which name was looked up
// last. It stops at capacity, since out has no room beyond that.
int listed_resolve(const char* host, std::int32_t family, NetAddress* out, int capacity) {
  asked_family = family;
  asked_host = host;
  int count = 0;
  for (const NetAddress& answer : answers) {
    if (count == capacity) break;
    out[count++] = answer;
  }
  return count;
}
int named_host(char* out, int size) {
  std::strncpy(out, "testhost", static_cast<std::size_t>(size));
  return 0;
}

// Gives 2001:: with the chosen last byte, so v6(3) reads "2001::3" and a test can tell from the
// text which answer was taken.
NetAddress v6(unsigned last) {
  NetAddress address = any_address_of(kFamilyIPv6, 0);
  address.address[0] = 0x20;
  address.address[1] = 0x01;
  address.address[15] = static_cast<std::uint8_t>(last);
  return address;
}

// As members, the swaps are in place through SetUp, the test body and TearDown. They are destroyed
// in reverse order before the Faults part of the object.
class Names : public Faults {
 protected:
  Swap<decltype(SocketCalls::resolve)> resolver_{calls(), &SocketCalls::resolve, &listed_resolve};
  Swap<decltype(SocketCalls::host_name)> host_{calls(), &SocketCalls::host_name, &named_host};
};

TEST_F(Names, IPv4ModeTakesTheFirstIPv4AnswerOrElseTheLastIPv6) {
  // The IPv4 answer stands second, so taking it shows a choice by family and not by position. IPv4
  // mode asks for an unspecified family, which is why IPv6 answers can turn up at all.
  answers = {v6(1), ipv4_address(10, 0, 0, 1, 0), v6(2), ipv4_address(10, 0, 0, 2, 0)};
  NetAddress taken = resolve_address("example", 21);
  EXPECT_EQ(asked_family.load(), kFamilyUnspecified);
  EXPECT_STREQ(address_text(taken), "10.0.0.1");
  // The listed answers carry port 0; the port asked for is written into the one taken.
  EXPECT_EQ(port_from_network(taken.port), 21);
  answers = {v6(1), v6(2), v6(3)};
  EXPECT_STREQ(address_text(resolve_address("example", 21)), "2001::3");
}

TEST_F(Names, IPv6ModeAsksForIPv6AndTakesTheFirstAnswer) {
  set_ip_version(6);
  answers = {v6(5), v6(6)};
  EXPECT_STREQ(address_text(resolve_address("example", 0)), "2001::5");
  EXPECT_EQ(asked_family.load(), kFamilyIPv6);
}

// The loopback is moved behind the others, which keep their order, and its repeat is dropped. The
// raw list ends with a separator, while net_local_addresses leaves the last one off.
TEST_F(Names, LocalListPutsTheLoopbackLastAndOnce) {
  answers = {ipv4_address(127, 0, 0, 1, 0), ipv4_address(192, 168, 1, 20, 0), ipv4_address(127, 0, 0, 1, 0),
             ipv4_address(10, 0, 0, 7, 0)};
  int count = -1;
  EXPECT_STREQ(local_address_list("|", &count), "192.168.1.20|10.0.0.7|127.0.0.1|");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(asked_host, "testhost");
  EXPECT_EQ(asked_family.load(), kFamilyIPv4);
  RtString text;
  EXPECT_EQ(test::text_of(net_local_addresses(text)), "192.168.1.20|10.0.0.7|127.0.0.1");
}

TEST_F(Names, OnlyTheLoopbackGivesItAloneWithoutASeparator) {
  answers = {ipv4_address(127, 0, 0, 1, 0)};
  RtString text;
  EXPECT_EQ(test::text_of(net_local_addresses(text)), "127.0.0.1");
  set_ip_version(6);
  NetAddress loopback6 = any_address_of(kFamilyIPv6, 0);
  loopback6.address[15] = 1;
  answers = {loopback6};
  EXPECT_EQ(test::text_of(net_local_addresses(text)), "::1");
  // An empty answer list gives empty text, not the loopback.
  answers = {};
  EXPECT_EQ(test::text_of(net_local_addresses(text)), "");
}

TEST_F(Names, TheListStopsBeforeItWouldPass2047Characters) {
  answers.clear();
  // The last part runs from 100 to 199 and then repeats, so there are 100 distinct addresses. The
  // count of 170 shows that repeats other than the loopback stay in the list.
  for (int i = 0; i < 200; ++i)
    answers.push_back(ipv4_address(10, 10, i / 250, 100 + i % 100, 0));  // 11 characters each
  answers.push_back(ipv4_address(127, 0, 0, 1, 0));
  int count = 0;
  const std::string list = local_address_list("|", &count);
  EXPECT_LE(list.size(), 2047u);
  EXPECT_EQ(count, 170);                                 // 170 x 12 = 2040; the next would pass 2047
  EXPECT_EQ(list.find("127.0.0.1"), std::string::npos);  // the walk ended before the loopback
}

// Two lookups take place: the host's own name gives the local list, then the first address in it
// is resolved as text. asked_host holds the second one.
TEST_F(Names, AnEmptyHostIsTheFirstLocalAddress) {
  answers = {ipv4_address(127, 0, 0, 2, 0), ipv4_address(127, 0, 0, 1, 0)};
  const NetAddress taken = resolve_address("", 99);
  EXPECT_STREQ(address_text(taken), "127.0.0.2");
  EXPECT_EQ(asked_host, "127.0.0.2");
  EXPECT_EQ(port_from_network(taken.port), 99);
}

int no_host_name(char*, int) { return -10050; }

TEST_F(Faults, AnEmptyHostWithoutLocalAddressesIsTheLoopback) {
  Swap<decltype(SocketCalls::host_name)> nameless(calls(), &SocketCalls::host_name, &no_host_name);
  // Starts at 5 to show that a failed listing sets the count to 0 and doesn't leave it untouched.
  int count = 5;
  EXPECT_EQ(local_address_list("|", &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(last_socket_error(), 10050);
  // A null host is handled like an empty one. With no local list to draw on, the loopback of the
  // current IP mode takes its place.
  EXPECT_STREQ(address_text(resolve_address(nullptr, 1)), "127.0.0.1");
  if (test::ipv6_loopback_available()) {
    set_ip_version(6);
    EXPECT_STREQ(address_text(resolve_address("", 1)), "::1");
  }
}

// --- UDP options -----------------------------------------------------------------------------

std::vector<int> broadcast_sizes;
int picky_broadcast(SocketHandle socket, const void* value, int size) {
  broadcast_sizes.push_back(size);
  // Refusing the four-byte value makes the layer try again with one byte. That byte is the
  // character '1', 0x31, not the number 1.
  if (size == 4) return -10042;  // WSAENOPROTOOPT: wants the one-byte form
  EXPECT_EQ(*static_cast<const char*>(value), '1');
  return real().set_broadcast(socket, value, size);
}

TEST_F(Faults, BroadcastFallsBackToTheOneByteValue) {
  broadcast_sizes.clear();
  Swap<decltype(SocketCalls::set_broadcast)> picky(calls(), &SocketCalls::set_broadcast, &picky_broadcast);
  EXPECT_GE(udp_open(0), 0);
  EXPECT_EQ(broadcast_sizes, (std::vector<int>{4, 1}));
}

// --- the full table ----------------------------------------------------------------------------

// A system of made-up sockets: every call succeeds, closes are counted.
std::atomic<SocketHandle> next_fake{1000000};
std::vector<SocketHandle> closed;
SocketHandle fake_open(std::int32_t, bool) { return next_fake++; }
SocketHandle fake_accept(SocketHandle, NetAddress* peer) {
  *peer = ipv4_address(127, 0, 0, 1, 5000);
  return next_fake++;
}
int fake_close(SocketHandle socket) {
  closed.push_back(socket);
  return 0;
}
int fake_ok(SocketHandle) { return 0; }
int fake_flag(SocketHandle, bool) { return 0; }
int fake_option(SocketHandle, const void*, int) { return 0; }
int fake_address(SocketHandle, const NetAddress&) { return 0; }
int fake_local(SocketHandle, NetAddress*) { return 0; }
int fake_listen(SocketHandle, int) { return 0; }

// With these entries replaced, the whole table can be filled without taking a single system
// socket. The listener has slot 0 and the UDP sockets the rest, so each call in the list below
// asks for one slot too many.
TEST_F(Faults, The1025thSocketFailsWithEight) {
  Swap<decltype(SocketCalls::open)> s1(calls(), &SocketCalls::open, &fake_open);
  Swap<decltype(SocketCalls::accept)> s2(calls(), &SocketCalls::accept, &fake_accept);
  Swap<decltype(SocketCalls::close)> s3(calls(), &SocketCalls::close, &fake_close);
  Swap<decltype(SocketCalls::shut_down)> s4(calls(), &SocketCalls::shut_down, &fake_ok);
  Swap<decltype(SocketCalls::set_linger_off)> s5(calls(), &SocketCalls::set_linger_off, &fake_ok);
  Swap<decltype(SocketCalls::set_reuse_address)> s6(calls(), &SocketCalls::set_reuse_address, &fake_ok);
  Swap<decltype(SocketCalls::set_broadcast)> s7(calls(), &SocketCalls::set_broadcast, &fake_option);
  Swap<decltype(SocketCalls::set_blocking)> s8(calls(), &SocketCalls::set_blocking, &fake_flag);
  Swap<decltype(SocketCalls::bind)> s9(calls(), &SocketCalls::bind, &fake_address);
  Swap<decltype(SocketCalls::local_address)> s10(calls(), &SocketCalls::local_address, &fake_local);
  Swap<decltype(SocketCalls::listen)> s11(calls(), &SocketCalls::listen, &fake_listen);
  closed.clear();
  const int listener = tcp_listen(4000);
  ASSERT_EQ(listener, 0);
  for (int i = 1; i < kSocketSlots; ++i) ASSERT_EQ(udp_open(0), i);
  // The list below is evaluated in order, with the accept last. It gets this very handle only if
  // the three calls before it were refused without opening a socket.
  const SocketHandle accepted_next = next_fake.load();
  const struct {
    const char* what;
    int result;
  } full[] = {
      {"udp_open", udp_open(0)},
      {"tcp_listen", tcp_listen(0)},
      {"tcp_connect", tcp_connect(test::loopback_address(9), 100)},
      {"tcp_accept", tcp_accept(listener, nullptr)},
  };
  for (const auto& f : full) {
    EXPECT_EQ(f.result, -1) << f.what;
  }
  EXPECT_EQ(last_socket_error(), 8);
  EXPECT_EQ(closed, (std::vector<SocketHandle>{accepted_next}));  // the accepted connection went again
  // rfind with position 0 can match at the start alone, so this checks that the text begins with
  // the code.
  EXPECT_EQ(std::string(socket_error_text()).rfind("8 ", 0), 0u);
  EXPECT_EQ(net_close(500), 1);
  EXPECT_EQ(udp_open(0), 500);  // the freed slot is the lowest free one
  // Forgets the earlier closes, so what is counted next comes from the final stop, which closes
  // every slot, the reopened 500 included.
  closed.clear();
  EXPECT_EQ(socket_stop(), 0);
  EXPECT_EQ(closed.size(), static_cast<std::size_t>(kSocketSlots));
}

}  // namespace
}  // namespace zbx
