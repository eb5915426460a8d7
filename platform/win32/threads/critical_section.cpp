// Critical sections: recursive locks that cost one atomic operation to
// enter and none to leave while no other thread wants them, and sleep on
// the lock word (a futex) only when one does. The heap enters one on every
// allocation and free, so a general mutex's bookkeeping would show there.
//
// Leaving is a plain store of "free" followed by a look at the count of
// sleepers. On its own that could miss a sleeper: the processor may read
// the count before the store is seen by others, while a thread about to
// sleep counts itself and then still sees the lock held. So a thread that
// is about to sleep pays for both sides: after counting itself it makes
// every running thread of the process pass a full memory barrier
// (membarrier). Any leave is then either complete, and the sleeper sees the
// lock free, or not yet past its look at the count, and sees the sleeper.
// Where the system has no such barrier, sleepers wake every millisecond to
// look again instead.

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <iterator>

#include "platform/win32/threads/sync.h"

namespace win32 {
namespace {

enum : int { kFree = 0, kHeld = 1 };

struct SectionLock {
  // kFree or kHeld; sleepers wait on it.
  std::atomic<int> word{kFree};
  // The holding thread, or 0. Only the holder writes its own token here, so
  // a thread that reads its own token holds the lock.
  std::atomic<std::uintptr_t> owner{0};
  // Entries of the holder not yet left; touched by the holder only. 1
  // while the lock is free, so that taking it needs no store here (every
  // store still pending holds up the taking's locked instruction).
  unsigned depth = 1;
};

// Threads that are sleeping or about to sleep on a lock, counted apart
// from the lock: a thread that has just left one still looks at its count
// when another may already have entered, left and deleted it, and this
// table is never freed. Locks that share an entry only cost a wake-up that
// finds nobody (the system call is all that touches the lock then).
struct alignas(64) SleeperCount {
  std::atomic<int> count{0};
};
SleeperCount g_sleepers[64];

std::atomic<int>& SleepersOf(const void* word) {
  return g_sleepers[(reinterpret_cast<std::uintptr_t>(word) >> 6) % std::size(g_sleepers)].count;
}

// A token per thread: the address of a thread-local byte.
std::uintptr_t CurrentToken() {
  thread_local char self;
  return reinterpret_cast<std::uintptr_t>(&self);
}

SectionLock& LockOf(CRITICAL_SECTION* section) { return *static_cast<SectionLock*>(section->lock); }

bool TryTake(SectionLock& lock) {
  int expected = kFree;
  return lock.word.compare_exchange_strong(expected, kHeld, std::memory_order_acquire);
}

// Whether the process-wide barrier could be registered (once).
bool ProcessBarrierAvailable() {
  static const bool available =
      syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  return available;
}

// A full memory barrier on every running thread of the process; false when
// the system cannot give one.
bool ProcessBarrier() {
  return ProcessBarrierAvailable() && syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
}

void SleepWhileHeld(SectionLock& lock, bool bounded) {
  // The word is private to this process's threads.
  timespec millisecond{0, 1000000};
  syscall(SYS_futex, reinterpret_cast<int*>(&lock.word), FUTEX_WAIT_PRIVATE, kHeld,
          bounded ? &millisecond : nullptr, nullptr, 0);
}

void WakeOne(std::atomic<int>* word) {
  syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void TakeContended(SectionLock& lock) {
  // A short spin catches a holder that is about to leave without a sleep.
  for (int spin = 0; spin < 64; ++spin) {
    if (lock.word.load(std::memory_order_relaxed) == kFree && TryTake(lock)) return;
  }
  std::atomic<int>& sleepers = SleepersOf(&lock.word);
  sleepers.fetch_add(1, std::memory_order_seq_cst);
  const bool bounded = !ProcessBarrier();
  while (!TryTake(lock)) SleepWhileHeld(lock, bounded);
  sleepers.fetch_sub(1, std::memory_order_relaxed);
}

void Own(SectionLock& lock, std::uintptr_t self) { lock.owner.store(self, std::memory_order_relaxed); }

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) { section->lock = new SectionLock; }

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  delete static_cast<SectionLock*>(section->lock);
  section->lock = nullptr;
}

namespace {

// The contended entry, as a tail call so that the uncontended one needs no
// stack frame.
[[gnu::noinline, gnu::cold]] void EnterContended(SectionLock& lock, std::uintptr_t self) {
  TakeContended(lock);
  Own(lock, self);
}

}  // namespace

void EnterCriticalSection(CRITICAL_SECTION* section) {
  SectionLock& lock = LockOf(section);
  const std::uintptr_t self = CurrentToken();
  if (lock.owner.load(std::memory_order_relaxed) == self) {
    ++lock.depth;
    return;
  }
  if (!TryTake(lock)) return EnterContended(lock, self);
  Own(lock, self);
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
  SectionLock& lock = LockOf(section);
  const std::uintptr_t self = CurrentToken();
  if (lock.owner.load(std::memory_order_relaxed) == self) {
    ++lock.depth;
    return TRUE;
  }
  if (!TryTake(lock)) return FALSE;
  Own(lock, self);
  return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  SectionLock& lock = LockOf(section);
  if (lock.depth != 1) {
    --lock.depth;
    return;
  }
  lock.owner.store(0, std::memory_order_relaxed);
  std::atomic<int>* word = &lock.word;
  std::atomic<int>& sleepers = SleepersOf(word);
  // After this store the lock may be another thread's, or gone.
  word->store(kFree, std::memory_order_release);
  // Only the compiler is kept from moving the look before the store; the
  // processor's part is the sleeper's process-wide barrier.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (sleepers.load(std::memory_order_relaxed) != 0) WakeOne(word);
}

}  // namespace win32
