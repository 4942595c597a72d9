#include "runtime/core/checked_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/core/timer.h"

namespace zbx {
namespace {

class Lock : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(lock_create(&lock_), 0); }
  void TearDown() override {
    if (lock_ != nullptr) lock_destroy(&lock_);
  }
  CheckedLock* lock_ = nullptr;
};

// Whether another thread can take the lock within ms milliseconds; if it
// can, it gives it back before this returns.
bool another_thread_gets_it(CheckedLock** lock, int ms) {
  std::atomic<bool> got{false};
  std::atomic<bool> done{false};
  std::thread other([&] {
    if (lock_acquire(lock) == 0) {
      got = true;
      lock_release(lock);
    }
    done = true;
  });
  for (int waited = 0; waited < ms && !done; waited += 5) sleep_ms(5);
  const bool in_time = got.load();
  if (!done) lock_release(lock);  // the caller's hold blocks it: let it finish
  other.join();
  return in_time;
}

TEST_F(Lock, RelockByTheHolderAnswers36AndKeepsTheHold) {
  ASSERT_EQ(lock_acquire(&lock_), 0);
  EXPECT_EQ(lock_acquire(&lock_), 36);
  EXPECT_FALSE(another_thread_gets_it(&lock_, 100));  // releases our hold once it has seen it blocked
  // The one release above freed the lock for others.
  EXPECT_TRUE(another_thread_gets_it(&lock_, 2000));
}

TEST_F(Lock, OneReleaseAfterARelockFreesIt) {
  ASSERT_EQ(lock_acquire(&lock_), 0);
  ASSERT_EQ(lock_acquire(&lock_), 36);
  EXPECT_EQ(lock_release(&lock_), 0);
  EXPECT_EQ(lock_release(&lock_), 1);  // free now
  EXPECT_TRUE(another_thread_gets_it(&lock_, 2000));
}

TEST_F(Lock, ReleaseByAnotherThreadAnswers1AndLeavesTheHold) {
  ASSERT_EQ(lock_acquire(&lock_), 0);
  int foreign = -1;
  std::thread other([&] { foreign = lock_release(&lock_); });
  other.join();
  EXPECT_EQ(foreign, 1);
  EXPECT_EQ(lock_release(&lock_), 0);  // still ours to release
}

TEST_F(Lock, ReleaseOfAFreeLockAnswers1) { EXPECT_EQ(lock_release(&lock_), 1); }

TEST_F(Lock, DestroyClearsThePointerAndLaterUseAnswers22) {
  EXPECT_EQ(lock_destroy(&lock_), 0);
  EXPECT_EQ(lock_, nullptr);
  EXPECT_EQ(lock_acquire(&lock_), 22);
  EXPECT_EQ(lock_release(&lock_), 22);
  EXPECT_EQ(lock_destroy(&lock_), 22);
}

// Another thread takes the lock and holds it until this goes out of scope
// (2 s at most); held() tells whether it got it.
class HeldByAnotherThread {
 public:
  explicit HeldByAnotherThread(CheckedLock** lock)
      : holder_([this, lock] {
          lock_acquire(lock);
          held_ = true;
          for (int i = 0; i < 400 && !finish_; ++i) sleep_ms(5);
          lock_release(lock);
        }) {
    for (int i = 0; i < 400 && !held_; ++i) sleep_ms(5);
  }
  ~HeldByAnotherThread() {
    finish_ = true;
    holder_.join();
  }
  bool held() const { return held_; }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> finish_{false};
  std::thread holder_;  // last: it starts once the flags exist
};

TEST_F(Lock, DestroyWhileAnotherThreadHoldsItAnswers16) {
  {
    HeldByAnotherThread other(&lock_);
    ASSERT_TRUE(other.held());
    CheckedLock* kept = lock_;
    EXPECT_EQ(lock_destroy(&lock_), 16);
    EXPECT_EQ(lock_, kept);
  }
  EXPECT_EQ(lock_destroy(&lock_), 0);  // free now
}

TEST_F(Lock, HeldTellsWhetherAnyThreadHoldsIt) {
  EXPECT_FALSE(lock_held(&lock_));
  ASSERT_EQ(lock_acquire(&lock_), 0);
  EXPECT_TRUE(lock_held(&lock_));
  EXPECT_EQ(lock_acquire(&lock_), 36);
  EXPECT_TRUE(lock_held(&lock_));  // the relock kept the hold
  ASSERT_EQ(lock_release(&lock_), 0);
  EXPECT_FALSE(lock_held(&lock_));
  {
    HeldByAnotherThread other(&lock_);
    EXPECT_TRUE(lock_held(&lock_));  // another thread's hold counts too
  }
  EXPECT_FALSE(lock_held(&lock_));
  CheckedLock* none = nullptr;
  EXPECT_FALSE(lock_held(&none));
  EXPECT_FALSE(lock_held(nullptr));
}

TEST(LockArguments, NullPointersAnswer22) {
  CheckedLock* none = nullptr;
  EXPECT_EQ(lock_create(nullptr), 22);
  for (CheckedLock** pointer : {static_cast<CheckedLock**>(nullptr), &none}) {
    EXPECT_EQ(lock_acquire(pointer), 22);
    EXPECT_EQ(lock_release(pointer), 22);
    EXPECT_EQ(lock_destroy(pointer), 22);
  }
}

TEST_F(Lock, KeepsCountersExactUnderContention) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 5000;
  long counter = 0;  // guarded by the lock only
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        if (lock_acquire(&lock_) != 0) ++failures;
        ++counter;
        if (lock_release(&lock_) != 0) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
}

}  // namespace
}  // namespace zbx
