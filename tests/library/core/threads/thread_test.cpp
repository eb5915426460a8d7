/*
 * Exercises the thread and lock wrappers against real Windows threads. A thread is started
 * suspended, resumed, waited for through its handle and then closed; its entry function reports
 * what it received through atomics that the test reads afterwards. The lock test covers the
 * recorded entry, re-entry and exclusion between threads.
 */
#include "library/core/threads/RzThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/win32/threads/sync.h"
#include "platform/win32/threads/threads.h"
#include "tests/support/deadline.h"

namespace {

using namespace RuZiv;

// Lives on the test's stack, so the started thread has to end before the test returns.
struct Seen {
  std::atomic<int> calls{0};
  std::atomic<SysThread*> record{nullptr};
  std::atomic<void*> argument{nullptr};
  std::atomic<std::uint32_t> id{0};
};

void Records(SysThread* thread, void* argument) {
  auto* seen = static_cast<Seen*>(argument);
  seen->record = thread;
  seen->argument = argument;
  seen->id = SysThread_GetCurrentId();
  // Counted last, so a nonzero count means the other fields are already filled in.
  ++seen->calls;
}

TEST(SysThread, StartsSuspendedAndRunsOnceResumed) {
  Seen seen;
  SysThread thread{};
  ASSERT_EQ(SysThread_Start(&thread, Records, &seen), 0);
  EXPECT_EQ(SysThread_IsOpen(&thread), 1);
  EXPECT_NE(SysThread_GetId(&thread), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(seen.calls.load(), 0);  // waits for its resume

  // The thread may not have suspended itself yet: resume until it had.
  ASSERT_TRUE(test_support::SpinUntil([&] { return SysThread_Resume(&thread) != 0; }));
  ASSERT_EQ(win32::WaitForSingleObject(thread.handle, test_support::kWaitLimitMs), win32::WAIT_OBJECT_0);
  EXPECT_EQ(seen.calls.load(), 1);
  EXPECT_EQ(seen.record.load(), &thread);
  EXPECT_EQ(seen.argument.load(), &seen);
  EXPECT_EQ(seen.id.load(), SysThread_GetId(&thread));
  // Starts at 1 so that the 0 expected below can only come from the call.
  win32::DWORD code = 1;
  win32::GetExitCodeThread(thread.handle, &code);
  EXPECT_EQ(code, 0u);
  // An ended thread is not suspended.
  EXPECT_EQ(SysThread_Resume(&thread), 0);

  SysThread_Close(&thread);
  EXPECT_EQ(SysThread_IsOpen(&thread), 0);
}

TEST(SysThread, PriorityLevelsMapToWindowsPriorities) {
  Seen seen;
  SysThread thread{};
  ASSERT_EQ(SysThread_Start(&thread, Records, &seen), 0);
  // Indexed by level. Level 3 goes straight to HIGHEST, skipping Windows' ABOVE_NORMAL.
  const int expected[] = {win32::THREAD_PRIORITY_LOWEST, win32::THREAD_PRIORITY_BELOW_NORMAL,
                          win32::THREAD_PRIORITY_NORMAL, win32::THREAD_PRIORITY_HIGHEST};
  for (int level = 0; level < 4; ++level) {
    SysThread_SetPriority(&thread, level);
    EXPECT_EQ(win32::GetThreadPriority(thread.handle), expected[level]);
  }
  // Levels outside 0 to 3 are ignored, so the priority set by level 3 stays.
  SysThread_SetPriority(&thread, 4);
  SysThread_SetPriority(&thread, -1);
  EXPECT_EQ(win32::GetThreadPriority(thread.handle), win32::THREAD_PRIORITY_HIGHEST);
  // The thread was only needed as a target for priorities, but it must still run to its end,
  // because it uses the locals seen and thread.
  ASSERT_TRUE(test_support::SpinUntil([&] { return SysThread_Resume(&thread) != 0; }));
  ASSERT_EQ(win32::WaitForSingleObject(thread.handle, test_support::kWaitLimitMs), win32::WAIT_OBJECT_0);
  SysThread_Close(&thread);
}

TEST(SysLock, RecordsTheLastEntryAndAllowsReEntry) {
  SysLock lock;
  SysLock_Init(&lock);
  EXPECT_STREQ(lock.file, "");
  EXPECT_EQ(SysLock_Enter(&lock, "RzWindow", 120), 0);
  EXPECT_STREQ(lock.file, "RzWindow");
  EXPECT_EQ(lock.line, 120);
  EXPECT_EQ(static_cast<std::uint32_t>(lock.threadId), SysThread_GetCurrentId());

  // The recorded name is cut to its first 511 characters, so a longer one is shortened rather than
  // refused.
  const std::string longName(600, 'x');
  SysLock_Enter(&lock, longName.c_str(), 7);  // re-entry on the holding thread
  EXPECT_EQ(std::string(lock.file), longName.substr(0, 511));
  SysLock_Leave(&lock);
  // Each entry needs its own leave; after only one, this thread would still hold the lock.
  SysLock_Leave(&lock);

  // Another thread waits until the holder leaves.
  SysLock_Enter(&lock, __FILE__, __LINE__);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    SysLock_Enter(&lock, "other", 1);
    entered = true;
    SysLock_Leave(&lock);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(entered.load());
  SysLock_Leave(&lock);
  // Joined before the lock is deleted, so the other thread has left it by then.
  other.join();
  EXPECT_TRUE(entered.load());
  EXPECT_STREQ(lock.file, "other");
  SysLock_Delete(&lock);
}

}  // namespace
