// LoopbackPeer: the far end of a socket test, on 127.0.0.1 or ::1 only.
//
// A peer talks to the system through the backend's own socket calls
// (platform::system_socket_calls()), so a test that swaps an entry of platform::socket_calls() to fake a
// failure fakes it for the layer under test alone. Every wait is bounded
// (two seconds unless a test says otherwise); a peer's socket closes when the
// peer goes out of scope.
//
//   LoopbackPeer server = LoopbackPeer::listen();
//   int slot = tcp_connect(server.address(), 2000);
//   LoopbackPeer link = server.accept();
//   link.send_all("hello");
#pragma once

#include <string>

#include "runtime/net/socket/net_address.h"
#include "runtime/platform/socket_calls.h"

namespace zbx::test {

// Whether this machine has an IPv6 loopback to test with.
bool ipv6_loopback_available();

// 127.0.0.1 (or ::1 when ipv6) with port.
NetAddress loopback_address(int port, bool ipv6 = false);

class LoopbackPeer {
 public:
  static constexpr int kWaitMs = 2000;

  // A TCP listener on a port the system picks.
  static LoopbackPeer listen(bool ipv6 = false, int backlog = 10);
  // A TCP connection to port on the loopback.
  static LoopbackPeer connect(int port, bool ipv6 = false);
  // A UDP socket bound to a port the system picks.
  static LoopbackPeer udp(bool ipv6 = false);

  LoopbackPeer() = default;
  LoopbackPeer(LoopbackPeer&& other) noexcept;
  LoopbackPeer& operator=(LoopbackPeer&& other) noexcept;
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;
  ~LoopbackPeer();

  bool valid() const { return socket_ != platform::kNoSocket; }
  int port() const;            // the local port
  NetAddress address() const;  // the local address (loopback and port)

  // A listener's next connection; an invalid peer when none comes in time.
  LoopbackPeer accept(int timeout_ms = kWaitMs);

  bool send_all(const std::string& bytes);  // TCP
  // TCP: bytes from at on, waiting at most timeout_ms for room; at moves on
  // past what went. True when the last byte went.
  bool send_from(const std::string& bytes, std::size_t& at, int timeout_ms = kWaitMs);
  bool send_to(const std::string& bytes, const NetAddress& to);  // UDP
  // Up to max bytes of what arrives first; empty when nothing comes in time
  // or the other side closed.
  std::string receive(int max, int timeout_ms = kWaitMs);
  // Exactly n bytes, or fewer when the time runs out or the other side closes.
  std::string receive_exactly(int n, int timeout_ms = kWaitMs);
  // One datagram and its sender; empty when none comes in time.
  std::string receive_from(NetAddress* sender, int timeout_ms = kWaitMs);
  // True when bytes (or the other side's close) wait to be read; waits up to timeout_ms.
  bool has_data(int timeout_ms = kWaitMs);
  // True when the other side has closed the connection (waits up to timeout_ms).
  bool sees_close(int timeout_ms = kWaitMs);

  // Close the socket. With received bytes still unread the system resets the
  // connection instead of ending it in order.
  void close();
  // Close the socket with a reset, whatever was read (the other side's next
  // receive reports connection-reset): a peer that drops the connection.
  void reset();

 private:
  explicit LoopbackPeer(platform::SocketHandle socket) : socket_(socket) {}
  platform::SocketHandle socket_ = platform::kNoSocket;
};

// SO_LINGER on with time 0, so a close resets the connection (backend: tests/support/<system>/).
bool linger_for_reset(platform::SocketHandle socket);

}  // namespace zbx::test
