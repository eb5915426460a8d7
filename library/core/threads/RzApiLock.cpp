#include "library/core/threads/RzApiLock.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "library/core/threads/RzThread.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {
namespace {

constexpr int kMaxWaiters = 4096;
constexpr std::uint32_t kNoOwner = 0xFFFFFFFFu;

// Waiters queue first in, first out. Every slot of the queue keeps its own
// manual-reset event, used and not signalled, whether or not a thread waits
// in it; a waiting thread waits on the event of its slot.
struct Waiter {
  std::uint32_t threadId;
  win32::HANDLE event;
};

struct ApiLock {
  std::int32_t count = 0;
  std::int32_t owned = 0;
  std::uint32_t owner = kNoOwner;
  Waiter waiters[kMaxWaiters] = {};
  std::int32_t waiterCount = 0;
  std::atomic<int> created{0};
  SysLock guard;
};

ApiLock g_ApiLock;
std::mutex g_creation;  // two threads' first calls must not both create the table

void CreateTable() {
  if (g_ApiLock.created.load(std::memory_order_acquire) != 0) return;
  std::lock_guard creation(g_creation);
  if (g_ApiLock.created.load(std::memory_order_relaxed) != 0) return;
  WinApi_EnsureBound();
  for (Waiter& waiter : g_ApiLock.waiters) {
    waiter.threadId = 0;
    waiter.event = g_WinApi.CreateEventA(nullptr, win32::TRUE, win32::FALSE, nullptr);
  }
  SysLock_Init(&g_ApiLock.guard);
  g_ApiLock.created.store(1, std::memory_order_release);
}

// With the guard held: the first waiter leaves the queue; the later ones
// move up and its event goes to the first free slot.
void RemoveFirstWaiter() {
  ApiLock& lock = g_ApiLock;
  win32::HANDLE freed = lock.waiters[0].event;
  for (int i = 1; i < lock.waiterCount; ++i) lock.waiters[i - 1] = lock.waiters[i];
  --lock.waiterCount;
  lock.waiters[lock.waiterCount] = {0, freed};
}

// With the guard held: whether the calling thread may take the lock now.
bool MayTake(std::uint32_t self) {
  ApiLock& lock = g_ApiLock;
  if (lock.owned != 0) return lock.owner == self;
  if (lock.waiterCount == 0) return true;
  if (lock.waiters[0].threadId == self) {
    RemoveFirstWaiter();
    return true;
  }
  return false;
}

}  // namespace

void ApiLock_Enter() {
  CreateTable();
  ApiLock& lock = g_ApiLock;
  const std::uint32_t self = SysThread_GetCurrentId();
  bool queued = false;
  for (;;) {
    SysLock_Enter(&lock.guard, __FILE__, __LINE__);
    if (MayTake(self)) {
      ++lock.count;
      lock.owned = 1;
      lock.owner = self;
      SysLock_Leave(&lock.guard);
      return;
    }
    if (!queued && lock.waiterCount == kMaxWaiters) {
      SysLock_Leave(&lock.guard);
      SysThread_Sleep(1);
      continue;
    }
    // A woken thread is still in the queue and keeps its place (and event).
    win32::HANDLE event = nullptr;
    for (int i = 0; i < lock.waiterCount && event == nullptr; ++i) {
      if (lock.waiters[i].threadId == self) event = lock.waiters[i].event;
    }
    if (event == nullptr) {
      Waiter& slot = lock.waiters[lock.waiterCount++];
      slot.threadId = self;
      event = slot.event;
      queued = true;
    }
    SysLock_Leave(&lock.guard);
    g_WinApi.WaitForSingleObject(event, win32::INFINITE);
    g_WinApi.ResetEvent(event);
  }
}

void ApiLock_Leave() {
  ApiLock& lock = g_ApiLock;
  if (lock.created.load(std::memory_order_acquire) == 0) return;
  win32::HANDLE wake = nullptr;
  SysLock_Enter(&lock.guard, __FILE__, __LINE__);
  if (lock.count > 0) {
    if (lock.count == 1) {
      lock.owned = 0;
      lock.owner = kNoOwner;
      if (lock.waiterCount > 0) wake = lock.waiters[0].event;
    }
    --lock.count;
  }
  SysLock_Leave(&lock.guard);
  if (wake != nullptr) {
    g_WinApi.SetEvent(wake);
    SysThread_Sleep(0);
  }
}

void ApiLock_DeleteTable() {
  ApiLock& lock = g_ApiLock;
  std::lock_guard creation(g_creation);
  if (lock.created.load(std::memory_order_acquire) == 0) return;
  WinApi_EnsureBound();
  for (Waiter& waiter : lock.waiters) {
    g_WinApi.CloseHandle(waiter.event);
    waiter = {};
  }
  SysLock_Delete(&lock.guard);
  lock.count = 0;
  lock.owned = 0;
  lock.owner = kNoOwner;
  lock.waiterCount = 0;
  lock.created.store(0, std::memory_order_release);
}

int ApiLock_GetWaiterCount() {
  ApiLock& lock = g_ApiLock;
  if (lock.created.load(std::memory_order_acquire) == 0) return 0;
  SysLock_Enter(&lock.guard, __FILE__, __LINE__);
  int count = lock.waiterCount;
  SysLock_Leave(&lock.guard);
  return count;
}

}  // namespace RuZiv
