// Windows Sockets 1.1. The calls report their own codes through
// WSAGetLastError, so errors pass through as they are.
#include "runtime/platform/socket_calls.h"

#include <winsock2.h>  // before windows.h, which would bring the old sockets header
#include <ws2tcpip.h>

#include <mswsock.h>
#include <windows.h>

#include <cstring>

#include "runtime/platform/socket_address_system.h"

namespace zbx::platform {

namespace {

// --- errors and addresses ----------------------------------------------------

int failure() { return -WSAGetLastError(); }

// Zero and above pass through as success; SOCKET_ERROR becomes the negated Windows code, so a
// refused connection, 10061, comes back as -10061. The call has to be wrapped directly, because
// another socket call in between could replace the last error.
int answer(int result) { return result == SOCKET_ERROR ? failure() : result; }

SOCKET win_of(SocketHandle socket) { return static_cast<SOCKET>(socket); }  // -1 is INVALID_SOCKET

using detail::from_system;
using detail::to_system;

// The -1 for an unknown family is caught in win_open before it can reach the system.
int system_family(std::int32_t family) {
  if (family == kFamilyIPv4) return AF_INET;
  if (family == kFamilyIPv6) return AF_INET6;
  return -1;
}

// --- the library ---------------------------------------------------------------

int win_start_up() {
  WSADATA data;
  // WSAStartup returns its error code itself, and WSAGetLastError cannot be relied on before the
  // library has started, so answer() does not fit here.
  int result = WSAStartup(MAKEWORD(1, 1), &data);
  return result == 0 ? 0 : -result;
}

// Windows counts the start-ups: each successful one needs its own clean-up, and the last clean-up
// ends the library for the process.
int win_clean_up() { return answer(WSACleanup()); }

// --- making and ending sockets ----------------------------------------------------

SocketHandle win_open(std::int32_t family, bool datagram) {
  const int system = system_family(family);
  if (system < 0) return -kSocketFamilyUnsupported;
  SOCKET s = ::socket(system, datagram ? SOCK_DGRAM : SOCK_STREAM, datagram ? IPPROTO_UDP : IPPROTO_TCP);
  if (s == INVALID_SOCKET) return failure();
  // An IPv6 socket therefore carries no IPv4 traffic; serving both families takes two sockets.
  if (system == AF_INET6) {
    DWORD only = 1;  // the Windows default, stated so every version agrees
    ::setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&only), sizeof only);
  }
  if (datagram) {
    // Without this a datagram sent to a closed port makes the next receive
    // answer "reset", on a socket that has no connection; posix never does.
    BOOL report = FALSE;
    // The value is not used, but WSAIoctl requires a place for the count when no overlapped
    // structure is given.
    DWORD returned = 0;
    ::WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
  }
  return static_cast<SocketHandle>(s);
}

int win_close(SocketHandle socket) { return answer(::closesocket(win_of(socket))); }

// Ends both directions but keeps the handle, which still has to go through win_close.
int win_shut_down(SocketHandle socket) { return answer(::shutdown(win_of(socket), SD_BOTH)); }

int win_set_linger_off(SocketHandle socket) {
  linger value{};
  value.l_onoff = 0;  // off: the close returns at once and queued bytes still go out, then FIN
  value.l_linger = 0;
  return answer(::setsockopt(win_of(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&value),
                             sizeof value));
}

int win_set_reuse_address(SocketHandle socket) {
  int type = 0;
  int size = sizeof type;
  ::getsockopt(win_of(socket), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size);
  // Windows' SO_REUSEADDR lets a later socket bind over a live listener and
  // take its connections. A TCP socket keeps the default instead, under which
  // a port in use answers 10048, as on posix.
  if (type == SOCK_STREAM) return 0;
  // Datagram sockets get here, and the option lets several of them bind the same port.
  BOOL on = TRUE;
  return answer(
      ::setsockopt(win_of(socket), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on));
}

