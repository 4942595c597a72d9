// The socket layer's operations over the platform's socket calls.
//
// Sections: layer state and start-up; TCP; UDP; any slot; the last error.
#include "runtime/net/socket/socket_layer.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runtime/core/lifecycle_steps.h"
#include "runtime/net/socket/socket_table.h"
#include "runtime/platform/socket_calls.h"

namespace zbx {

namespace {

using platform::kNoSocket;
using platform::SocketHandle;

constexpr int kBacklog = 10;
constexpr int kLongestConnectWaitMs = 30000;  // also the wait for a time-out out of range
constexpr int kRoomWaitMs = 100;              // one wait for the system to take or give more bytes

platform::SocketCalls& sys() noexcept { return platform::socket_calls(); }

// --- layer state ---------------------------------------------------------------

std::mutex& start_mutex() {
  static std::mutex mutex;
  return mutex;
}
int start_count = 0;                            // guarded by start_mutex()
bool system_started = false;                    // the layer holds a start-up of the system's; guarded too
std::atomic<int> last_error{0};                 // read and written by every thread that uses the layer
std::atomic<std::int32_t> family{kFamilyIPv4};  // the family of new sockets and resolutions

// The text stored with the last error, when one was (a download's reason).
std::mutex& reason_mutex() {
  static std::mutex mutex;
  return mutex;
}
char reason_text[512] = "";            // guarded by reason_mutex()
std::atomic<bool> reason_held{false};  // reason_text belongs to last_error

void set_error(int code) noexcept {
  reason_held.store(false, std::memory_order_relaxed);
  last_error.store(code, std::memory_order_relaxed);
}

// Refresh last_error from a call's answer (0 after a success); returns it.
template <class Result>
Result noted(Result result) noexcept {
  set_error(result < 0 ? static_cast<int>(-result) : 0);
  return result;
}

// Linger off, shut down both ways, close: the close's answer.
int close_socket(SocketHandle socket) {
  sys().set_linger_off(socket);
  sys().shut_down(socket);  // fails on a socket that never connected; the close still counts
  return sys().close(socket);
}

// Give back a slot take_slot reserved, unless the layer's stop has taken it already.
void unreserve(int slot) noexcept { release_slot_holding(slot, kSlotReserved); }

// Put a finished socket into its reserved slot: the slot, or -1 when the
// layer was stopped meanwhile and took the reservation with it.
int settle(int slot, SocketHandle socket) {
  if (occupy_slot(slot, socket)) return slot;
  close_socket(socket);
  set_error(kSocketNotInitialised);
  return -1;
}

// A setup that failed after its socket was made: the slot freed, the socket
// closed, last_error the failure's code.
int abandon(int slot, SocketHandle socket, bool in_slot, int code) {
  release_slot_holding(slot, in_slot ? socket : kSlotReserved);
  close_socket(socket);
  set_error(code);
  return -1;
}

}  // namespace

// --- start-up and the IP version -------------------------------------------------

bool socket_start() {
  std::lock_guard<std::mutex> hold(start_mutex());
  if (start_count == 0) {
    int result = sys().start_up();
    if (result < 0) {
      set_error(-result);
      return false;
    }
    system_started = true;
    clear_socket_table();
  }
  ++start_count;
  set_error(0);
  return true;
}

int socket_stop() {
  std::lock_guard<std::mutex> hold(start_mutex());
  if (--start_count >= 1) return start_count;
  for (int slot = 0; slot < kSocketSlots; ++slot) {
    if (slot_handle(slot) != kNoSocket) close_slot(slot);
  }
  start_count = 0;
  // Only a start-up of our own is undone: an extra clean-up would end the
  // start-up of some other user of the system's sockets in this process.
  if (!system_started) {
    set_error(kSocketNotInitialised);
    return kSocketNotInitialised;
  }
  system_started = false;
  return -noted(sys().clean_up());
}

namespace {

// The release step: whatever number of users the socket layer counts, it
// ends shut down.
void release_socket_layer() {
  for (int i = 0; i < 16; ++i) socket_stop();
}

const LifecycleStepEntry socket_steps(LifecycleStep::socket_release, release_socket_layer);

}  // namespace

int socket_start_count() noexcept {
  std::lock_guard<std::mutex> hold(start_mutex());
  return start_count;
}

std::int32_t set_ip_version(int version) noexcept {
  const std::int32_t chosen = version == 6 ? kFamilyIPv6 : kFamilyIPv4;
  family.store(chosen, std::memory_order_relaxed);
  return chosen;
}

std::int32_t ip_family() noexcept { return family.load(std::memory_order_relaxed); }

// --- TCP ---------------------------------------------------------------------------------

int tcp_listen(int port) {
  const int slot = take_slot();
  if (slot < 0) {
    set_error(kSocketNoMemory);
    return -1;
  }
  const std::int32_t chosen = ip_family();
  const SocketHandle socket = sys().open(chosen, false);
  if (socket < 0) {
    unreserve(slot);
    set_error(static_cast<int>(-socket));
    return -1;
  }
  sys().set_reuse_address(socket);
  NetAddress bound = any_address_of(chosen, port);
  int result = sys().bind(socket, bound);
  if (result >= 0) result = sys().listen(socket, kBacklog);
  if (result < 0) return abandon(slot, socket, false, -result);
  sys().local_address(socket, &bound);  // the port the system chose when port is 0
  SocketEntry& entry = socket_entry(slot);
  entry.socket_address = bound;
  entry.is_datagram = 0;
  noted(sys().set_blocking(socket, false));
  return settle(slot, socket);
}

int tcp_accept(int slot, NetAddress* peer_out) {
  if (!slot_in_range(slot)) return -1;
  const SocketEntry& listener = socket_entry(slot);
  if (listener.is_datagram != 0) {
    set_error(0);
    return -1;
  }
  NetAddress peer = kAnyAddress;
  const SocketHandle socket = noted(sys().accept(slot_handle(slot), &peer));
  if (socket < 0) return -1;  // nothing pending: the system's would-block code
  const int fresh = take_slot();
  if (fresh < 0) {
    close_socket(socket);
    set_error(kSocketNoMemory);
    return -1;
  }
  SocketEntry& entry = socket_entry(fresh);
  entry.is_datagram = listener.is_datagram;
  entry.socket_address = peer;
  if (peer_out != nullptr) *peer_out = peer;
  noted(sys().set_blocking(socket, false));
  return settle(fresh, socket);
}

int tcp_connect(const NetAddress& address, int timeout_ms) {
  if (address.family == kFamilyNone) return -1;
  const int slot = take_slot();
  if (slot < 0) {
    set_error(kSocketNoMemory);
    return -1;
  }
  const SocketHandle socket = sys().open(address.family, false);
  if (socket < 0) {
    unreserve(slot);
    set_error(static_cast<int>(-socket));
    return -1;
  }
  SocketEntry& entry = socket_entry(slot);
  entry.socket_address = address;
  entry.is_datagram = 0;
  if (settle(slot, socket) < 0) return -1;
  sys().set_blocking(socket, false);
  int result = sys().connect(socket, address);
  if (result == -kSocketWouldBlock || result == -kSocketInProgress) {
    const bool in_range = timeout_ms >= 1 && timeout_ms <= kLongestConnectWaitMs;
    const int ready = sys().wait_writable(socket, in_range ? timeout_ms : kLongestConnectWaitMs);
    if (ready == 0) return abandon(slot, socket, true, kSocketInProgress);  // timed out
    result = ready > 0 ? 0 : ready;
  }
  // The connect's own error is what the program gets; closing cannot replace it.
  if (result < 0) return abandon(slot, socket, true, -result);
  sys().set_blocking(socket, true);
  noted(sys().set_blocking(socket, false));
  return slot;
}

// --- UDP ---------------------------------------------------------------------------------

int udp_open(int port) {
  const int slot = take_slot();
  if (slot < 0) {
    set_error(kSocketNoMemory);
    return -1;
  }
  const std::int32_t chosen = ip_family();
  SocketEntry& entry = socket_entry(slot);
  entry.socket_address = any_address_of(chosen, port);
  entry.is_datagram = 1;
  const SocketHandle socket = sys().open(chosen, true);
  if (socket < 0) {
    unreserve(slot);
    set_error(static_cast<int>(-socket));
    return -1;
  }
  sys().set_reuse_address(socket);
  if (entry.socket_address.port != 0) {  // port 0: the system binds at the first send
    const int result = sys().bind(socket, entry.socket_address);
    if (result < 0) return abandon(slot, socket, false, -result);
    sys().local_address(socket, &entry.socket_address);
  }
  const int on = 1;
  if (sys().set_broadcast(socket, &on, sizeof on) < 0) {
    const char on_byte = '1';  // systems that want a one-byte option value
    sys().set_broadcast(socket, &on_byte, 1);
  }
  noted(sys().set_blocking(socket, false));
  return settle(slot, socket);
}

// --- any slot ----------------------------------------------------------------------------

int close_slot(int slot) {
  if (!slot_in_range(slot)) return -1;
  const SocketHandle socket = release_slot(slot);  // freed first: nobody else closes it
  return noted(close_socket(socket)) < 0 ? -1 : 0;
}

namespace {

// send_bytes with an optional bound: with quiet_limit_ms >= 0 the send gives
// up (10060, -1) once the system has taken nothing for that long.
int send_all(int slot, const void* data, int length, const NetAddress* destination, int quiet_limit_ms) {
  if (!slot_in_range(slot)) return -1;
  const bool datagram = socket_entry(slot).is_datagram != 0;
  if (datagram && (destination == nullptr || destination->family == kFamilyNone)) return -1;
  if (length < 1) return 0;
  NetAddress to = kAnyAddress;
  if (datagram) {
    to = *destination;
    if (to.family != kFamilyIPv6) to.family = kFamilyIPv4;  // the first four bytes
  }
  const SocketHandle socket = slot_handle(slot);
  const char* bytes = static_cast<const char*>(data);
  const int quiet_waits = quiet_limit_ms < 0 ? -1 : (quiet_limit_ms + kRoomWaitMs - 1) / kRoomWaitMs;
  int waits = 0;  // since the system last took a byte
  int sent = 0;
  while (sent < length) {
    const int result = noted(datagram ? sys().send_to(socket, bytes + sent, length - sent, to)
                                      : sys().send(socket, bytes + sent, length - sent));
    if (result > 0) {
      sent += result;
      waits = 0;
    } else if (result == 0 || result == -kSocketWouldBlock) {
      if (quiet_waits >= 0 && waits >= quiet_waits) {
        set_error(kSocketTimedOut);
        return -1;
      }
      // No partial count: wait for room instead of spinning, then try again.
      if (noted(sys().wait_writable(socket, kRoomWaitMs)) < 0) return -1;
      ++waits;
    } else {
      return -1;
    }
  }
  return length;
}

}  // namespace

int send_bytes(int slot, const void* data, int length, const NetAddress* destination) {
  return send_all(slot, data, length, destination, -1);
}

int send_bytes_within(int slot, const void* data, int length, int quiet_limit_ms) {
  return send_all(slot, data, length, nullptr, quiet_limit_ms < 0 ? 0 : quiet_limit_ms);
}

namespace {

// One receive on a slot; a UDP slot records the datagram's sender.
int receive_once(int slot, SocketHandle socket, bool datagram, char* at, int room) {
  if (!datagram) return sys().receive(socket, at, room);
  NetAddress sender = kAnyAddress;
  const int result = sys().receive_from(socket, at, room, &sender);
  if (result >= 0) socket_entry(slot).socket_address = sender;
  return result;
}

}  // namespace

int receive_bytes(int slot, void* buffer, int size, int wait_all) {
  if (!slot_in_range(slot)) return -1;
  SocketEntry& entry = socket_entry(slot);
  const bool datagram = entry.is_datagram != 0;
  if (datagram) entry.socket_address = any_address_of(ip_family(), 0);
  const SocketHandle socket = slot_handle(slot);
  char* bytes = static_cast<char*>(buffer);
  if (wait_all == 0) {
    if (size < 0) {
      set_error(kSocketInvalidArgument);  // a negative size would reach the system as a huge one
      return -1;
    }
    const int result = noted(receive_once(slot, socket, datagram, bytes, size));
    if (result >= 0) return result;
    if (result == -kSocketWouldBlock) return -2;
    if (result == -kSocketConnectionReset) return 0;
    return -1;
  }
  if (size < 1) return size;
  int got = 0;
  while (got < size) {
    const int result = noted(receive_once(slot, socket, datagram, bytes + got, size - got));
    if (result > 0) {
      got += result;
    } else if (result == 0 || result == -kSocketConnectionReset) {
      return 0;
    } else if (result == -kSocketWouldBlock) {
      if (got == 0) return -2;
      sys().wait_readable(socket, kRoomWaitMs);  // the rest is on its way: wait, do not spin
    } else {
      return -1;
    }
  }
  return size;
}

int send_some(int slot, const void* data, int length) {
  if (!slot_in_range(slot) || socket_entry(slot).is_datagram != 0) return -1;
  if (length < 1) return 0;
  const int result = noted(sys().send(slot_handle(slot), data, length));
  if (result >= 0) return result;
  return result == -kSocketWouldBlock ? 0 : -1;
}

int wait_slots(SlotWait* waits, int count, int timeout_ms) {
  if (count < 0 || count > platform::kSocketWaitLimit) {
    set_error(kSocketInvalidArgument);
    return -1;
  }
  platform::SocketWait sockets[platform::kSocketWaitLimit];
  int asked = 0;
  int gone = 0;  // slots with no socket: ready at once
  int index[platform::kSocketWaitLimit];
  for (int i = 0; i < count; ++i) {
    waits[i].readable = false;
    waits[i].writable = false;
    const SocketHandle socket = slot_in_range(waits[i].slot) ? slot_handle(waits[i].slot) : kNoSocket;
    if (socket < 0) {
      waits[i].readable = true;
      ++gone;
      continue;
    }
    sockets[asked].socket = socket;
    sockets[asked].want_write = waits[i].want_write;
    index[asked++] = i;
  }
  const int result = sys().wait_any(sockets, asked, gone > 0 ? 0 : timeout_ms);
  if (result < 0) {
    set_error(-result);
    return -1;
  }
  for (int k = 0; k < asked; ++k) {
    waits[index[k]].readable = sockets[k].readable;
    waits[index[k]].writable = sockets[k].writable;
  }
  return result + gone;
}

int poll_readable(int slot) {
  if (!slot_in_range(slot)) return -1;
  const int result = sys().wait_readable(slot_handle(slot), 0);
  if (result < 0) {
    set_error(-result);
    return -1;
  }
  return result > 0 ? 1 : -2;
}

int set_blocking(int slot, int blocking) {
  if (!slot_in_range(slot)) return -1;
  const SocketHandle socket = slot_handle(slot);
  if (socket != kNoSocket) noted(sys().set_blocking(socket, blocking != 0));
  return last_socket_error();
}

int set_no_delay(int slot) {
  if (!slot_in_range(slot) || slot_handle(slot) == kNoSocket) return -1;
  return noted(sys().set_no_delay(slot_handle(slot))) < 0 ? -1 : 0;
}

NetAddress peer_address(int slot) noexcept {
  if (!slot_in_range(slot) || slot_handle(slot) == kNoSocket) return kNoAddress;
  return socket_entry(slot).socket_address;
}

NetAddress local_address(int slot) noexcept {
  if (!slot_in_range(slot) || slot_handle(slot) == kNoSocket) return kNoAddress;
  NetAddress out = kNoAddress;
  if (sys().local_address(slot_handle(slot), &out) < 0) return kNoAddress;
  return out;
}

// --- the last error ------------------------------------------------------------------------

int last_socket_error() noexcept { return last_error.load(std::memory_order_relaxed); }

void set_last_socket_error(int code) noexcept { set_error(code); }

void set_last_socket_error(int code, const char* reason) {
  if (reason == nullptr || reason[0] == '\0') {
    set_error(code);
    return;
  }
  const std::lock_guard<std::mutex> hold(reason_mutex());
  std::snprintf(reason_text, sizeof reason_text, "%s", reason);
  last_error.store(code, std::memory_order_relaxed);
  reason_held.store(true, std::memory_order_relaxed);
}

namespace {

// The reason stored with the last error into out; false when there is none.
bool held_reason(char* out, std::size_t size) {
  if (!reason_held.load(std::memory_order_relaxed)) return false;
  const std::lock_guard<std::mutex> hold(reason_mutex());
  if (!reason_held.load(std::memory_order_relaxed)) return false;
  std::snprintf(out, size, "%s", reason_text);
  return true;
}

}  // namespace

const char* socket_error_text() {
  thread_local char text[512];
  char message[512];
  const int code = last_socket_error();
  if (!held_reason(message, sizeof message) && sys().error_message(code, message, sizeof message) <= 0) {
    text[0] = '\0';
    return text;
  }
  // "%d %s", cut to the buffer as the system's text may be long.
  const int prefix = std::snprintf(text, sizeof text, "%d ", code);
  std::size_t room = sizeof text - static_cast<std::size_t>(prefix) - 1;
  std::size_t length = std::strlen(message);
  if (length > room) length = room;
  std::memcpy(text + prefix, message, length);
  text[prefix + length] = '\0';
  return text;
}

}  // namespace zbx
