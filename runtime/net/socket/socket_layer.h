// The socket layer: TCP and UDP through slot numbers of the socket table
// (socket_table.h), with the last error kept for the program to read.
//
// Every socket is non-blocking from its creation, so each operation returns
// at once, except connect with its time-out and the receive-all mode of
// receive_bytes. Results are slot numbers or counts; -1 means failure and
// -2 "nothing has arrived yet". Error codes are the Windows Sockets values on
// every platform (10035 would block, 10036 in progress, 10040 message too
// long, 10054 reset, 10061 refused, ...); the layer itself sets 8 when the
// table is full, 10036 when a connect times out and 0 when accepting on a UDP
// slot. Nothing here raises a runtime error; the program-facing commands
// (net_commands.h) add that for invalid arguments.
//
// A slot number outside 0 to 1023 fails with -1 without touching the table;
// a free slot reaches the system as an invalid socket and fails with its error.
//
//   socket_start();
//   int server = tcp_listen(27910);
//   int client = tcp_connect(resolve_address("127.0.0.1", 27910), 2000);
//   send_bytes(client, "hi", 2, nullptr);
//   socket_stop();                       // closes every slot still open
#pragma once

#include <cstdint>

#include "runtime/net/socket/net_address.h"

namespace zbx {

// --- start-up and the IP version -------------------------------------------------

// Start the layer. The first start (count 0) starts the system's sockets and
// marks every slot free; on failure last_error holds the system's error and
// false comes back with the count unchanged. Then count + 1, last_error 0, true.
bool socket_start();

// Undo one start. From 2 or more: the new count, nothing else happens. From 1
// or 0 (a stop without a start): every used slot is closed as by close_slot,
// the count becomes 0, the layer's start-up of the system's sockets is undone,
// and the result (normally 0) is stored in last_error and returned. A stop
// with nothing started leaves the system alone and answers 10093 (not
// initialised), so extra stops never end another user's start-up.
int socket_stop();

// Start-ups outstanding.
int socket_start_count() noexcept;

// 6 selects IPv6 (family 23) for sockets and resolutions made from now on;
// any other value IPv4 (2). Returns the family.
std::int32_t set_ip_version(int version) noexcept;

// The family set_ip_version chose (2 at program start).
std::int32_t ip_family() noexcept;

// --- TCP ---------------------------------------------------------------------------------

// A listening TCP socket of ip_family() on port (0: the system picks one) of
// every local address, address reuse on, backlog 10. The slot, which records
// the bound address; -1 when the table is full (last_error 8) or the system
// refuses (last_error its error; the slot stays free).
int tcp_listen(int port);

// Take one pending connection of a listening slot into a new slot, which
// records the peer; peer_out (optional) receives it as well. -1 with
// last_error 0 on a UDP slot, the system's would-block code with nothing
// pending, 8 when the table is full (the connection is closed).
int tcp_accept(int slot, NetAddress* peer_out);

// Connect to address: the new slot, non-blocking, recording the peer. Waits
// timeout_ms when 1 <= timeout_ms <= 30000, otherwise 30 seconds. -1 at once
// for the no-address value; -1 and last_error 8 when the table is full;
// 10036 when the wait runs out; the system's error (10061 refused, ...)
// otherwise. A failed connect leaves its slot free.
int tcp_connect(const NetAddress& address, int timeout_ms);

// --- UDP ---------------------------------------------------------------------------------

// A UDP socket of ip_family(), address reuse and broadcast on, bound to port
// on every local address; port 0 leaves binding to the system's first send.
// The slot, or -1 (last_error 8 when the table is full, else the system's).
int udp_open(int port);

// --- any slot ----------------------------------------------------------------------------

// Free the slot, then turn lingering off, shut the socket down both ways and
// close it. The close result: 0 on success, -1 otherwise (a free slot: the
// system's invalid-socket error in last_error).
int close_slot(int slot);

// Send all length bytes; never a partial count. UDP needs destination (not
// null, not the no-address value), TCP ignores it. length < 1: 0, nothing
// sent. While the system would block the send waits for room and tries
// again; any other error gives -1. Returns length.
int send_bytes(int slot, const void* data, int length, const NetAddress* destination);

// send_bytes on a TCP slot that gives up when the peer takes nothing for
// quiet_limit_ms (a peer that stopped reading): -1 with last error 10060, the
// bytes sent so far gone to the peer. A peer that reads slowly is waited for.
int send_bytes_within(int slot, const void* data, int length, int quiet_limit_ms);

// One send that takes what the system takes now, never waiting: the count
// taken (0 when it has no room), -1 on an error. TCP slots only.
int send_some(int slot, const void* data, int length);

// Receive into buffer. wait_all 0: one receive of up to size bytes; the count
// (0: the peer closed), -2 when nothing is waiting, 0 for a reset
// connection, -1 on any other error (a datagram longer than size: 10040).
// wait_all 1: exactly size bytes (size < 1 comes back unchanged), waiting for
// the rest once the first bytes have come; -2 when nothing had come, 0 when
// the peer closed or reset, -1 on an error. A UDP slot records each sender.
int receive_bytes(int slot, void* buffer, int size, int wait_all);

// 1 when data or a connection waits on the slot, -2 when not, -1 on an error
// (last_error set). Does not wait.
int poll_readable(int slot);

// One slot of wait_slots: what to wait for, and what was found.
struct SlotWait {
  int slot = -1;            // the socket's slot
  bool want_write = false;  // wait for room to send as well as for input
  bool readable = false;    // data, a connection, an end or an error waits
  bool writable = false;    // (want_write) the slot takes more bytes
};

// Wait up to timeout_ms (0: not at all) until one of count slots (at most
// 256) is readable, or writable where asked: the number found ready with
// their flags set, 0 when none within the time, -1 on an error (last_error
// set). A free or out-of-range slot is reported readable at once, so its
// owner finds out by reading.
int wait_slots(SlotWait* waits, int count, int timeout_ms);

// Switch a used slot to blocking (non-zero) or non-blocking (0); returns
// last_error afterwards. -1 for a slot out of range.
int set_blocking(int slot, int blocking);

// Send small writes of a TCP slot at once (TCP_NODELAY): 0, or -1 with last_error set.
int set_no_delay(int slot);

// The slot's recorded address: the peer of a connection, the bound address
// of a listening or fresh UDP slot, the last sender of a UDP slot after a
// receive; the no-address value for a free or out-of-range slot.
NetAddress peer_address(int slot) noexcept;

// The slot's own address as the system gives it (getsockname): the local
// end of a connection; the no-address value for a free or out-of-range slot.
NetAddress local_address(int slot) noexcept;

// --- the last error ------------------------------------------------------------------------

int last_socket_error() noexcept;
// Store code as the last error (a download keeps its failure across socket_stop).
void set_last_socket_error(int code) noexcept;

// Store code as the last error with reason (null or empty: none) as its text
// in place of the system's message, until the next error is stored: a
// download in a page reports why the browser refused it.
void set_last_socket_error(int code, const char* reason);

// "%d %s": last_error and the system's message for it (or the reason stored
// with it), at most 511 characters, in the calling thread's buffer until its
// next call; the empty text when the system has no message for the code.
const char* socket_error_text();

}  // namespace zbx