int win_set_broadcast(SocketHandle socket, const void* value, int size) {
  return answer(
      ::setsockopt(win_of(socket), SOL_SOCKET, SO_BROADCAST, static_cast<const char*>(value), size));
}

int win_set_blocking(SocketHandle socket, bool blocking) {
  // FIONBIO has the opposite sense: 1 turns blocking off. Afterwards a call that would have to
  // wait fails at once with -10035 instead.
  u_long non_blocking = blocking ? 0 : 1;
  return answer(::ioctlsocket(win_of(socket), FIONBIO, &non_blocking));
}

// Turns off the joining of small sends, so a short message leaves without waiting for the
// acknowledgement of earlier data.
int win_set_no_delay(SocketHandle socket) {
  const BOOL on = TRUE;
  return answer(
      ::setsockopt(win_of(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on));
}

// --- addresses and connections ------------------------------------------------------

int win_bind(SocketHandle socket, const NetAddress& address) {
  sockaddr_storage system;
  int size = to_system(address, &system);
  return answer(::bind(win_of(socket), reinterpret_cast<sockaddr*>(&system), size));
}

int win_local_address(SocketHandle socket, NetAddress* out) {
  sockaddr_storage system{};
  int size = sizeof system;
  if (::getsockname(win_of(socket), reinterpret_cast<sockaddr*>(&system), &size) == SOCKET_ERROR)
    return failure();
  *out = from_system(reinterpret_cast<sockaddr*>(&system));
  return 0;
}

int win_listen(SocketHandle socket, int backlog) { return answer(::listen(win_of(socket), backlog)); }

// The result is a new socket that the caller must close; the listening one stays open for further
// connections. On failure peer is left untouched.
SocketHandle win_accept(SocketHandle socket, NetAddress* peer) {
  sockaddr_storage system{};
  int size = sizeof system;
  SOCKET s = ::accept(win_of(socket), reinterpret_cast<sockaddr*>(&system), &size);
  if (s == INVALID_SOCKET) return failure();
  *peer = from_system(reinterpret_cast<sockaddr*>(&system));
  return static_cast<SocketHandle>(s);
}

// On a non-blocking socket a connect that has merely begun also comes back negative, as -10035.
// win_wait_writable then tells how it ended.
int win_connect(SocketHandle socket, const NetAddress& address) {
  sockaddr_storage system;
  int size = to_system(address, &system);
  return answer(::connect(win_of(socket), reinterpret_cast<sockaddr*>(&system), size));
}

timeval wait_time(int timeout_ms) {
  timeval time;
  // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 µs. The timeout
  // must not be negative, which win_wait_any ensures by clamping its own.
  time.tv_sec = timeout_ms / 1000;
  time.tv_usec = (timeout_ms % 1000) * 1000;
  return time;
}

// Fetches the error a socket has stored, such as the outcome of a connect that went on in the
// background. Reading SO_ERROR also clears it, so a second query would no longer find the reason.
int pending_error(SOCKET s) {
  int pending = 0;
  int size = sizeof pending;
  if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) == SOCKET_ERROR) {
    return failure();
  }
  return pending != 0 ? -pending : 0;
}

// Answers 1 when the socket can be written to, 0 when the time ran out, and a negative code when
// the wait or the connect failed.
int win_wait_writable(SocketHandle socket, int timeout_ms) {
  SOCKET s = win_of(socket);
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);  // a connect that fails shows here, not as writable
  timeval time = wait_time(timeout_ms);
  // Windows ignores the first argument, which elsewhere is the highest descriptor plus one.
  int result = ::select(0, nullptr, &writable, &failed, &time);
  if (result == SOCKET_ERROR) return failure();
  if (result == 0) return 0;
  // The stored error is asked for before the sets are looked at, since it names the actual reason.
  // A socket in the failed set without a stored code is reported as refused.
  int pending = pending_error(s);
  if (pending != 0) return pending;
  return FD_ISSET(s, &failed) ? -kSocketRefused : 1;
}

