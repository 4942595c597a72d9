// The operating system's socket calls, as one replaceable table.
//
// The socket layer (runtime/net/socket/socket_layer.h) reaches the system only
// through socket_calls(), whose entries start out pointing at the backend:
// win32 Windows Sockets 1.1, posix the BSD calls (web: Emscripten's). Tests
// swap single entries to make the system fail on demand
// (tests/support/scoped_call.h).
//
// Every entry answers a number: 0 or more is success (a count, a handle, a
// flag), a negative number is minus a Windows Sockets error code on every
// platform (socket_error_codes.h: -10035 would block, -10061 refused). The
// posix backend turns errno into those codes with one table, where the call
// returns. Addresses travel as NetAddress; the backend makes the system's
// socket address from it and back.
#pragma once

#include <cstdint>

#include "runtime/platform/native_handle.h"
#include "runtime/platform/socket_address.h"
#include "runtime/platform/socket_error_codes.h"

namespace zbx::platform {

// One socket of a wait on several: what to wait for, and what was found.
struct SocketWait {
  SocketHandle socket = kNoSocket;
  bool want_write = false;  // wait for room to send as well as for input
  bool readable = false;    // data, a connection, an end or an error waits
  bool writable = false;    // (want_write) the system takes more bytes
};

// Sockets one wait may hold.
constexpr int kSocketWaitLimit = 256;

struct SocketCalls {
  // --- the library ---------------------------------------------------------
  int (*start_up)();  // WSAStartup(1.1); posix counts start-ups the same way: 0
  int (*clean_up)();  // WSACleanup: 0; -10093 when nothing was started

  // --- making and ending sockets --------------------------------------------
  // A new socket of family (2 or 23) for TCP (datagram false) or UDP: the
  // handle. posix: IPv6 sockets are IPv6 only, as Windows makes them. win32:
  // a UDP socket ignores the unreachable reports of earlier sends, as posix does.
  SocketHandle (*open)(std::int32_t family, bool datagram);
  int (*close)(SocketHandle socket);           // closesocket / close
  int (*shut_down)(SocketHandle socket);       // both directions
  int (*set_linger_off)(SocketHandle socket);  // SO_LINGER off (on 0, time 0): a graceful close
  // SO_REUSEADDR. win32: UDP only; a TCP socket keeps the default, since
  // Windows' reuse would let another socket take over a listening port (a
  // port in use then answers 10048, as on posix).
  int (*set_reuse_address)(SocketHandle socket);
  int (*set_broadcast)(SocketHandle socket, const void* value, int size);  // SO_BROADCAST
  int (*set_blocking)(SocketHandle socket, bool blocking);
  // TCP_NODELAY on: small messages go out at once instead of waiting for the
  // peer's acknowledgement of the last ones.
  int (*set_no_delay)(SocketHandle socket);

  // --- addresses and connections -----------------------------------------------
  int (*bind)(SocketHandle socket, const NetAddress& address);
  int (*local_address)(SocketHandle socket, NetAddress* out);  // getsockname
  int (*listen)(SocketHandle socket, int backlog);
  SocketHandle (*accept)(SocketHandle socket, NetAddress* peer);   // the new socket
  int (*connect)(SocketHandle socket, const NetAddress& address);  // -10035/-10036: under way
  // Wait up to timeout_ms until the socket can be written or has failed:
  // 1 ready, 0 timed out, minus the socket's error when it failed (a refused
  // connect gives -10061).
  int (*wait_writable)(SocketHandle socket, int timeout_ms);
  // 1 when data, a connection or an end waits on the socket, 0 when nothing
  // arrives within timeout_ms (0: do not wait).
  int (*wait_readable)(SocketHandle socket, int timeout_ms);
  // Wait up to timeout_ms (0: do not wait) until one of count sockets (at
  // most kSocketWaitLimit) is readable, or writable where asked: the number
  // found ready with their flags set, 0 when none within the time, minus the
  // error otherwise. posix: poll (web: in steps that yield to the browser);
  // win32: select.
  int (*wait_any)(SocketWait* sockets, int count, int timeout_ms);

  // --- data -----------------------------------------------------------------------
  int (*send)(SocketHandle socket, const void* data, int length);  // bytes taken
  int (*send_to)(SocketHandle socket, const void* data, int length, const NetAddress& to);
  int (*receive)(SocketHandle socket, void* buffer, int size);  // 0: the peer closed
  // One datagram and its sender; -10040 when it was longer than size (posix
  // finds that out with MSG_TRUNC, as Windows reports it).
  int (*receive_from)(SocketHandle socket, void* buffer, int size, NetAddress* sender);

  // --- names -----------------------------------------------------------------------
  // The system resolver's answers for host, for TCP streams, in the order it
  // gives them: family 0 any, 2 IPv4 only, 23 IPv6 only. The number of answers
  // stored (at most capacity), or minus the resolver's error (11001 host not
  // found, 11002 try again, ...).
  int (*resolve)(const char* host, std::int32_t family, NetAddress* answers, int capacity);
  int (*host_name)(char* out, int size);  // gethostname: 0
  // The system's message for a code into out (size bytes, cut to fit): its
  // length, 0 when the system has none. win32 FormatMessage, posix strerror
  // (gai_strerror for the resolver's codes).
  int (*error_message)(int code, char* out, int size);
};

// The table in use; its entries start out as the backend's. Entries are
// swapped by tests on the main thread only, while no other thread uses sockets.
SocketCalls& socket_calls() noexcept;

// The backend's own table (what socket_calls() holds until a test swaps an entry).
const SocketCalls& system_socket_calls() noexcept;

}  // namespace zbx::platform
