/*
 * Gives a program the socket layer as plain commands on slot numbers, runtime strings and raw
 * address strings. Many pass straight to the layer; the work done here is converting addresses on
 * the way in and out, sizing the receive buffer and turning some results into 1 or 0. raise_error
 * comes back to its caller, so the code after a bad argument still has to settle on a result.
 */
#include "runtime/net/socket/net_commands.h"

#include <climits>
#include <cstring>

#include "runtime/core/error_codes.h"
#include "runtime/core/error_state.h"
#include "runtime/net/socket/address_resolution.h"
#include "runtime/net/socket/net_address.h"
#include "runtime/net/socket/socket_layer.h"

namespace zbx {

// --- the layer ---------------------------------------------------------------------

int net_start() { return socket_start() ? 1 : 0; }

int net_stop() { return socket_stop(); }

std::int32_t net_ip_version(int version) {
  if (version != 4 && version != 6) raise_error(kErrorInvalidArgument);
  return set_ip_version(version);
}

// --- TCP ---------------------------------------------------------------------------------

int net_listen(int port) { return tcp_listen(port); }

int net_connect(const RtString& host, int port, int timeout_ms) {
  // timeout_ms goes to the connect alone; the time of the name lookup comes on top. A failed
  // lookup is passed on as kNoAddress.
  return tcp_connect(resolve_address(host.c_str(), port), timeout_ms);
}

int net_accept(int slot, RtString& address_out) {
  // Emptied first, so a failed accept leaves no address from an earlier call.
  address_out.assign_text("");
  NetAddress peer = kNoAddress;
  const int fresh = tcp_accept(slot, &peer);
  if (fresh >= 0) address_string(address_out, peer);
  return fresh;
}

int net_send(int slot, const RtString& text) { return send_bytes(slot, text.data(), text.length(), nullptr); }

// --- UDP ---------------------------------------------------------------------------------

int net_udp_open(int port) { return udp_open(port); }

int net_send_to(int slot, const RtString& text, const RtString& address, int port) {
  NetAddress destination;
  if (!address_from_string(address, port, &destination)) {
    raise_error(kErrorInvalidArgument);
    return -1;  // also on a TCP slot, which would otherwise send to its peer
  }
  return send_bytes(slot, text.data(), text.length(), &destination);
}

// --- any slot ----------------------------------------------------------------------------

int net_receive(int slot, RtString& text_out, int size) {
  if (size < 0) size = 0;
  if (size == INT_MAX) size = INT_MAX - 1;  // room for the terminator
  // The buffer is made large enough before data() is taken, because the layer writes straight into
  // it.
  text_out.reserve(static_cast<std::uint32_t>(size), false);
  const int result = receive_bytes(slot, text_out.data(), size, 0);
  // Results of 0, -1 and -2 all leave the text empty; only the returned value tells them apart.
  text_out.set_length(result > 0 ? result : 0);
  return result;
}

int net_close(int slot) { return close_slot(slot) == 0 ? 1 : 0; }

int net_set_blocking(int slot, int flag) { return set_blocking(slot, flag != 0 ? 1 : 0); }

// --- addresses -------------------------------------------------------------------------------

RtString& net_resolve(RtString& out, const RtString& host) {
  return address_string(out, resolve_address(host.c_str(), 0));
}

RtString& net_address_text(RtString& out, const RtString& address) {
  NetAddress parsed;
  if (!address_from_string(address, 0, &parsed)) raise_error(kErrorInvalidArgument);  // parsed: "0.0.0.0"
  out.assign_text(address_text(parsed));
  return out;
}

RtString& net_peer_address(RtString& out, int slot) { return address_string(out, peer_address(slot)); }

int net_peer_port(int slot) {
  const NetAddress peer = peer_address(slot);
  return peer.family == kFamilyNone ? 0 : port_from_network(peer.port);
}

RtString& net_local_addresses(RtString& out) {
  out.assign_text("");
  if (!socket_start()) return out;  // nothing to stop again
  int count = 0;
  const char* list = local_address_list("|", &count);
  if (list != nullptr && count > 0) {
    out.assign_text(list);
    out.truncate(out.length() - 1);  // the separator after the last address
  }
  // Balances the socket_start above, and is reached when the lookup failed too.
  socket_stop();
  return out;
}

RtString& net_error_text(RtString& out) {
  out.assign_text(socket_error_text());
  return out;
}

}  // namespace zbx
