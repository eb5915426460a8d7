#include "platform/win32/threads/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/win32/threads/threads.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_clock.h"

namespace {

using win32::DWORD;
using win32::HANDLE;

HANDLE NewEvent(bool manualReset, bool signalled) {
  return win32::CreateEventA(nullptr, manualReset ? win32::TRUE : win32::FALSE,
                             signalled ? win32::TRUE : win32::FALSE, nullptr);
}

TEST(Sync, ManualResetEventStaysSignalledUntilReset) {
  HANDLE event = NewEvent(true, false);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(win32::WaitForSingleObject(event, 0), win32::WAIT_TIMEOUT);
  EXPECT_TRUE(win32::SetEvent(event));
  EXPECT_EQ(win32::WaitForSingleObject(event, 0), win32::WAIT_OBJECT_0);
  EXPECT_EQ(win32::WaitForSingleObject(event, win32::INFINITE), win32::WAIT_OBJECT_0);
  EXPECT_TRUE(win32::ResetEvent(event));
  EXPECT_EQ(win32::WaitForSingleObject(event, 0), win32::WAIT_TIMEOUT);
  EXPECT_TRUE(win32::CloseHandle(event));
  EXPECT_FALSE(win32::SetEvent(event));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_HANDLE);
}

TEST(Sync, AutoResetEventReleasesOneWaitPerSignal) {
  HANDLE event = NewEvent(false, true);
  EXPECT_EQ(win32::WaitForSingleObject(event, 0), win32::WAIT_OBJECT_0);
  EXPECT_EQ(win32::WaitForSingleObject(event, 0), win32::WAIT_TIMEOUT);
  win32::CloseHandle(event);
}

TEST(Sync, SignalWakesEveryBlockedWaiterOfAManualEvent) {
  HANDLE event = NewEvent(true, false);
  std::atomic<int> woken{0};
  std::thread waiters[4];
  for (auto& waiter : waiters) {
    waiter = std::thread([&] {
      if (win32::WaitForSingleObject(event, test_support::kWaitLimitMs) == win32::WAIT_OBJECT_0) ++woken;
    });
  }
  win32::SetEvent(event);
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(woken.load(), 4);
  win32::CloseHandle(event);
}

TEST(Sync, AutoResetEventHandsEachSignalToExactlyOneWaiter) {
  HANDLE event = NewEvent(false, false);
  std::atomic<int> woken{0};
  std::thread waiters[3];
  for (auto& waiter : waiters) {
    waiter = std::thread([&] {
      win32::WaitForSingleObject(event, test_support::kWaitLimitMs);
      ++woken;
    });
  }
  for (int i = 1; i <= 3; ++i) {
    win32::SetEvent(event);
    EXPECT_TRUE(test_support::SpinUntil([&woken, i] { return woken.load() >= i; }));
    // The signal was consumed by the one waiter it woke.
    EXPECT_EQ(win32::WaitForSingleObject(event, 0), win32::WAIT_TIMEOUT);
  }
  for (auto& waiter : waiters) waiter.join();
  win32::CloseHandle(event);
}

