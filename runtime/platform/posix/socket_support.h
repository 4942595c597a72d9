// The posix backend's socket helpers: the one translation of errno and
// resolver errors into the Windows Sockets codes that both platforms report
// (and back, for texts), and the machine's own name.
#pragma once

struct pollfd;

namespace zbx::platform::detail {

// The Windows Sockets code for errno value e; unknown values pass unchanged.
int socket_error_from_errno(int e) noexcept;
// The errno value behind a code socket_error_from_errno gives; -1 for none.
int errno_from_socket_error(int code) noexcept;

// The Windows Sockets code for a getaddrinfo result (EAI_*); EAI_SYSTEM
// takes the errno of the moment.
int socket_error_from_resolver(int eai) noexcept;
// The EAI_* value behind a resolver code; 0 for none.
int resolver_from_socket_error(int code) noexcept;

// The name this machine answers to, for its own address list: 0, or minus
// the code. posix: gethostname. web: a page has no name or address of its
// own, so "127.0.0.1" stands in (socket_host_name.cpp in web/).
int machine_host_name(char* out, int size);

// poll for one socket, up to timeout_ms (negative: no limit), retrying when a
// signal cuts the wait short: poll's result. posix: poll. web: Emscripten's
// poll never waits, so the wait is made in steps that yield to the browser,
// letting the WebSocket under the socket deliver (socket_poll.cpp in web/).
int poll_socket(struct pollfd& entry, int timeout_ms);
// The same for count sockets at once.
int poll_sockets(struct pollfd* entries, int count, int timeout_ms);

}  // namespace zbx::platform::detail
