#include "library/core/threads/RzApiLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/deadline.h"

namespace {

using namespace RuZiv;

void WaitForWaiters(int count) {
  ASSERT_TRUE(test_support::SpinUntil([count] { return ApiLock_GetWaiterCount() >= count; }))
      << "fewer than " << count << " threads came to wait";
}

class ApiLockTest : public ::testing::Test {
 protected:
  ApiLockTest() { ApiLock_Enter(), ApiLock_Leave(); }  // the table exists before any thread races for it
  ~ApiLockTest() override { ApiLock_DeleteTable(); }
};

TEST_F(ApiLockTest, IsRecursiveAndPassesOnOnlyWhenFullyReleased) {
  ApiLock_Enter();
  ApiLock_Enter();  // the holder takes it again
  std::atomic<bool> otherHasIt{false};
  std::thread other([&] {
    ApiLock_Enter();
    otherHasIt = true;
    ApiLock_Leave();
  });
  WaitForWaiters(1);
  ApiLock_Leave();
  ApiLock_Enter();  // still the holder: count 2 again, no waiting
  ApiLock_Leave();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(otherHasIt.load());
  EXPECT_EQ(ApiLock_GetWaiterCount(), 1);
  ApiLock_Leave();
  other.join();
  EXPECT_TRUE(otherHasIt.load());
  EXPECT_EQ(ApiLock_GetWaiterCount(), 0);
}

// Threads queued in a known order, while the lock is held, get it in that
// order: the first waiter first, whoever else asks meanwhile.
void CheckArrivalOrder(const std::vector<int>& arrivals) {
  std::vector<int> acquired;  // written only while holding the lock
  std::vector<std::thread> threads;
  ApiLock_Enter();
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    const int id = arrivals[i];
    threads.emplace_back([&acquired, id] {
      ApiLock_Enter();
      ApiLock_Enter();  // recursive while it holds it
      acquired.push_back(id);
      ApiLock_Leave();
      ApiLock_Leave();
    });
    WaitForWaiters(static_cast<int>(i) + 1);
  }
  ApiLock_Leave();
  for (std::thread& thread : threads) thread.join();
  ApiLock_Enter();
  EXPECT_EQ(acquired, arrivals);
  ApiLock_Leave();
}

TEST_F(ApiLockTest, ThreadsGetTheLockInTheOrderTheyArrived) { CheckArrivalOrder({1, 2, 3}); }

TEST_F(ApiLockTest, StressFairnessOverManyRounds) {
  std::mt19937 random(13);
  for (int round = 0; round < 25; ++round) {
    std::vector<int> arrivals(24);
    for (int i = 0; i < 24; ++i) arrivals[i] = i;
    std::shuffle(arrivals.begin(), arrivals.end(), random);
    CheckArrivalOrder(arrivals);
  }
}

// Many threads entering and leaving, recursively, as fast as they can: the
// lock excludes (an unguarded counter comes out exact, and the thread
// sanitizer sees no race) and every thread gets through.
TEST_F(ApiLockTest, StressMutualExclusionUnderContention) {
  constexpr int kThreads = 12;
  constexpr int kRounds = 1500;
  long long counter = 0;
  int holders = 0;
  std::atomic<bool> overlapped{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        ApiLock_Enter();
        if (++holders != 1) overlapped = true;
        if ((i + t) % 3 == 0) {
          ApiLock_Enter();
          ++counter;
          ApiLock_Leave();
        } else {
          ++counter;
        }
        --holders;
        ApiLock_Leave();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(overlapped.load());
  EXPECT_EQ(counter, static_cast<long long>(kThreads) * kRounds);
  EXPECT_EQ(ApiLock_GetWaiterCount(), 0);
}

TEST_F(ApiLockTest, TheTableCanBeDeletedAndMadeAgain) {
  ApiLock_DeleteTable();
  EXPECT_EQ(ApiLock_GetWaiterCount(), 0);
  ApiLock_Leave();  // without the table: nothing happens
  ApiLock_Enter();
  ApiLock_Leave();
  ApiLock_DeleteTable();
  ApiLock_DeleteTable();
}

}  // namespace
