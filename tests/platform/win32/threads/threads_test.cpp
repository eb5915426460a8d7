#include "platform/win32/threads/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win32/system/clock.h"
#include "platform/win32/threads/sync.h"
#include "tests/support/deadline.h"
#include "tests/support/helper_process.h"

namespace {

using win32::DWORD;
using win32::HANDLE;

struct Shared {
  std::atomic<int> stage{0};
  std::atomic<bool> gate{false};
  std::atomic<DWORD> suspendResult{0xDEAD};
  DWORD id = 0;
};

DWORD ReturnsParameter(void* parameter) {
  return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

DWORD EndsWithExitThread(void* parameter) {
  static_cast<Shared*>(parameter)->stage = 1;
  win32::ExitThread(77);
}

DWORD RecordsItsId(void* parameter) {
  static_cast<Shared*>(parameter)->id = win32::GetCurrentThreadId();
  return 0;
}

// Suspends itself, then reports what SuspendThread returned.
DWORD SuspendsItself(void* parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  shared->stage = 1;
  shared->suspendResult = win32::SuspendThread(win32::GetCurrentThread());
  shared->stage = 2;
  return 0;
}

// Suspends itself once the test opens the gate.
DWORD SuspendsItselfAfterTheGate(void* parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  shared->stage = 1;
  test_support::SpinUntil([shared] { return shared->gate.load(); });
  shared->suspendResult = win32::SuspendThread(win32::GetCurrentThread());
  shared->stage = 2;
  return 0;
}

DWORD WaitsForStageTwo(void* parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  test_support::SpinUntil([shared] { return shared->stage.load() >= 2; });
  return 0;
}

void Join(HANDLE thread) {
  ASSERT_EQ(win32::WaitForSingleObject(thread, test_support::kWaitLimitMs), win32::WAIT_OBJECT_0);
  EXPECT_TRUE(win32::CloseHandle(thread));
}

// The id is remembered once asked, and a forked child has its own.
TEST(Threads, ProcessIdIsTheCallersOwnAlsoInAForkedChild) {
  EXPECT_EQ(win32::GetCurrentProcessId(), static_cast<win32::DWORD>(getpid()));
  test_support::HelperProcess child(
      [] { return win32::GetCurrentProcessId() == static_cast<win32::DWORD>(getpid()) ? 'y' : 'n'; });
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Report(), 'y');
  EXPECT_EQ(win32::GetCurrentProcessId(), static_cast<win32::DWORD>(getpid()));
}

TEST(Threads, RunAndReportTheirExitCode) {
  DWORD id = 0;
  HANDLE thread = win32::CreateThread(nullptr, 0, ReturnsParameter, reinterpret_cast<void*>(42), 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  ASSERT_EQ(win32::WaitForSingleObject(thread, test_support::kWaitLimitMs), win32::WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(win32::GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  // An ended thread stays signalled.
  EXPECT_EQ(win32::WaitForSingleObject(thread, 0), win32::WAIT_OBJECT_0);
  EXPECT_TRUE(win32::CloseHandle(thread));
}

// Marks the thread's last step: the destructor of a thread-local object,
// which runs after the routine has returned, taking its time.
std::atomic<int> g_threadsFullyGone{0};

struct SlowToLeave {
  ~SlowToLeave() {
    win32::Sleep(30);
    g_threadsFullyGone.fetch_add(1);
  }
};

DWORD LeavesSlowly(void*) {
  thread_local SlowToLeave leaving;
  (void)&leaving;
  return 5;
}

// A wait on a thread's handle returns only once the thread has gone, its
// exit handlers included, whichever wait function satisfied it: a program
// that ends right after it must find no thread of its own still leaving.
TEST(Threads, AWaitOnAThreadReturnsOnlyOnceTheThreadHasGone) {
  struct Case {
    const char* name;
    int threads;
    bool waitAll;
  };
  for (const Case& c :
       {Case{"one thread", 1, true}, Case{"any of two", 2, false}, Case{"all of three", 3, true}}) {
    SCOPED_TRACE(c.name);
    g_threadsFullyGone = 0;
    std::vector<HANDLE> threads;
    for (int i = 0; i < c.threads; ++i) {
      threads.push_back(win32::CreateThread(nullptr, 0, LeavesSlowly, nullptr, 0, nullptr));
      ASSERT_NE(threads.back(), nullptr);
    }
    const DWORD result =
        win32::WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(),
                                      c.waitAll ? win32::TRUE : win32::FALSE, test_support::kWaitLimitMs);
    ASSERT_LT(result, win32::WAIT_OBJECT_0 + threads.size());
    EXPECT_GE(g_threadsFullyGone.load(), c.waitAll ? c.threads : 1);
    DWORD code = 0;
    EXPECT_TRUE(win32::GetExitCodeThread(threads[result - win32::WAIT_OBJECT_0], &code));
    EXPECT_EQ(code, 5u);
    for (HANDLE thread : threads) Join(thread);
    EXPECT_EQ(g_threadsFullyGone.load(), c.threads);
  }
}

// A thread whose exit handlers are held up: a wait with a time limit still
// returns within it once the routine has returned, and a later wait without
// one finds the thread gone.
std::atomic<bool> g_letLeave{false};

struct HeldToLeave {
  ~HeldToLeave() {
    test_support::PollUntil([] { return g_letLeave.load(); });
  }
};

DWORD LeavesWhenLet(void*) {
  thread_local HeldToLeave leaving;
  (void)&leaving;
  return 9;
}

TEST(Threads, AWaitWithATimeLimitKeepsItWhileTheThreadIsStillLeaving) {
  g_letLeave = false;
  HANDLE thread = win32::CreateThread(nullptr, 0, LeavesWhenLet, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  DWORD code = win32::STILL_ACTIVE;
  ASSERT_TRUE(test_support::SpinUntil([&] { return win32::GetExitCodeThread(thread, &code) && code == 9; }));
  for (const DWORD limit : {0u, 50u}) {
    SCOPED_TRACE(limit);
    const DWORD before = win32::GetTickCount();
    EXPECT_EQ(win32::WaitForSingleObject(thread, limit), win32::WAIT_OBJECT_0);
    // Far longer than the wait takes: only a wait that ignored its limit
    // (and the held thread) would get near it.
    EXPECT_LT(win32::GetTickCount() - before, limit + 5000);
  }
  g_letLeave = true;
  Join(thread);
}

TEST(Threads, ExitThreadEndsTheThreadWithItsCode) {
  Shared shared;
  HANDLE thread = win32::CreateThread(nullptr, 0, EndsWithExitThread, &shared, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(win32::WaitForSingleObject(thread, test_support::kWaitLimitMs), win32::WAIT_OBJECT_0);
  DWORD code = 0;
  win32::GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 77u);
  EXPECT_EQ(shared.stage.load(), 1);
  win32::CloseHandle(thread);
}

TEST(Threads, IdsAreUniqueAndMatchCreateThread) {
  std::set<DWORD> ids{win32::GetCurrentThreadId()};
  EXPECT_EQ(win32::GetCurrentThreadId(), *ids.begin());
  for (int i = 0; i < 8; ++i) {
    Shared shared;
    DWORD reported = 0;
    HANDLE thread = win32::CreateThread(nullptr, 0, RecordsItsId, &shared, 0, &reported);
    Join(thread);
    EXPECT_EQ(shared.id, reported);
    EXPECT_NE(reported, 0xFFFFFFFFu);
    EXPECT_TRUE(ids.insert(reported).second);
  }
}

TEST(Threads, CreateSuspendedStartsOnlyWhenResumed) {
  Shared shared;
  HANDLE thread = win32::CreateThread(nullptr, 0, SuspendsItself, &shared, win32::CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(win32::WaitForSingleObject(thread, 0), win32::WAIT_TIMEOUT);
  DWORD code = 0;
  win32::GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, win32::STILL_ACTIVE);
  EXPECT_EQ(shared.stage.load(), 0);
  EXPECT_EQ(win32::ResumeThread(thread), 1u);  // the count before
  // Now it suspends itself; resume it once it has.
  ASSERT_TRUE(test_support::SpinUntil([thread] { return win32::ResumeThread(thread) != 0; }));
  Join(thread);
  EXPECT_EQ(shared.suspendResult.load(), 0u);
}

// A resume that comes before the target has suspended itself finds the
// count 0, reports 0 and is not remembered: the later suspension holds.
TEST(Threads, ResumeBeforeTheSuspensionIsReportedAndNotKept) {
  Shared shared;
  HANDLE thread = win32::CreateThread(nullptr, 0, SuspendsItselfAfterTheGate, &shared, 0, nullptr);
  ASSERT_TRUE(test_support::SpinUntil([&shared] { return shared.stage.load() >= 1; }));
  EXPECT_EQ(win32::ResumeThread(thread), 0u);  // running, not suspended: nothing to undo
  shared.gate = true;
  // It stays suspended until a resume reports that it was.
  DWORD previous = 0;
  ASSERT_TRUE(test_support::SpinUntil([&] { return (previous = win32::ResumeThread(thread)) != 0; }));
  EXPECT_EQ(previous, 1u);
  Join(thread);
  EXPECT_EQ(shared.stage.load(), 2);
}

TEST(Threads, OnlyTheThreadItselfCanSuspendIt) {
  Shared shared;
  HANDLE thread = win32::CreateThread(nullptr, 0, WaitsForStageTwo, &shared, 0, nullptr);
  win32::SetLastError(0);
  EXPECT_EQ(win32::SuspendThread(thread), 0xFFFFFFFFu);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_NOT_SUPPORTED);
  shared.stage = 2;
  Join(thread);
}

TEST(Threads, BadHandlesFail) {
  int notAThread = 0;
  win32::SetLastError(0);
  EXPECT_EQ(win32::ResumeThread(&notAThread), 0xFFFFFFFFu);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_HANDLE);
  EXPECT_EQ(win32::GetThreadPriority(&notAThread), win32::THREAD_PRIORITY_ERROR_RETURN);
  DWORD code = 0;
  EXPECT_FALSE(win32::GetExitCodeThread(&notAThread, &code));
  HANDLE event = win32::CreateEventA(nullptr, win32::TRUE, win32::FALSE, nullptr);
  EXPECT_EQ(win32::ResumeThread(event), 0xFFFFFFFFu);
  win32::CloseHandle(event);
  EXPECT_EQ(win32::CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(Threads, PrioritiesAreKept) {
  HANDLE self = win32::GetCurrentThread();
  EXPECT_EQ(win32::GetThreadPriority(self), win32::THREAD_PRIORITY_NORMAL);
  for (int priority : {win32::THREAD_PRIORITY_LOWEST, win32::THREAD_PRIORITY_BELOW_NORMAL,
                       win32::THREAD_PRIORITY_HIGHEST, win32::THREAD_PRIORITY_TIME_CRITICAL}) {
    EXPECT_TRUE(win32::SetThreadPriority(self, priority));
    EXPECT_EQ(win32::GetThreadPriority(self), priority);
  }
  EXPECT_FALSE(win32::SetThreadPriority(self, 3));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
  win32::SetThreadPriority(self, win32::THREAD_PRIORITY_NORMAL);
}

// The nice value of the calling thread.
int OwnNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

struct NiceProbe {
  std::atomic<int> stage{0};
  int before = 0;
  int raised = 0;
  int back = 0;
};

// Reads its own nice value at each stage the test lets it reach.
DWORD ReadsOwnNice(void* parameter) {
  auto& probe = *static_cast<NiceProbe*>(parameter);
  probe.before = OwnNice();
  probe.stage = 1;
  while (probe.stage != 2) usleep(100);
  probe.raised = OwnNice();
  probe.stage = 3;
  while (probe.stage != 4) usleep(100);
  probe.back = OwnNice();
  return 0;
}

// A priority above normal asks the system to favour the thread, where this
// process may; back at normal the thread is where it started. Below normal
// changes nothing, as an unprivileged thread could never come back.
TEST(Threads, HighPrioritiesFavourTheThreadWhereTheSystemAllows) {
  const bool mayFavour = [] {
    const int nice = OwnNice();
    const bool may = setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice - 1) == 0;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);
    return may;
  }();
  NiceProbe probe;
  HANDLE thread = win32::CreateThread(nullptr, 0, ReadsOwnNice, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(win32::SetThreadPriority(thread, win32::THREAD_PRIORITY_LOWEST));
  EXPECT_TRUE(win32::SetThreadPriority(thread, win32::THREAD_PRIORITY_TIME_CRITICAL));
  while (probe.stage != 1) usleep(100);
  probe.stage = 2;
  while (probe.stage != 3) usleep(100);
  EXPECT_TRUE(win32::SetThreadPriority(thread, win32::THREAD_PRIORITY_NORMAL));
  probe.stage = 4;
  Join(thread);
  if (mayFavour) {
    EXPECT_EQ(probe.raised, probe.back - 10);
  } else {
    EXPECT_EQ(probe.raised, probe.back);
  }
  EXPECT_EQ(probe.back, OwnNice());
}

DWORD ReadsSlot(void* parameter) {
  auto index = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
  if (win32::TlsGetValue(index) != nullptr) return 1;
  int local = 0;
  win32::TlsSetValue(index, &local);
  return win32::TlsGetValue(index) == &local ? 0 : 2;
}

TEST(Threads, ThreadLocalSlotsArePerThreadAndStartEmpty) {
  DWORD index = win32::TlsAlloc();
  ASSERT_NE(index, win32::TLS_OUT_OF_INDEXES);
  int value = 0;
  EXPECT_TRUE(win32::TlsSetValue(index, &value));
  EXPECT_EQ(win32::TlsGetValue(index), &value);

  HANDLE thread =
      win32::CreateThread(nullptr, 0, ReadsSlot, reinterpret_cast<void*>(std::uintptr_t{index}), 0, nullptr);
  win32::WaitForSingleObject(thread, test_support::kWaitLimitMs);
  DWORD code = 99;
  win32::GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 0u);
  win32::CloseHandle(thread);
  EXPECT_EQ(win32::TlsGetValue(index), &value);

  // A slot freed and allocated again reads 0 where it held a value before.
  EXPECT_TRUE(win32::TlsFree(index));
  EXPECT_FALSE(win32::TlsFree(index));
  EXPECT_EQ(win32::TlsGetValue(index), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
  DWORD again = win32::TlsAlloc();
  EXPECT_EQ(again, index);
  EXPECT_EQ(win32::TlsGetValue(again), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_SUCCESS);
  win32::TlsFree(again);
}

}  // namespace