TEST(Sync, SemaphoreCountsAndRefusesToPassItsMaximum) {
  HANDLE semaphore = win32::CreateSemaphoreA(nullptr, 1, 2, nullptr);
  ASSERT_NE(semaphore, nullptr);
  EXPECT_EQ(win32::WaitForSingleObject(semaphore, 0), win32::WAIT_OBJECT_0);
  EXPECT_EQ(win32::WaitForSingleObject(semaphore, 0), win32::WAIT_TIMEOUT);
  win32::LONG previous = -1;
  EXPECT_TRUE(win32::ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(win32::ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_TOO_MANY_POSTS);
  EXPECT_FALSE(win32::ReleaseSemaphore(semaphore, 0, nullptr));
  win32::CloseHandle(semaphore);
  EXPECT_EQ(win32::CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
}

TEST(Sync, WaitForMultipleObjectsAnyAndAll) {
  HANDLE events[3] = {NewEvent(true, false), NewEvent(false, true), NewEvent(true, true)};
  // Any: the lowest signalled index wins, and only it is consumed.
  EXPECT_EQ(win32::WaitForMultipleObjects(3, events, win32::FALSE, 0), win32::WAIT_OBJECT_0 + 1);
  EXPECT_EQ(win32::WaitForMultipleObjects(3, events, win32::FALSE, 0), win32::WAIT_OBJECT_0 + 2);
  // All: nothing is consumed until all are signalled at once.
  EXPECT_EQ(win32::WaitForMultipleObjects(3, events, win32::TRUE, 0), win32::WAIT_TIMEOUT);
  win32::SetEvent(events[0]);
  win32::SetEvent(events[1]);
  EXPECT_EQ(win32::WaitForMultipleObjects(3, events, win32::TRUE, 0), win32::WAIT_OBJECT_0);
  EXPECT_EQ(win32::WaitForSingleObject(events[1], 0), win32::WAIT_TIMEOUT);   // auto-reset consumed
  EXPECT_EQ(win32::WaitForSingleObject(events[0], 0), win32::WAIT_OBJECT_0);  // manual stays
  for (HANDLE event : events) win32::CloseHandle(event);
}

TEST(Sync, BadWaitsFail) {
  int notAnObject = 0;
  EXPECT_EQ(win32::WaitForSingleObject(&notAnObject, 0), win32::WAIT_FAILED);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_HANDLE);
  HANDLE event = NewEvent(true, true);
  EXPECT_EQ(win32::WaitForMultipleObjects(0, &event, win32::FALSE, 0), win32::WAIT_FAILED);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(win32::CreateEventA(nullptr, win32::TRUE, win32::FALSE, "named"), nullptr);
  win32::CloseHandle(event);
}

// A wait's time-out runs on the platform clock: under the fake clock it
// ends only once the test has moved the clock past it, however long it
// waits in real time.
TEST(Sync, TimeOutsRunOnThePlatformClock) {
  test_support::FakeClock clock;
  HANDLE event = NewEvent(true, false);
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] { result = win32::WaitForSingleObject(event, 50); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Fake time has not moved, so the wait cannot have run out.
  EXPECT_EQ(result.load(), 0xDEADu);
  // On a loaded machine the waiter may only now start its wait and take the
  // advanced time as its start: keep moving the clock until it gives up.
  test_support::PollUntil([&] {
    clock.AdvanceMilliseconds(50);
    return result.load() != 0xDEADu;
  });
  waiter.join();
  EXPECT_EQ(result.load(), win32::WAIT_TIMEOUT);
  win32::CloseHandle(event);
}

TEST(Sync, CriticalSectionsAreRecursiveAndExclusive) {
  win32::CRITICAL_SECTION section;
  win32::InitializeCriticalSection(&section);
  win32::EnterCriticalSection(&section);
  EXPECT_TRUE(win32::TryEnterCriticalSection(&section));
  std::atomic<int> otherGotIt{-1};
  std::thread other([&] { otherGotIt = win32::TryEnterCriticalSection(&section); });
  other.join();
  EXPECT_EQ(otherGotIt.load(), win32::FALSE);
  win32::LeaveCriticalSection(&section);
  win32::LeaveCriticalSection(&section);

  int counter = 0;
  std::thread workers[4];
  for (auto& worker : workers) {
    worker = std::thread([&] {
      for (int i = 0; i < 1000; ++i) {
        win32::EnterCriticalSection(&section);
        ++counter;
        win32::LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(counter, 4000);
  win32::DeleteCriticalSection(&section);
}

TEST(Sync, CriticalSectionIsFreeOnlyWhenEveryEntryIsLeft) {
  win32::CRITICAL_SECTION section;
  win32::InitializeCriticalSection(&section);
  auto otherCanEnter = [&] {
    std::atomic<int> got{-1};
    std::thread other([&] {
      got = win32::TryEnterCriticalSection(&section);
      if (got == win32::TRUE) win32::LeaveCriticalSection(&section);
    });
    other.join();
    return got.load() == win32::TRUE;
  };
  win32::EnterCriticalSection(&section);
  win32::EnterCriticalSection(&section);
  win32::LeaveCriticalSection(&section);
  EXPECT_FALSE(otherCanEnter());
  win32::LeaveCriticalSection(&section);
  EXPECT_TRUE(otherCanEnter());
  // Left by the other thread, it is this thread's to enter again.
  EXPECT_TRUE(win32::TryEnterCriticalSection(&section));
  win32::LeaveCriticalSection(&section);
  win32::DeleteCriticalSection(&section);
}

// A holder that sleeps while others wait: each waiter must be woken when
// the section is left, however long it has slept.
TEST(Sync, CriticalSectionWakesWaitersThatSlept) {
  win32::CRITICAL_SECTION section;
  win32::InitializeCriticalSection(&section);
  int counter = 0;
  win32::EnterCriticalSection(&section);
  std::thread workers[3];
  for (auto& worker : workers) {
    worker = std::thread([&] {
      for (int i = 0; i < 50; ++i) {
        win32::EnterCriticalSection(&section);
        ++counter;
        if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        win32::LeaveCriticalSection(&section);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(counter, 0);
  win32::LeaveCriticalSection(&section);
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(counter, 150);
  win32::DeleteCriticalSection(&section);
}

// Leaving is a plain store and a look at the sleepers, so a wake-up could
// only be lost in the race between a leave and a thread going to sleep.
// Many short entries, some holding on long enough for others to sleep,
// make that race often; every thread must get through in time. The
// section outlives a thread that never would.
TEST(Sync, CriticalSectionLosesNoWakeUpUnderContention) {
  static win32::CRITICAL_SECTION section;
  win32::InitializeCriticalSection(&section);
  constexpr int kThreads = 8;
  constexpr int kEntries = 2000;
  static long counter = 0;
  static std::atomic<int> finished{0};
  counter = 0;
  finished = 0;
  std::thread workers[kThreads];
  for (auto& worker : workers) {
    worker = std::thread([] {
      for (int i = 0; i < kEntries; ++i) {
        win32::EnterCriticalSection(&section);
        ++counter;
        if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        win32::LeaveCriticalSection(&section);
      }
      finished.fetch_add(1);
    });
  }
  const bool allFinished = test_support::SpinUntil([] { return finished.load() == kThreads; }, 60000);
  for (auto& worker : workers) {
    if (allFinished) {
      worker.join();
    } else {
      worker.detach();
    }
  }
  ASSERT_TRUE(allFinished) << "a thread still waits for the section";
  EXPECT_EQ(counter, long{kThreads} * kEntries);
  win32::DeleteCriticalSection(&section);
}

}  // namespace
