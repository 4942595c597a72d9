/*
 * Keeps the slot table and moves each slot between free, reserved and occupied by atomic
 * operations on its handle alone; the address and datagram flag are plain fields that callers fill
 * in.
 */
#include "runtime/net/socket/socket_table.h"

namespace zbx {

namespace {

// Constant-initialised: all free before any constructor runs; static
// initialisation marks them free once more (runtime_lifecycle.cpp).
SocketEntry table[kSocketSlots];

}  // namespace

void clear_socket_table() noexcept {
  for (SocketEntry& entry : table) {
    entry.handle.store(platform::kNoSocket, std::memory_order_release);
    entry.socket_address = kAnyAddress;
    entry.is_datagram = 0;
  }
}

SocketEntry& socket_entry(int slot) noexcept { return table[slot]; }

int take_slot() noexcept {
  for (int slot = 0; slot < kSocketSlots; ++slot) {
    platform::SocketHandle expected = platform::kNoSocket;
    // The load passes over taken slots without a write; if two threads see slot 3 free, the
    // exchange lets one win and the other goes on to slot 4.
    if (table[slot].handle.load(std::memory_order_relaxed) == expected &&
        table[slot].handle.compare_exchange_strong(expected, kSlotReserved, std::memory_order_acq_rel)) {
      return slot;
    }
  }
  return -1;
}

bool occupy_slot(int slot, platform::SocketHandle handle) noexcept {
  platform::SocketHandle expected = kSlotReserved;
  return table[slot].handle.compare_exchange_strong(expected, handle, std::memory_order_acq_rel);
}

// A slot still reserved yields kSlotReserved, which is no real socket.
platform::SocketHandle release_slot(int slot) noexcept {
  return table[slot].handle.exchange(platform::kNoSocket, std::memory_order_acq_rel);
}

// A failed exchange overwrites only this by-value copy of handle.
bool release_slot_holding(int slot, platform::SocketHandle handle) noexcept {
  return table[slot].handle.compare_exchange_strong(handle, platform::kNoSocket, std::memory_order_acq_rel);
}

}  // namespace zbx
