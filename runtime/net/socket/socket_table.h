// The socket table: 1024 slots, one per open socket. The slot number is what
// a program holds.
//
// Taking and freeing slots is safe from several threads at once (the session
// worker and the program's thread): a slot is taken by one compare-and-swap
// from free to reserved, so no slot is ever handed to two sockets, and freed
// by one exchange, so only one closer ever gets its handle.
#pragma once

#include <atomic>

#include "runtime/net/socket/net_address.h"
#include "runtime/platform/native_handle.h"

namespace zbx {

// The number of socket slots.
constexpr int kSocketSlots = 1024;

// A taken slot whose socket is still being made.
constexpr platform::SocketHandle kSlotReserved = -2;

// One slot: the native socket, its address and whether it is a UDP socket.
struct SocketEntry {
  // The native socket; kNoSocket when free, kSlotReserved while being set up.
  std::atomic<platform::SocketHandle> handle{platform::kNoSocket};
  // The bound local address (listening and UDP slots), the peer (accepted and
  // connected slots), or the sender of the last datagram (UDP after a receive).
  NetAddress socket_address = kAnyAddress;
  int is_datagram = 0;  // 1 for a UDP slot
};

// Mark every slot free without closing anything (static initialisation and
// the layer's first start-up).
void clear_socket_table() noexcept;

// Whether slot names a slot of the table (0 to 1023).
inline bool slot_in_range(int slot) noexcept { return slot >= 0 && slot < kSocketSlots; }

// The entry of an in-range slot.
SocketEntry& socket_entry(int slot) noexcept;

// Reserve the lowest free slot: its number, or -1 when all 1024 are taken.
int take_slot() noexcept;

// Store the new socket in a slot take_slot reserved: true. False when the
// slot was freed meanwhile (the layer stopped); the socket is then the
// caller's to close.
bool occupy_slot(int slot, platform::SocketHandle handle) noexcept;

// Free the slot; the handle it held (kNoSocket when it was free already).
platform::SocketHandle release_slot(int slot) noexcept;

// Free the slot only while it still holds handle: true when it did. A setup
// that fails uses this, so it never frees a slot someone else took meanwhile.
bool release_slot_holding(int slot, platform::SocketHandle handle) noexcept;

// The slot's handle as it stands (kNoSocket for a free slot).
inline platform::SocketHandle slot_handle(int slot) noexcept {
  return socket_entry(slot).handle.load(std::memory_order_acquire);
}

}  // namespace zbx
