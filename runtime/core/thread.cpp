#include "runtime/core/thread.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "runtime/core/timer.h"
#include "runtime/platform/threads.h"

namespace zbx {

namespace {

// A thread started with keep_handle: the thread itself and its exit code,
// which the routine's trampoline writes before the thread ends.
struct JoinableThread {
  std::thread thread;
  std::int32_t exit_code = 0;
};

// Handles are numbers looked up here, so a handle joined twice (or never
// given out) is refused instead of touching freed memory.
std::mutex& joinable_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<ThreadHandle, std::unique_ptr<JoinableThread>>& joinable_threads() {
  static std::map<ThreadHandle, std::unique_ptr<JoinableThread>> threads;
  return threads;
}
ThreadHandle next_handle = 1;  // guarded by joinable_mutex()

// Runs on the new thread: takes the record over, frees it, runs the routine.
std::int32_t run_start_record(ThreadStart* start) {
  ThreadStart copy = *start;
  delete start;
  return copy.routine(copy.argument);
}

}  // namespace

ThreadHandle start_thread(ThreadRoutine routine, void* argument, int keep_handle) {
  if (routine == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (!platform::threads_available()) {
    errno = EAGAIN;  // as a system out of threads answers
    return -1;
  }
  ThreadStart* start = new (std::nothrow) ThreadStart{routine, argument};
  if (start == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  try {
    if (keep_handle == 0) {
      std::thread([start] { run_start_record(start); }).detach();
      return 0;
    }
    auto joinable = std::make_unique<JoinableThread>();
    std::int32_t* exit_code = &joinable->exit_code;
    joinable->thread = std::thread([start, exit_code] { *exit_code = run_start_record(start); });
    std::lock_guard<std::mutex> hold(joinable_mutex());
    ThreadHandle handle = next_handle++;
    joinable_threads().emplace(handle, std::move(joinable));
    return handle;
  } catch (const std::system_error&) {
    delete start;  // the thread never ran, so the record is still ours
    return -1;
  } catch (const std::bad_alloc&) {
    delete start;
    errno = ENOMEM;
    return -1;
  }
}

int join_thread(ThreadHandle handle, std::int32_t* exit_code_out) {
  std::unique_ptr<JoinableThread> joinable;
  {
    std::lock_guard<std::mutex> hold(joinable_mutex());
    auto found = joinable_threads().find(handle);
    if (found == joinable_threads().end()) return EINVAL;
    if (found->second->thread.get_id() == std::this_thread::get_id()) return EINVAL;  // would never end
    joinable = std::move(found->second);
    joinable_threads().erase(found);
  }
  try {
    joinable->thread.join();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> hold(joinable_mutex());
    joinable_threads().emplace(handle, std::move(joinable));  // still open, as a failed wait leaves it
    return EINVAL;
  }
  if (exit_code_out != nullptr) *exit_code_out = joinable->exit_code;
  return 0;
}

void yield_thread() { sleep_ms(0); }

std::uint64_t current_thread_number() noexcept {
  static std::atomic<std::uint64_t> next{1};
  thread_local const std::uint64_t number = next.fetch_add(1, std::memory_order_relaxed);
  return number;
}

}  // namespace zbx