int win_wait_readable(SocketHandle socket, int timeout_ms) {
  SOCKET s = win_of(socket);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval time = wait_time(timeout_ms);
  // A waiting connection on a listener and a close by the peer also count as readable, so 1 does
  // not promise that a receive will return data.
  int result = ::select(0, &readable, nullptr, nullptr, &time);
  if (result == SOCKET_ERROR) return failure();
  return result > 0 ? 1 : 0;
}

// An fd_set with room for every socket of a wait: Windows' fd_set is a count
// and an array, so a longer array of the same layout serves select.
struct WideSet {
  // The count must stay first and the array second, as in fd_set, because win_wait_any casts this
  // struct to that type.
  u_int fd_count;
  SOCKET fd_array[kSocketWaitLimit];
};

// select rewrites a set to hold just the ready sockets, so positions from the time of filling no
// longer apply and each socket has to be searched for.
bool in_set(const WideSet& set, SOCKET s) {
  for (u_int i = 0; i < set.fd_count; ++i) {
    if (set.fd_array[i] == s) return true;
  }
  return false;
}

// Sets the ready flags of each entry and returns the number of ready entries. An error return
// leaves the flags as they were.
int win_wait_any(SocketWait* sockets, int count, int timeout_ms) {
  // A socket adds at most one element to each set, so this limit also keeps the arrays from
  // overflowing.
  if (count < 0 || count > kSocketWaitLimit) return -kSocketInvalidArgument;
  static thread_local WideSet readable;
  static thread_local WideSet writable;
  static thread_local WideSet failed;
  // The sets outlive the call, one group per thread, so the counts must go back to zero or sockets
  // from the previous wait would be included.
  readable.fd_count = writable.fd_count = failed.fd_count = 0;
  for (int i = 0; i < count; ++i) {
    const SOCKET s = win_of(sockets[i].socket);
    readable.fd_array[readable.fd_count++] = s;
    failed.fd_array[failed.fd_count++] = s;
    // An idle connection can nearly always be written to; asking without need would end the wait
    // at once.
    if (sockets[i].want_write) writable.fd_array[writable.fd_count++] = s;
  }
  if (count == 0) {  // select refuses empty sets: a plain wait
    ::Sleep(static_cast<DWORD>(timeout_ms > 0 ? timeout_ms : 0));
    return 0;
  }
  // A negative timeout means no wait here, not an endless one.
  timeval time = wait_time(timeout_ms < 0 ? 0 : timeout_ms);
  const int result = ::select(0, reinterpret_cast<fd_set*>(&readable), reinterpret_cast<fd_set*>(&writable),
                              reinterpret_cast<fd_set*>(&failed), &time);
  if (result == SOCKET_ERROR) return failure();
  int ready = 0;
  for (int i = 0; i < count; ++i) {
    const SOCKET s = win_of(sockets[i].socket);
    // A failed socket is shown as readable, so that the caller's next receive meets the error.
    sockets[i].readable = result > 0 && (in_set(readable, s) || in_set(failed, s));
    sockets[i].writable = result > 0 && sockets[i].want_write && in_set(writable, s);
    // An entry counts once even if both flags are set: one socket ready both ways and another that
    // failed give 2.
    if (sockets[i].readable || sockets[i].writable) ++ready;
  }
  return ready;
}

// --- data ------------------------------------------------------------------------------

int win_send(SocketHandle socket, const void* data, int length) {
  // The count can be smaller than length on a non-blocking socket; the caller has to send the
  // rest.
  return answer(::send(win_of(socket), static_cast<const char*>(data), length, 0));
}

int win_send_to(SocketHandle socket, const void* data, int length, const NetAddress& to) {
  sockaddr_storage system;
  int size = to_system(to, &system);
  return answer(::sendto(win_of(socket), static_cast<const char*>(data), length, 0,
                         reinterpret_cast<sockaddr*>(&system), size));
}

