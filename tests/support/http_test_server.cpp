/*
 * A single thread accepts a connection, reads its request, plays the script and closes the socket
 * before it accepts the next, so clients are answered one after another. The constructor has the
 * listener and port in place before it starts that thread, and the destructor joins the thread
 * before it closes the listener. What changes while the thread runs is either atomic or guarded by
 * the mutex. The sockets are non-blocking, so the waits end by a deadline or the stop flag.
 */
#include "tests/support/http_test_server.h"

#include <chrono>

#include "runtime/net/socket/net_address.h"
#include "tests/support/loopback_peer.h"

namespace zbx::test {

namespace {

// The backend's own calls: a test that swaps an entry never reaches the server.
const platform::SocketCalls& sys() { return platform::system_socket_calls(); }

using Clock = std::chrono::steady_clock;

constexpr int kSliceMs = 20;          // one wait before looking at the stop flag again
constexpr int kRequestWaitMs = 5000;  // for the whole request
constexpr int kSendWaitMs = 10000;    // for each piece
constexpr int kAfterWaitMs = 5000;    // for a piece's condition
constexpr std::size_t kLongestRequest = 1 << 22;

// Clamped to 0, so a passed deadline gives a wait of no length, not a negative timeout. Fractions
// are dropped: 0.9 ms left counts as expired.
int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point after_ms(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// The request up to its blank line (or what came before the time ran out).
std::string read_request(platform::SocketHandle socket) {
  std::string request;
  std::string part(65536, '\0');
  const Clock::time_point deadline = after_ms(kRequestWaitMs);
  // The whole text is searched each round because the blank line may be split between two
  // receives.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kLongestRequest) {
    if (sys().wait_readable(socket, remaining_ms(deadline)) <= 0) break;
    const int got = sys().receive(socket, part.data(), static_cast<int>(part.size()));
    if (got <= 0) break;
    request.append(part.data(), static_cast<std::size_t>(got));
  }
  return request;
}

bool send_whole(platform::SocketHandle socket, const std::string& bytes) {
  const Clock::time_point deadline = after_ms(kSendWaitMs);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const int result = sys().send(socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
    if (result > 0) {
      sent += static_cast<std::size_t>(result);
    } else if (result == -kSocketWouldBlock && remaining_ms(deadline) > 0) {
      // The wait's result is not needed: the next send shows whether there is room, and the
      // deadline ends the loop.
      sys().wait_writable(socket, remaining_ms(deadline));
    } else {
      return false;
    }
  }
  return true;
}

// Whether the client has closed its end (reads and drops what it sent).
bool client_closed(platform::SocketHandle socket, int wait_ms) {
  if (sys().wait_readable(socket, wait_ms) <= 0) return false;
  char scrap[512];
  const int got = sys().receive(socket, scrap, sizeof scrap);
  // A receive of 0 is an orderly close, and an error other than "would block" counts as closed
  // too. Received data means the client is still there.
  return got == 0 || (got < 0 && got != -kSocketWouldBlock);
}

}  // namespace

HttpTestServer::HttpTestServer(std::vector<ServerPiece> pieces, int hold_ms, int port)
    : pieces_(std::move(pieces)), hold_ms_(hold_ms) {
  static const int started = sys().start_up();  // for as long as the tests run
  (void)started;
  platform::SocketHandle socket = sys().open(kFamilyIPv4, false);
  if (socket < 0) return;
  NetAddress bound = loopback_address(port);
  if (sys().bind(socket, bound) < 0 || sys().listen(socket, 16) < 0 ||
      sys().local_address(socket, &bound) < 0) {
    // An early return leaves listener_ at kNoSocket and starts no thread, which is what valid()
    // and the destructor go by.
    sys().close(socket);
    return;
  }
  // If a client vanishes between the wait and the accept, a blocking accept would hang the thread
  // where it cannot see stop_.
  sys().set_blocking(socket, false);
  listener_ = socket;
  port_ = port_from_network(bound.port);
  thread_ = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (valid()) sys().close(listener_);
}

std::vector<std::string> HttpTestServer::requests() {
  std::lock_guard<std::mutex> hold(mutex_);
  return requests_;
}

bool HttpTestServer::wait_answered(int n, int timeout_ms) {
  const Clock::time_point deadline = after_ms(timeout_ms);
  while (answered_.load() < n) {
    if (remaining_ms(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void HttpTestServer::serve() {
  while (!stop_) {
    if (sys().wait_readable(listener_, kSliceMs) <= 0) continue;
    NetAddress peer = kAnyAddress;
    const platform::SocketHandle socket = sys().accept(listener_, &peer);
    if (socket < 0) continue;
    ++connections_;
    sys().set_blocking(socket, false);
    answer(socket);
    sys().close(socket);
    // Counted after the close, and also when answer() gave up early, so wait_answered never
    // returns for a connection still open.
    ++answered_;
  }
}

void HttpTestServer::answer(platform::SocketHandle socket) {
  std::string request = read_request(socket);
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Stored before the first piece goes out, so a client that has read part of the answer finds
    // its request in requests().
    requests_.push_back(std::move(request));
  }
  for (const ServerPiece& piece : pieces_) {
    for (int n = 0; n < piece.repeat; ++n) {
      const Clock::time_point until = after_ms(piece.pause_ms);
      while (!stop_ && remaining_ms(until) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      // This limit starts after the pause. When it runs out with the condition still false, the
      // piece is sent anyway.
      const Clock::time_point given_up = after_ms(kAfterWaitMs);
      while (piece.after && !stop_ && !piece.after() && remaining_ms(given_up) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (stop_ || !send_whole(socket, piece.bytes)) return;  // also when the client has gone
    }
  }
  const Clock::time_point until = after_ms(hold_ms_);
  while (!stop_ && remaining_ms(until) > 0) {
    // Waits in slices to notice stop_: a hold of 50 ms is about 20, 20 and 10.
    if (client_closed(socket, remaining_ms(until) < kSliceMs ? remaining_ms(until) : kSliceMs)) return;
  }
}

int refusing_port() {
  LoopbackPeer probe = LoopbackPeer::listen();
  const int port = probe.port();
  probe.close();
  return port;
}

}  // namespace zbx::test
