/*
 * Checks the thread calls by running small routines on real threads and reading back what they
 * leave. With 1 as last argument, start_thread gives a positive handle that join_thread takes
 * once; with 0 it answers 0, so the test can only watch a shared atomic flag.
 */
#include "runtime/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "runtime/core/timer.h"

namespace zbx {
namespace {

std::int32_t times_three(void* argument) { return *static_cast<std::int32_t*>(argument) * 3; }

std::int32_t raise_flag(void* argument) {
  static_cast<std::atomic<int>*>(argument)->store(1);
  return 0;
}

std::int32_t wait_for_flag(void* argument) {
  auto* flag = static_cast<std::atomic<int>*>(argument);
  // Gives up after 400 sleeps of 5 ms, about 2 s, so a flag that is never set yields -7 instead of
  // a hang.
  for (int i = 0; i < 400 && flag->load() == 0; ++i) sleep_ms(5);
  return flag->load() != 0 ? 7 : -7;
}

TEST(Threads, TheRoutinesResultIsTheExitCodeJoinReports) {
  std::int32_t input = 14;
  const ThreadHandle handle = start_thread(&times_three, &input, 1);
  ASSERT_GT(handle, 0);
  std::int32_t exit_code = 0;
  EXPECT_EQ(join_thread(handle, &exit_code), 0);
  EXPECT_EQ(exit_code, 42);
}

TEST(Threads, AHandleIsJoinedExactlyOnce) {
  std::int32_t input = 1;
  const ThreadHandle handle = start_thread(&times_three, &input, 1);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(join_thread(handle, nullptr), 0);  // no place for the exit code: still joins
  // 99 is a marker: it must survive the refused second join.
  std::int32_t exit_code = 99;
  EXPECT_EQ(join_thread(handle, &exit_code), 22);
  EXPECT_EQ(exit_code, 99);
  EXPECT_EQ(join_thread(0, nullptr), 22);
  EXPECT_EQ(join_thread(-1, nullptr), 22);
}

TEST(Threads, JoinWaitsForTheThreadToEnd) {
  std::atomic<int> flag{0};
  const ThreadHandle handle = start_thread(&wait_for_flag, &flag, 1);
  ASSERT_GT(handle, 0);
  sleep_ms(20);
  flag = 1;
  std::int32_t exit_code = 0;
  EXPECT_EQ(join_thread(handle, &exit_code), 0);
  EXPECT_EQ(exit_code, 7);
}

TEST(Threads, ADetachedThreadAnswersZeroAndRuns) {
  // Static because nothing joins this thread: it could still hold the pointer when the test
  // returns.
  static std::atomic<int> flag{0};
  flag = 0;
  EXPECT_EQ(start_thread(&raise_flag, &flag, 0), 0);
  for (int i = 0; i < 400 && flag.load() == 0; ++i) yield_thread(), sleep_ms(5);
  EXPECT_EQ(flag.load(), 1);
}

TEST(Threads, NoRoutineIsAFailedStart) { EXPECT_EQ(start_thread(nullptr, nullptr, 1), -1); }

TEST(Threads, EachThreadHasItsOwnNumber) {
  const std::uint64_t mine = current_thread_number();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(current_thread_number(), mine);
  // Static storage lets the lambda use this without a capture, which it needs to convert to a
  // plain function pointer.
  static std::atomic<std::uint64_t> theirs{0};
  const ThreadHandle handle = start_thread(
      [](void*) -> std::int32_t {
        theirs = current_thread_number();
        return 0;
      },
      nullptr, 1);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(join_thread(handle, nullptr), 0);
  EXPECT_NE(theirs.load(), 0u);
  EXPECT_NE(theirs.load(), mine);
}

}  // namespace
}  // namespace zbx
