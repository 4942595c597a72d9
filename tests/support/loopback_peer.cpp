/*
 * Gives tests plain socket ends on the loopback address, each owned by one movable object that
 * closes it. Listeners and datagram sockets bind to a port the system picks, which port() then
 * reports for the other side to use. The sockets are non-blocking, so accepting and reading first
 * wait for readiness up to a timeout. Failures come back as an invalid peer, false or an empty
 * text.
 */
#include "tests/support/loopback_peer.h"

#include <chrono>

namespace zbx::test {

namespace {

// The backend's own calls: no entry a test swaps ever reaches a peer.
const platform::SocketCalls& sys() { return platform::system_socket_calls(); }

// The peers keep the system's sockets started for as long as the tests run,
// independent of the layer's own start-up count.
struct PeerStartUp {
  PeerStartUp() { sys().start_up(); }
};
// The local static starts the sockets once, on first use, even when several threads get here
// together.
void ensure_started() { static PeerStartUp started; }

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

platform::SocketHandle open_bound(bool ipv6, bool datagram) {
  ensure_started();
  platform::SocketHandle socket = sys().open(ipv6 ? kFamilyIPv6 : kFamilyIPv4, datagram);
  if (socket < 0) return platform::kNoSocket;
  // Port 0 lets the system choose a free port, so peers alive together do not collide.
  if (sys().bind(socket, loopback_address(0, ipv6)) < 0) {
    sys().close(socket);
    return platform::kNoSocket;
  }
  sys().set_blocking(socket, false);
  return socket;
}

}  // namespace

NetAddress loopback_address(int port, bool ipv6) {
  if (!ipv6) return ipv4_address(127, 0, 0, 1, port);
  NetAddress address = any_address_of(kFamilyIPv6, port);
  // The IPv6 loopback address ::1 is zero but for the last of its 16 bytes.
  address.address[15] = 1;
  return address;
}

bool ipv6_loopback_available() {
  // Tried once with a real listener, which closes when the lambda returns; the answer is kept for
  // the whole process.
  static const bool available = [] {
    LoopbackPeer probe = LoopbackPeer::listen(true);
    return probe.valid();
  }();
  return available;
}

LoopbackPeer LoopbackPeer::listen(bool ipv6, int backlog) {
  platform::SocketHandle socket = open_bound(ipv6, false);
  if (socket != platform::kNoSocket && sys().listen(socket, backlog) < 0) {
    sys().close(socket);
    socket = platform::kNoSocket;
  }
  return LoopbackPeer(socket);
}

LoopbackPeer LoopbackPeer::connect(int port, bool ipv6) {
  ensure_started();
  platform::SocketHandle socket = sys().open(ipv6 ? kFamilyIPv6 : kFamilyIPv4, false);
  if (socket < 0) return LoopbackPeer();
  // The peer owns the socket from here on, so later failures need only close the peer.
  LoopbackPeer peer(socket);
  sys().set_blocking(socket, false);
  int result = sys().connect(socket, loopback_address(port, ipv6));
  // A non-blocking connect usually returns before the connection is made. The socket turning
  // writable within kWaitMs is taken as success.
  if (result == -kSocketWouldBlock || result == -kSocketInProgress) {
    result = sys().wait_writable(socket, kWaitMs) > 0 ? 0 : -1;
  }
  if (result < 0) peer.close();
  return peer;
}

LoopbackPeer LoopbackPeer::udp(bool ipv6) { return LoopbackPeer(open_bound(ipv6, true)); }

LoopbackPeer::LoopbackPeer(LoopbackPeer&& other) noexcept : socket_(other.socket_) {
  // Without this both objects would close the same handle.
  other.socket_ = platform::kNoSocket;
}

LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept {
  if (this != &other) {
    // The old socket is closed before its handle is overwritten. The self-check above keeps a
    // self-move from closing the socket it should keep.
    close();
    socket_ = other.socket_;
    other.socket_ = platform::kNoSocket;
  }
  return *this;
}

LoopbackPeer::~LoopbackPeer() { close(); }

int LoopbackPeer::port() const { return port_from_network(address().port); }

NetAddress LoopbackPeer::address() const {
  NetAddress local = kNoAddress;
  if (valid()) sys().local_address(socket_, &local);
  return local;
}

LoopbackPeer LoopbackPeer::accept(int timeout_ms) {
  if (!valid() || sys().wait_readable(socket_, timeout_ms) <= 0) return LoopbackPeer();
  NetAddress peer = kAnyAddress;
  platform::SocketHandle socket = sys().accept(socket_, &peer);
  if (socket < 0) return LoopbackPeer();
  // Set here because systems differ on whether an accepted socket inherits the listener's mode.
  sys().set_blocking(socket, false);
  return LoopbackPeer(socket);
}

bool LoopbackPeer::send_all(const std::string& bytes) {
  std::size_t at = 0;
  return send_from(bytes, at);
}

// The position at is kept for the caller, who can resume: if 60 of 100 bytes went out before the
// timeout, the result is false with at = 60, and a second call sends the other 40.
bool LoopbackPeer::send_from(const std::string& bytes, std::size_t& at, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (valid() && at < bytes.size()) {
    int result = sys().send(socket_, bytes.data() + at, static_cast<int>(bytes.size() - at));
    if (result > 0) {
      at += static_cast<std::size_t>(result);
    } else if (result == -kSocketWouldBlock && remaining_ms(deadline) > 0) {
      sys().wait_writable(socket_, remaining_ms(deadline));
    } else {
      return false;
    }
  }
  return at == bytes.size();
}

bool LoopbackPeer::send_to(const std::string& bytes, const NetAddress& to) {
  return valid() && sys().send_to(socket_, bytes.data(), static_cast<int>(bytes.size()), to) ==
                        static_cast<int>(bytes.size());
}

std::string LoopbackPeer::receive(int max, int timeout_ms) {
  // One receive only, so the text may be shorter than max. Empty stands for a timeout, a close or
  // an error alike.
  std::string bytes(static_cast<std::size_t>(max), '\0');
  if (!valid() || sys().wait_readable(socket_, timeout_ms) <= 0) return {};
  int result = sys().receive(socket_, bytes.data(), max);
  bytes.resize(result > 0 ? static_cast<std::size_t>(result) : 0);
  return bytes;
}

std::string LoopbackPeer::receive_exactly(int n, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string bytes;
  while (static_cast<int>(bytes.size()) < n) {
    // Asks just for what is missing, so bytes beyond n stay in the socket: with n = 10 and 4
    // received, the next call asks for 6. An empty part ends the loop and the result is short.
    std::string part = receive(n - static_cast<int>(bytes.size()), remaining_ms(deadline));
    if (part.empty()) break;
    bytes += part;
  }
  return bytes;
}

std::string LoopbackPeer::receive_from(NetAddress* sender, int timeout_ms) {
  // Larger than any ordinary UDP datagram, so none is cut off.
  std::string bytes(65536, '\0');
  if (!valid() || sys().wait_readable(socket_, timeout_ms) <= 0) return {};
  NetAddress from = kNoAddress;
  int result = sys().receive_from(socket_, bytes.data(), static_cast<int>(bytes.size()), &from);
  if (sender != nullptr) *sender = from;
  bytes.resize(result > 0 ? static_cast<std::size_t>(result) : 0);
  return bytes;
}

bool LoopbackPeer::has_data(int timeout_ms) {
  // A close by the other end also makes a socket readable, so true does not prove that bytes are
  // waiting.
  return valid() && sys().wait_readable(socket_, timeout_ms) > 0;
}

bool LoopbackPeer::sees_close(int timeout_ms) {
  if (!valid() || sys().wait_readable(socket_, timeout_ms) <= 0) return false;
  char byte;
  // Unread data hides a close: this call then consumes one byte and returns false, so read what is
  // expected first.
  int result = sys().receive(socket_, &byte, 1);
  return result == 0 || result == -kSocketConnectionReset;
}

void LoopbackPeer::close() {
  if (!valid()) return;
  sys().close(socket_);
  // Makes a second close, or the destructor after one, do nothing; the system may already have
  // given the old handle to another socket.
  socket_ = platform::kNoSocket;
}

void LoopbackPeer::reset() {
  if (!valid()) return;
  // Must come before the close, since lingering decides how the close itself is carried out.
  linger_for_reset(socket_);
  close();
}

}  // namespace zbx::test
