#pragma once
// Inside this layer: the kernel objects that the wait functions accept
// (events, semaphores, threads) and the lock through which they are
// signalled. Every signal state is guarded by the one wait lock; a thread
// inside a wait function puts a Waiter on the list of each object it waits
// for, and signalling an object wakes the waiters on its list.

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/win32/threads/kernel_object.h"

namespace win32 {

// One thread inside a wait function.
struct Waiter {
  std::condition_variable wake;
};

// The waiters of one object; used with WaitLock() held.
class WaitList {
 public:
  void Add(Waiter* waiter) { waiters_.push_back(waiter); }
  void Remove(Waiter* waiter) { waiters_.erase(std::find(waiters_.begin(), waiters_.end(), waiter)); }
  void WakeAll() {
    for (Waiter* waiter : waiters_) waiter->wake.notify_one();
  }

 private:
  std::vector<Waiter*> waiters_;
};

std::mutex& WaitLock();

class WaitableObject : public KernelObject {
 public:
  // These three are called with WaitLock() held.
  virtual bool IsSignalled() const = 0;
  // What a wait that this object satisfied takes: an auto-reset event its
  // signal, a semaphore one count; a thread nothing.
  virtual void Consume() {}
  virtual WaitList& Waiters() = 0;
  // Called without the wait lock once a wait that this object satisfied is
  // over, before the wait function returns, with the time the wait had left
  // (or INFINITE): a thread's handle uses it to let its thread finish
  // leaving.
  virtual void AfterSatisfiedWait(DWORD /*milliseconds*/) {}
};

}  // namespace win32
