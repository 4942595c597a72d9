// CheckedLock: an error-checking, non-recursive lock that reports misuse
// through its result instead of blocking or failing silently.
//
// Callers keep a pointer to the lock and hand every operation the address of
// that pointer, so creation can set it and destruction can clear it.
// Results are the Windows C runtime's error numbers on every platform:
//   0 success, 1 EPERM, 12 ENOMEM, 16 EBUSY, 22 EINVAL, 36 EDEADLK.
//
//   CheckedLock* lock = nullptr;
//   lock_create(&lock);
//   if (lock_acquire(&lock) == 0) { ...; lock_release(&lock); }
//   lock_destroy(&lock);                 // lock is null again
//
// A nested acquire by the holder answers 36 and keeps the outer hold, but a
// nested release would end that outer hold: a region that holds the lock must
// not take it again.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace zbx {

struct CheckedLock {
  std::recursive_mutex section;         // re-enterable by its holder, so a relock can be undone
  std::atomic<std::uint64_t> owner{0};  // current_thread_number() of the holder; 0 when free
};

// A new, free lock in *lock: 0. 22 when lock is null, 12 without memory.
int lock_create(CheckedLock** lock);

// Wait until the lock is free and take it: 0. 36 when the caller already holds
// it (its hold stays exactly as it was). 22 for a null lock or pointer.
int lock_acquire(CheckedLock** lock);

// Give the lock up: 0. 1 when the caller does not hold it or it is free
// (nothing changes). 22 for a null lock or pointer.
int lock_release(CheckedLock** lock);

// Free the lock and set *lock to null: 0. A hold of the caller's ends with it;
// 16 (and nothing changes) while another thread holds it, since that thread
// would later leave freed memory. 22 for a null lock or pointer.
int lock_destroy(CheckedLock** lock);

// Whether some thread holds the lock at this moment (false for a null lock
// or pointer). Only a snapshot: for code on the one thread that takes the
// lock, to see whether it is inside a hold without taking it again.
bool lock_held(CheckedLock* const* lock) noexcept;

}  // namespace zbx
