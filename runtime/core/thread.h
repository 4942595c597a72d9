// Threads: start one (detached or joinable), wait for it, give up the time
// slice. Sleeping is the timer's sleep_ms (runtime/core/timer.h).
//
// Results follow the Windows C runtime's numbers on every platform (22 is
// EINVAL, 12 is ENOMEM); nothing here raises a runtime error or prints.
//
//   ThreadHandle worker = start_thread(&count_to_ten, nullptr, 1);
//   std::int32_t result = 0;
//   join_thread(worker, &result);        // result = what count_to_ten returned
#pragma once

#include <cstdint>

namespace zbx {

// A thread's routine: one pointer-size argument, a 32-bit result that becomes
// the thread's exit code.
using ThreadRoutine = std::int32_t (*)(void* argument);

// The record handed to a new thread. The starting thread allocates it; the new
// thread owns it from its first instruction and frees it before the routine runs.
struct ThreadStart {
  ThreadRoutine routine;  // what the thread runs
  void* argument;         // passed to routine unchanged
};

// A joinable thread's handle; 0 for a detached thread, -1 for a failed start.
using ThreadHandle = std::intptr_t;

// Start routine(argument) on a new thread. keep_handle 0: the thread runs
// detached and 0 comes back. Otherwise a handle comes back that join_thread
// takes exactly once. -1 when the thread cannot be made (errno 12 when the
// start record cannot be allocated, 22 when routine is null, 11 in a build
// without threads, such as a web build made without -pthread).
ThreadHandle start_thread(ThreadRoutine routine, void* argument, int keep_handle);

// Wait without a time limit for the thread to end, store its exit code in
// exit_code_out when given, and close the handle: 0. 22 when the wait cannot
// be made (an unknown or already joined handle, or a thread joining itself);
// the handle then stays as it was.
int join_thread(ThreadHandle handle, std::int32_t* exit_code_out);

// Give up the rest of the time slice (a sleep of 0 ms).
void yield_thread();

// A number that names the calling thread for the life of the process; never 0.
std::uint64_t current_thread_number() noexcept;

}  // namespace zbx
