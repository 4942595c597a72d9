// BSD sockets answering as Windows Sockets do: errors become Windows Sockets
// codes where each call returns (socket_errors.cpp), IPv6 sockets are IPv6
// only, a send never raises SIGPIPE, a datagram cut to the buffer is an
// error, and calls need a start-up first, as WSAStartup requires.
#include "runtime/platform/socket_calls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "runtime/platform/posix/socket_support.h"
#include "runtime/platform/socket_address_system.h"

namespace zbx::platform {

namespace {

// --- errors and addresses ----------------------------------------------------

int failure() { return -detail::socket_error_from_errno(errno); }

// For system calls that answer 0 or more on success: the result passes through, and a negative one
// becomes the negated socket code. It has to wrap the call directly, because errno is read here
// and another call in between could change it.
int answer(int result) { return result < 0 ? failure() : result; }

// A socket handle is the descriptor itself, without the plus one of a file handle, so kNoSocket
// arrives at the system as descriptor -1.
int fd_of(SocketHandle socket) { return static_cast<int>(socket); }

// Start-ups outstanding, as Windows Sockets counts them.
std::atomic<int> started{0};

// Relaxed order is enough: the counter stands alone and publishes no other data to other threads.
bool is_started() { return started.load(std::memory_order_relaxed) > 0; }

using detail::from_system;
using detail::to_system;

int system_family(std::int32_t family) {
  if (family == kFamilyIPv4) return AF_INET;
  if (family == kFamilyIPv6) return AF_INET6;
  // No address family is negative, so posix_open can take any negative answer as "not supported".
  return -1;
}

// --- the library ---------------------------------------------------------------

int posix_start_up() {
  started.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

// Lowers the count only while it is above 0: an unmatched clean-up must not take it to -1, or the
// next start-up would bring it just to 0 and still count as not started. Open sockets are not
// closed here, even by the last clean-up.
int posix_clean_up() {
  int count = started.load(std::memory_order_relaxed);
  // A failed exchange reloads count with the current value, so the loop tests it again before the
  // next try.
  while (count > 0 && !started.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
  }
  // count still holds the value from before the decrement: 1 means this call took it to 0 and
  // succeeded, 0 means there was nothing to undo.
  return count > 0 ? 0 : -kSocketNotInitialised;
}

// --- making and ending sockets ----------------------------------------------------

SocketHandle posix_open(std::int32_t family, bool datagram) {
  // Open, resolve and host_name check for a start-up because they need no earlier socket; the
  // calls that take a socket leave the check to the open that made it.
  if (!is_started()) return -kSocketNotInitialised;
  const int system = system_family(family);
  if (system < 0) return -kSocketFamilyUnsupported;
  // The close-on-exec flag is set in the same call, so no other thread can start a child between
  // the two steps and hand it the socket.
  int fd = ::socket(system, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (fd < 0) return failure();
  if (system == AF_INET6) {
    int only = 1;  // Windows' default: an IPv6 socket does not take IPv4 traffic
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
  }
  return fd;
}

int posix_close(SocketHandle socket) { return answer(::close(fd_of(socket))); }

int posix_shut_down(SocketHandle socket) { return answer(::shutdown(fd_of(socket), SHUT_RDWR)); }

int posix_set_linger_off(SocketHandle socket) {
  linger value{};
  value.l_onoff = 0;  // off: the close returns at once and queued bytes still go out, then FIN
  value.l_linger = 0;
  return answer(::setsockopt(fd_of(socket), SOL_SOCKET, SO_LINGER, &value, sizeof value));
}

int posix_set_reuse_address(SocketHandle socket) {
  int on = 1;
  return answer(::setsockopt(fd_of(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on));
}

int posix_set_broadcast(SocketHandle socket, const void* value, int size) {
  return answer(::setsockopt(fd_of(socket), SOL_SOCKET, SO_BROADCAST, value, static_cast<socklen_t>(size)));
}

int posix_set_blocking(SocketHandle socket, bool blocking) {
  // The flags are read first and just one bit is changed, so the descriptor's other status flags
  // survive.
  int flags = ::fcntl(fd_of(socket), F_GETFL);
  if (flags < 0) return failure();
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return ::fcntl(fd_of(socket), F_SETFL, flags) < 0 ? failure() : 0;
}

int posix_set_no_delay(SocketHandle socket) {
  const int on = 1;
  return ::setsockopt(fd_of(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) < 0 ? failure() : 0;
}

// --- addresses and connections ------------------------------------------------------

int posix_bind(SocketHandle socket, const NetAddress& address) {
  sockaddr_storage system;
  socklen_t size = to_system(address, &system);
  return answer(::bind(fd_of(socket), reinterpret_cast<sockaddr*>(&system), size));
}

int posix_local_address(SocketHandle socket, NetAddress* out) {
  sockaddr_storage system{};
  // Goes in as the room available and comes back as the length of the address, so it must be set
  // before each call.
  socklen_t size = sizeof system;
  if (::getsockname(fd_of(socket), reinterpret_cast<sockaddr*>(&system), &size) < 0) return failure();
  *out = from_system(reinterpret_cast<sockaddr*>(&system));
  return 0;
}

int posix_listen(SocketHandle socket, int backlog) { return answer(::listen(fd_of(socket), backlog)); }

SocketHandle posix_accept(SocketHandle socket, NetAddress* peer) {
  sockaddr_storage system{};
  socklen_t size = sizeof system;
  int fd = ::accept(fd_of(socket), reinterpret_cast<sockaddr*>(&system), &size);
  if (fd < 0) return failure();
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  *peer = from_system(reinterpret_cast<sockaddr*>(&system));
  return fd;
}

// On a non-blocking socket the connection is usually still under way when this returns, which
// shows as a negative code and not as 0. posix_wait_writable then tells how the attempt ended.
int posix_connect(SocketHandle socket, const NetAddress& address) {
  sockaddr_storage system;
  socklen_t size = to_system(address, &system);
  return answer(::connect(fd_of(socket), reinterpret_cast<sockaddr*>(&system), size));
}

// poll for events, retrying when a signal cuts the wait short: 1 ready, 0
// timed out, minus the code on failure.
int wait_for(SocketHandle socket, short events, int timeout_ms, short* seen) {
  // poll skips a negative descriptor; select on Windows refuses an invalid socket.
  if (socket < 0) return -detail::socket_error_from_errno(EBADF);
  pollfd entry{fd_of(socket), events, 0};
  int result = detail::poll_socket(entry, timeout_ms);
  if (result < 0) return failure();
  // poll counts a descriptor that is not open as ready, so without this test a closed socket would
  // answer 1.
  if (entry.revents & POLLNVAL) return -detail::socket_error_from_errno(EBADF);
  *seen = entry.revents;
  return result > 0 ? 1 : 0;
}

// Also gives the outcome of a non-blocking connect. A socket turns writable when the attempt ends,
// whether it worked or not, so the pending error decides: after a refused connection wait_for
// answers 1, pending holds ECONNREFUSED, and the caller gets its negated code. Reading SO_ERROR
// clears it, so the same error is not reported by a second call.
int posix_wait_writable(SocketHandle socket, int timeout_ms) {
  short seen = 0;
  int result = wait_for(socket, POLLOUT, timeout_ms, &seen);
  if (result <= 0) return result;
  int pending = 0;
  socklen_t size = sizeof pending;
  if (::getsockopt(fd_of(socket), SOL_SOCKET, SO_ERROR, &pending, &size) < 0) return failure();
  return pending != 0 ? -detail::socket_error_from_errno(pending) : 1;
}

int posix_wait_readable(SocketHandle socket, int timeout_ms) {
  short seen = 0;
  // poll reports POLLHUP and POLLERR unasked, so a closed or failed connection also answers 1 and
  // the next receive shows which it was.
  return wait_for(socket, POLLIN | POLLPRI, timeout_ms, &seen);
}

int posix_wait_any(SocketWait* sockets, int count, int timeout_ms) {
  // The entries array has a fixed size, so the count is checked before anything is written to it.
  if (count < 0 || count > kSocketWaitLimit) return -kSocketInvalidArgument;
  pollfd entries[kSocketWaitLimit];
  for (int i = 0; i < count; ++i) {
    const short events = static_cast<short>(POLLIN | POLLPRI | (sockets[i].want_write ? POLLOUT : 0));
    // Unlike wait_for, a negative socket is no failure here: poll skips the -1 entry and leaves
    // its revents at 0, so that slot comes out neither readable nor writable.
    entries[i] = pollfd{sockets[i].socket < 0 ? -1 : fd_of(sockets[i].socket), events, 0};
  }
  const int result = detail::poll_sockets(entries, count, timeout_ms);
  // On this path the readable and writable marks keep whatever they held before the call.
  if (result < 0) return failure();
  int ready = 0;
  for (int i = 0; i < count; ++i) {
    const short seen = entries[i].revents;
    // An end or an error shows as readable: the receive then tells which.
    sockets[i].readable = (seen & (POLLIN | POLLPRI | POLLHUP | POLLERR | POLLNVAL)) != 0;
    // want_write is tested again because errors and hang-ups arrive even when POLLOUT was not
    // asked for.
    sockets[i].writable = sockets[i].want_write && (seen & (POLLOUT | POLLERR | POLLHUP)) != 0;
    // Counts sockets, not events: one that is both readable and writable adds 1.
    if (sockets[i].readable || sockets[i].writable) ++ready;
  }
  return ready;
}

// --- data ------------------------------------------------------------------------------

int posix_send(SocketHandle socket, const void* data, int length) {
  // May take fewer bytes than length; the count tells the caller how much is left to send.
  ssize_t sent = ::send(fd_of(socket), data, static_cast<size_t>(length), MSG_NOSIGNAL);
  return sent < 0 ? failure() : static_cast<int>(sent);
}

int posix_send_to(SocketHandle socket, const void* data, int length, const NetAddress& to) {
  sockaddr_storage system;
  socklen_t size = to_system(to, &system);
  ssize_t sent = ::sendto(fd_of(socket), data, static_cast<size_t>(length), MSG_NOSIGNAL,
                          reinterpret_cast<sockaddr*>(&system), size);
  return sent < 0 ? failure() : static_cast<int>(sent);
}

int posix_receive(SocketHandle socket, void* buffer, int size) {
  ssize_t got = ::recv(fd_of(socket), buffer, static_cast<size_t>(size), 0);
  // On a stream, 0 for a non-empty buffer means the peer has finished sending; it is not an error.
  return got < 0 ? failure() : static_cast<int>(got);
}

int posix_receive_from(SocketHandle socket, void* buffer, int size, NetAddress* sender) {
  sockaddr_storage system{};
  socklen_t system_size = sizeof system;
  // MSG_TRUNC: the datagram's real length, so a cut one is seen as Windows reports it.
  ssize_t got = ::recvfrom(fd_of(socket), buffer, static_cast<size_t>(size), MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&system), &system_size);
  if (got < 0) return failure();
  *sender = from_system(reinterpret_cast<sockaddr*>(&system));
  // With a buffer of 512 and a datagram of 600 bytes, got is 600 and the answer is the error,
  // though the first 512 bytes and the sender are already filled in. The rest of the datagram is
  // gone.
  if (got > size) return -kSocketMessageTooLong;
  return static_cast<int>(got);
}

// --- names -------------------------------------------------------------------------------

int posix_resolve(const char* host, std::int32_t family, NetAddress* answers, int capacity) {
  if (!is_started()) return -kSocketNotInitialised;
  addrinfo hints{};
  hints.ai_family = family == kFamilyIPv6 ? AF_INET6 : family == kFamilyIPv4 ? AF_INET : AF_UNSPEC;
  // Without a socket type the resolver may list an address once for each type, and the repeats
  // would use up the capacity.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  int result = ::getaddrinfo(host, nullptr, &hints, &list);
  // getaddrinfo returns its own error numbers instead of setting errno, so failure() cannot be
  // used here.
  if (result != 0) return -detail::socket_error_from_resolver(result);
  int count = 0;
  // Stops at capacity and drops the rest; the answers keep the resolver's order.
  for (addrinfo* entry = list; entry != nullptr && count < capacity; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
    answers[count++] = from_system(entry->ai_addr);
  }
  ::freeaddrinfo(list);
  return count;
}

int posix_host_name(char* out, int size) {
  if (!is_started()) return -kSocketNotInitialised;
  return detail::machine_host_name(out, size);
}

int posix_error_message(int code, char* out, int size) {
  const char* text = nullptr;
  // Resolver codes are tried first, as their text comes from gai_strerror; 0 means the code is not
  // one of them, and a negative errno below means it has no system text either.
  if (int eai = detail::resolver_from_socket_error(code); eai != 0) {
    text = ::gai_strerror(eai);
  } else if (int e = detail::errno_from_socket_error(code); e >= 0) {
    text = std::strerror(e);
  }
  if (text == nullptr || size < 1) {
    if (size > 0) out[0] = '\0';
    return 0;
  }
  // strncpy writes no terminator when the text fills the space, hence the explicit one: with a
  // size of 8, "Connection refused" becomes "Connect" and the answer is 7.
  std::strncpy(out, text, static_cast<size_t>(size) - 1);
  out[size - 1] = '\0';
  return static_cast<int>(std::strlen(out));
}

SocketCalls backend_calls() {
  // Value-initialised, so an entry that is not assigned below is null rather than garbage.
  SocketCalls calls{};
  calls.start_up = posix_start_up;
  calls.clean_up = posix_clean_up;
  calls.open = posix_open;
  calls.close = posix_close;
  calls.shut_down = posix_shut_down;
  calls.set_linger_off = posix_set_linger_off;
  calls.set_reuse_address = posix_set_reuse_address;
  calls.set_broadcast = posix_set_broadcast;
  calls.set_blocking = posix_set_blocking;
  calls.set_no_delay = posix_set_no_delay;
  calls.bind = posix_bind;
  calls.local_address = posix_local_address;
  calls.listen = posix_listen;
  calls.accept = posix_accept;
  calls.connect = posix_connect;
  calls.wait_writable = posix_wait_writable;
  calls.wait_readable = posix_wait_readable;
  calls.wait_any = posix_wait_any;
  calls.send = posix_send;
  calls.send_to = posix_send_to;
  calls.receive = posix_receive;
  calls.receive_from = posix_receive_from;
  calls.resolve = posix_resolve;
  calls.host_name = posix_host_name;
  calls.error_message = posix_error_message;
  return calls;
}

}  // namespace

const SocketCalls& system_socket_calls() noexcept {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static const SocketCalls calls = backend_calls();
  return calls;
}

SocketCalls& socket_calls() noexcept {
  // A separate, writable copy: swapping an entry here leaves the system table as it was, so the
  // entry can be restored from there.
  static SocketCalls calls = system_socket_calls();
  return calls;
}

}  // namespace zbx::platform
