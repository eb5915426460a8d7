// Critical sections: recursive locks that cost one atomic operation to
// enter and one to leave while no other thread wants them, and sleep on
// the lock word (a futex) only when one does. The heap enters one on every
// allocation and free, so a general mutex's bookkeeping would show there.

#include <atomic>
#include <cstdint>

#include "platform/win32/threads/sync.h"

namespace win32 {
namespace {

// The lock word: free, held, or held with sleepers to wake on leaving.
enum : int { kFree = 0, kHeld = 1, kContended = 2 };

struct SectionLock {
  std::atomic<int> word{kFree};
  // The holding thread, or 0. Only the holder writes its own token here, so
  // a thread that reads its own token holds the lock.
  std::atomic<std::uintptr_t> owner{0};
  // Entries of the holder not yet left; touched by the holder only.
  unsigned depth = 0;
};

// A token per thread: the address of a thread-local byte.
std::uintptr_t CurrentToken() {
  thread_local char self;
  return reinterpret_cast<std::uintptr_t>(&self);
}

SectionLock& LockOf(CRITICAL_SECTION* section) { return *static_cast<SectionLock*>(section->lock); }

void TakeContended(SectionLock& lock) {
  // A short spin catches a holder that is about to leave without a sleep.
  for (int spin = 0; spin < 64; ++spin) {
    int expected = kFree;
    if (lock.word.load(std::memory_order_relaxed) == kFree &&
        lock.word.compare_exchange_weak(expected, kHeld, std::memory_order_acquire)) {
      return;
    }
  }
  while (lock.word.exchange(kContended, std::memory_order_acquire) != kFree) {
    lock.word.wait(kContended, std::memory_order_relaxed);
  }
}

void Own(SectionLock& lock, std::uintptr_t self) {
  lock.owner.store(self, std::memory_order_relaxed);
  lock.depth = 1;
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) { section->lock = new SectionLock; }

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  delete static_cast<SectionLock*>(section->lock);
  section->lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
  SectionLock& lock = LockOf(section);
  const std::uintptr_t self = CurrentToken();
  if (lock.owner.load(std::memory_order_relaxed) == self) {
    ++lock.depth;
    return;
  }
  int expected = kFree;
  if (!lock.word.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) TakeContended(lock);
  Own(lock, self);
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
  SectionLock& lock = LockOf(section);
  const std::uintptr_t self = CurrentToken();
  if (lock.owner.load(std::memory_order_relaxed) == self) {
    ++lock.depth;
    return TRUE;
  }
  int expected = kFree;
  if (!lock.word.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) return FALSE;
  Own(lock, self);
  return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  SectionLock& lock = LockOf(section);
  if (--lock.depth != 0) return;
  lock.owner.store(0, std::memory_order_relaxed);
  if (lock.word.exchange(kFree, std::memory_order_release) == kContended) lock.word.notify_one();
}

}  // namespace win32
