/*
 * Events, semaphores and the wait functions share one process-wide mutex, WaitLock, which guards
 * signal states and wait lists. A handle is first resolved to its object; then, under that lock, a
 * setter changes the state and wakes the object's waiters, or a wait tests the state and takes the
 * signal. A wake-up is only a hint: each woken thread tests its objects again and sleeps on if
 * another thread was quicker. What an object does after a satisfied wait runs once the lock is
 * released.
 */
#include "platform/win32/threads/sync.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win32/system/clock.h"
#include "platform/win32/threads/threads.h"
#include "platform/win32/threads/wait_object.h"

namespace win32 {
namespace {

class EventObject final : public WaitableObject {
 public:
  EventObject(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
  bool IsSignalled() const override { return signalled_; }
  void Consume() override {
    // Clearing the flag under the same lock as the test lets one wait through per signal, although
    // Set wakes all waiters.
    if (!manualReset_) signalled_ = false;
  }
  WaitList& Waiters() override { return waiters_; }
  void Set(bool signalled) {
    signalled_ = signalled;
    if (signalled) waiters_.WakeAll();
  }

 private:
  bool manualReset_;
  bool signalled_;
  WaitList waiters_;
};

class SemaphoreObject final : public WaitableObject {
 public:
  SemaphoreObject(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  bool IsSignalled() const override { return count_ > 0; }
  void Consume() override { --count_; }
  WaitList& Waiters() override { return waiters_; }
  bool Release(LONG releaseCount, LONG* previousCount) {
    // Since 0 <= count_ <= maximum_, the subtraction cannot overflow, whereas count_ +
    // releaseCount could. With count 3 and maximum 5, releasing 2 succeeds; releasing 3 is refused
    // and changes nothing.
    if (releaseCount <= 0 || releaseCount > maximum_ - count_) return false;
    if (previousCount != nullptr) *previousCount = count_;
    count_ += releaseCount;
    waiters_.WakeAll();
    return true;
  }

 private:
  LONG count_;
  LONG maximum_;
  WaitList waiters_;
};

bool RefuseName(const char* name) {
  if (name == nullptr) return false;
  SetLastError(ERROR_NOT_SUPPORTED);
  return true;
}

// Time on the platform clock in 100 ns ticks.
std::int64_t Now() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

// Keeps the calling thread on the lists of the objects it waits for.
class Registration {
 public:
  Registration(const std::vector<WaitableObject*>& objects, Waiter* waiter)
      : objects_(objects), waiter_(waiter) {
    for (WaitableObject* object : objects_) object->Waiters().Add(waiter_);
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration() {
    for (WaitableObject* object : objects_) object->Waiters().Remove(waiter_);
  }

 private:
  const std::vector<WaitableObject*>& objects_;
  Waiter* waiter_;
};

// With the wait lock held: the index of the object that satisfies the wait
// (consuming its signal), or -1.
int TrySatisfy(const std::vector<WaitableObject*>& objects, bool waitAll) {
  if (waitAll) {
    // All objects are tested before any is consumed, so a wait for all that fails takes no signal
    // from other waiters.
    for (WaitableObject* object : objects) {
      if (!object->IsSignalled()) return -1;
    }
    for (WaitableObject* object : objects) object->Consume();
    return 0;
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsSignalled()) {
      objects[i]->Consume();
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Waits with the wait lock held: the index of the object that satisfied
// the wait (0 for all of them), or -1 when the time ran out.
int WaitLocked(std::unique_lock<std::mutex>& lock, const std::vector<WaitableObject*>& objects, bool waitAll,
               DWORD milliseconds) {
  // Real time between two looks at the platform clock, which a test's fake
  // clock may move at any moment.
  constexpr auto kClockPoll = std::chrono::milliseconds(10);
  // Widened before multiplying, as 32 bits would overflow beyond about 429 seconds. 250 ms is
  // 2,500,000 ticks. An INFINITE wait never reads the deadline.
  const std::int64_t deadline = Now() + static_cast<std::int64_t>(milliseconds) * 10'000;

  int satisfied = TrySatisfy(objects, waitAll);
  if (satisfied >= 0 || milliseconds == 0) return satisfied;

  Waiter waiter;
  // Declared after the waiter and so destroyed before it: each return takes the waiter off the
  // lists while the lock is still held.
  Registration registration(objects, &waiter);
  for (;;) {
    if (milliseconds == INFINITE) {
      waiter.wake.wait(lock);
    } else {
      std::int64_t left = deadline - Now();
      if (left <= 0) return -1;
      // Sleeps for the time left, but at most 10 ms: 30,000 ticks left give 3 ms, 2,500,000 give
      // 10 ms. The objects are tested again before the deadline, so a signal in the last slice
      // still counts.
      waiter.wake.wait_for(
          lock, std::min<std::chrono::nanoseconds>(std::chrono::nanoseconds(left * 100), kClockPoll));
    }
    satisfied = TrySatisfy(objects, waitAll);
    if (satisfied >= 0) return satisfied;
  }
}

DWORD WaitForObjects(const std::vector<WaitableObject*>& objects, bool waitAll, DWORD milliseconds) {
  const std::int64_t start = Now();
  std::unique_lock lock(WaitLock());
  const int satisfied = WaitLocked(lock, objects, waitAll, milliseconds);
  // A thread object joins its thread in AfterSatisfiedWait, which may block; holding the lock
  // there would stall every other wait and signal.
  lock.unlock();
  if (satisfied < 0) return WAIT_TIMEOUT;
  DWORD left = milliseconds;
  if (milliseconds != INFINITE) {
    const std::int64_t spent = (Now() - start) / 10'000;
    // A 1000 ms wait satisfied after 300 ms passes on 700. The clamp to 0 keeps the unsigned
    // subtraction from wrapping.
    left = spent >= milliseconds ? 0 : milliseconds - static_cast<DWORD>(spent);
  }
  if (waitAll) {
    for (WaitableObject* object : objects) object->AfterSatisfiedWait(left);
  } else {
    objects[static_cast<std::size_t>(satisfied)]->AfterSatisfiedWait(left);
  }
  return WAIT_OBJECT_0 + static_cast<DWORD>(satisfied);
}

}  // namespace

std::mutex& WaitLock() {
  static std::mutex* lock = new std::mutex;  // lives to the end of the process
  return *lock;
}

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, const char* name) {
  if (RefuseName(name)) return nullptr;
  return RegisterKernelObject(new EventObject(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  EventObject* object = FindKernelObjectOf<EventObject>(event);
  if (object == nullptr) return FALSE;
  std::lock_guard lock(WaitLock());
  object->Set(true);
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  EventObject* object = FindKernelObjectOf<EventObject>(event);
  if (object == nullptr) return FALSE;
  std::lock_guard lock(WaitLock());
  object->Set(false);
  return TRUE;
}

HANDLE CreateSemaphoreA(SECURITY_ATTRIBUTES*, LONG initialCount, LONG maximumCount, const char* name) {
  if (RefuseName(name)) return nullptr;
  // Establishes the range 0 to maximum that SemaphoreObject::Release relies on.
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return RegisterKernelObject(new SemaphoreObject(initialCount, maximumCount));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount) {
  SemaphoreObject* object = FindKernelObjectOf<SemaphoreObject>(semaphore);
  if (object == nullptr) return FALSE;
  std::lock_guard lock(WaitLock());
  if (!object->Release(releaseCount, previousCount)) {
    SetLastError(releaseCount <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  // For a single object, waiting for all or for any gives the same index, 0.
  return WaitForMultipleObjects(1, &handle, TRUE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<WaitableObject*> objects;
  for (DWORD i = 0; i < count; ++i) {
    WaitableObject* object = FindKernelObjectOf<WaitableObject>(handles[i]);
    // The lookup has already set the last error. Nothing has been consumed yet, so one bad handle
    // leaves the other objects untouched.
    if (object == nullptr) return WAIT_FAILED;
    objects.push_back(object);
  }
  return WaitForObjects(objects, waitAll != FALSE, milliseconds);
}

}  // namespace win32
