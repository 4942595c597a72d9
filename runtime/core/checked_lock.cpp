#include "runtime/core/checked_lock.h"

#include <new>

#include "runtime/core/thread.h"

namespace zbx {

namespace {
constexpr int kNotHolder = 1;  // EPERM
constexpr int kNoMemory = 12;  // ENOMEM
constexpr int kBusy = 16;      // EBUSY
constexpr int kInvalid = 22;   // EINVAL
constexpr int kRelock = 36;    // EDEADLK in the Windows C runtime (Linux's is 35)
}  // namespace

int lock_create(CheckedLock** lock) {
  if (lock == nullptr) return kInvalid;
  CheckedLock* created = new (std::nothrow) CheckedLock;
  if (created == nullptr) return kNoMemory;
  *lock = created;
  return 0;
}

int lock_acquire(CheckedLock** lock) {
  if (lock == nullptr || *lock == nullptr) return kInvalid;
  CheckedLock& held = **lock;
  const std::uint64_t me = current_thread_number();
  held.section.lock();  // the holder gets straight back in: the section is recursive
  if (held.owner.load(std::memory_order_relaxed) == me) {
    held.section.unlock();  // undo this entry; the first hold stays
    return kRelock;
  }
  held.owner.store(me, std::memory_order_relaxed);
  return 0;
}

int lock_release(CheckedLock** lock) {
  if (lock == nullptr || *lock == nullptr) return kInvalid;
  CheckedLock& held = **lock;
  // Only the holder can read its own number here; anyone else sees another value.
  if (held.owner.load(std::memory_order_relaxed) != current_thread_number()) return kNotHolder;
  held.owner.store(0, std::memory_order_relaxed);
  held.section.unlock();
  return 0;
}

bool lock_held(CheckedLock* const* lock) noexcept {
  return lock != nullptr && *lock != nullptr && (*lock)->owner.load(std::memory_order_relaxed) != 0;
}

int lock_destroy(CheckedLock** lock) {
  if (lock == nullptr || *lock == nullptr) return kInvalid;
  CheckedLock* held = *lock;
  const std::uint64_t owner = held->owner.load(std::memory_order_relaxed);
  if (owner != 0 && owner != current_thread_number()) return kBusy;
  if (owner != 0) {
    held->owner.store(0, std::memory_order_relaxed);
    held->section.unlock();  // a mutex must not be freed while held
  }
  delete held;
  *lock = nullptr;
  return 0;
}

}  // namespace zbx
