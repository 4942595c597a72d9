// The program's socket commands: the socket layer (socket_layer.h) with
// runtime texts and raw address strings (4 bytes IPv4, 16 bytes IPv6, network
// order; net_address.h).
//
// An invalid argument (an IP version other than 4 or 6, an address string of
// another length) raises runtime error 4 through the error state; every other
// failure only sets the layer's last error and answers -1 (or -2 when nothing
// has arrived yet).
//
//   net_start();
//   int link = net_connect(RtString("127.0.0.1"), 27910, 2000);
//   net_send(link, RtString("hello"));
//   RtString reply;
//   if (net_receive(link, reply, 512) > 0) { ... }
//   net_close(link);
//   net_stop();
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// --- the layer ---------------------------------------------------------------------

int net_start();  // socket_start: 1 or 0
int net_stop();   // socket_stop's result

// 4 selects IPv4, 6 IPv6; any other value raises error 4 and selects IPv4.
// Returns the family chosen (2 or 23).
std::int32_t net_ip_version(int version);

// --- TCP ---------------------------------------------------------------------------------

int net_listen(int port);  // tcp_listen

// resolve_address(host, port), then tcp_connect with timeout_ms.
int net_connect(const RtString& host, int port, int timeout_ms);

// address_out is emptied, then tcp_accept; on success address_out holds the
// peer's address string. The new slot or -1.
int net_accept(int slot, RtString& address_out);

// send_bytes of the whole text: its length, 0 for an empty text, -1.
int net_send(int slot, const RtString& text);

// --- UDP ---------------------------------------------------------------------------------

int net_udp_open(int port);  // udp_open

// send_bytes of the whole text to address (4 or 16 bytes) and port. Another
// length raises error 4 and sends nothing: -1.
int net_send_to(int slot, const RtString& text, const RtString& address, int port);

// --- any slot ----------------------------------------------------------------------------

// One receive of up to size bytes (receive_bytes, not waiting). text_out
// holds exactly the bytes received; it is empty when the result is below 1.
int net_receive(int slot, RtString& text_out, int size);

int net_close(int slot);                   // close_slot: 1 when the close succeeded, else 0
int net_set_blocking(int slot, int flag);  // set_blocking, flag non-zero = blocking

// --- addresses -------------------------------------------------------------------------------

// resolve_address(host, 0) as an address string; 4 zero bytes when it fails. Returns out.
RtString& net_resolve(RtString& out, const RtString& host);

// An address string (4 or 16 bytes) as text; another length raises error 4
// and gives "0.0.0.0". Returns out.
RtString& net_address_text(RtString& out, const RtString& address);

// peer_address(slot) as an address string (4 zero bytes for a free slot). Returns out.
RtString& net_peer_address(RtString& out, int slot);

// The port of peer_address(slot) in host order; 0 for a free slot.
int net_peer_port(int slot);

// This machine's addresses joined by "|" (the layer started and stopped
// around the lookup), loopback last; empty when there is none. Returns out.
RtString& net_local_addresses(RtString& out);

// socket_error_text() into out. Returns out.
RtString& net_error_text(RtString& out);

}  // namespace zbx