int win_receive(SocketHandle socket, void* buffer, int size) {
  // On a stream, 0 means that the peer has closed its sending side.
  return answer(::recv(win_of(socket), static_cast<char*>(buffer), size, 0));
}

int win_receive_from(SocketHandle socket, void* buffer, int size, NetAddress* sender) {
  sockaddr_storage system{};
  int system_size = sizeof system;
  int got = ::recvfrom(win_of(socket), static_cast<char*>(buffer), size, 0,
                       reinterpret_cast<sockaddr*>(&system), &system_size);
  if (got == SOCKET_ERROR) return failure();  // a cut datagram is WSAEMSGSIZE already
  *sender = from_system(reinterpret_cast<sockaddr*>(&system));
  // 0 is an empty datagram here, not the end of a connection.
  return got;
}

// --- names -------------------------------------------------------------------------------

int win_resolve(const char* host, std::int32_t family, NetAddress* answers, int capacity) {
  addrinfo hints{};
  hints.ai_family = family == kFamilyIPv6 ? AF_INET6 : family == kFamilyIPv4 ? AF_INET : AF_UNSPEC;
  // Naming one socket type keeps the resolver from listing the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  int result = ::getaddrinfo(host, nullptr, &hints, &list);
  // An unknown host, 11001, is returned as -11001.
  if (result != 0) return -result;  // the resolver's codes are Windows Sockets codes
  int count = 0;
  // Addresses beyond capacity are dropped, and capacity counts the entries kept, not those skipped
  // for their family.
  for (addrinfo* entry = list; entry != nullptr && count < capacity; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
    answers[count++] = from_system(entry->ai_addr);
  }
  ::freeaddrinfo(list);
  return count;
}

int win_host_name(char* out, int size) {
  if (::gethostname(out, size) == SOCKET_ERROR) return failure();
  out[size - 1] = '\0';
  return 0;
}

int win_error_message(int code, char* out, int size) {
  if (size < 1) return 0;
  // The code is the positive Windows one, not the negated form the other calls return. Ignoring
  // inserts matters because some system texts contain marks such as %1, and no arguments are
  // passed to fill them.
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, out, static_cast<DWORD>(size), nullptr);
  if (length == 0) out[0] = '\0';
  return static_cast<int>(length);
}

SocketCalls backend_calls() {
  // An entry not assigned below keeps its empty initial value, so a call added to the table needs
  // its line here.
  SocketCalls calls{};
  calls.start_up = win_start_up;
  calls.clean_up = win_clean_up;
  calls.open = win_open;
  calls.close = win_close;
  calls.shut_down = win_shut_down;
  calls.set_linger_off = win_set_linger_off;
  calls.set_reuse_address = win_set_reuse_address;
  calls.set_broadcast = win_set_broadcast;
  calls.set_blocking = win_set_blocking;
  calls.set_no_delay = win_set_no_delay;
  calls.bind = win_bind;
  calls.local_address = win_local_address;
  calls.listen = win_listen;
  calls.accept = win_accept;
  calls.connect = win_connect;
  calls.wait_writable = win_wait_writable;
  calls.wait_readable = win_wait_readable;
  calls.wait_any = win_wait_any;
  calls.send = win_send;
  calls.send_to = win_send_to;
  calls.receive = win_receive;
  calls.receive_from = win_receive_from;
  calls.resolve = win_resolve;
  calls.host_name = win_host_name;
  calls.error_message = win_error_message;
  return calls;
}

}  // namespace

const SocketCalls& system_socket_calls() noexcept {
  static const SocketCalls calls = backend_calls();
  return calls;
}

SocketCalls& socket_calls() noexcept {
  // This is a changeable copy: replacing an entry redirects later calls made through it, and
  // assigning system_socket_calls() restores the system's. Only its creation is guarded against
  // other threads, not later changes.
  static SocketCalls calls = system_socket_calls();
  return calls;
}

}  // namespace zbx::platform
