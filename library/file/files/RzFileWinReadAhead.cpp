#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "library/core/winapi/RzWinApi.h"
#include "library/file/files/RzFileWin.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/threads/sync.h"
#include "platform/win32/threads/threads.h"

// The one thread that reads ahead for every cached file without
// asynchronous reads. It looks at the files it was handed each time one of
// them may have been idle long enough and tops up the cache of each that
// has been left alone for kFileWinReadAheadIdleMs, as a file's own thread
// would after waiting that long for a command. It runs at the lowest
// priority, starts with the first such file and ends a while after the last
// one left, so that a program reading files one after another keeps it, and
// at the latest when the program ends.
//
// It never sleeps longer than kFileWinReadAheadIdleMs, so a file that joins
// is looked at before its first top-up is due without a wake-up: opening a
// cached file costs no system call for the thread's sake.
//
// The list lock is never held over a top-up: the thread reads under the
// file's own cache lock only, so an open or a close of one file never waits
// behind the reads of others. It marks the one file it is topping up; a
// close of that file waits until the mark is gone, after which the thread
// no longer touches it.
namespace RuZiv {
namespace {

// How long the thread outlives the last file it served.
constexpr win32::DWORD kLingerMs = 250;

struct ReadAheadShared {
  win32::DWORD process = 0;      // the process the state and its thread belong to
  win32::CRITICAL_SECTION lock;  // over the fields below; taken before any cache lock
  win32::HANDLE wake;            // auto reset: the thread is asked to end
  std::vector<FileWinThread*> files;
  // The files of the thread's current round, taken from `files` under the
  // lock; one is served only while it is still in `files`.
  std::vector<FileWinThread*> round;
  // The file being topped up outside the lock, if any.
  FileWinThread* toppingUp = nullptr;
  // Set while the thread goes through `round`; a file joining meanwhile is
  // not in it, so the thread goes round again at once rather than sleep.
  bool inRound = false;
  bool joinedDuringRound = false;
  // Closes waiting for that top-up to end, not yet signalled, and their
  // signal: a semaphore given one count per such close when the top-up
  // ends. Any waiter may take any count, so one that wakes while its own
  // file is still being topped up counts itself again: every waiter always
  // has a count coming.
  int closesWaiting = 0;
  win32::HANDLE toppedUp;
  // When the last file left the list: the thread outlives it by the linger
  // time, however briefly files came and went between two of its looks.
  win32::DWORD lastLeftTick = 0;
  bool running = false;
  bool stopping = false;  // a stop waits for the thread: no new one meanwhile
  bool ending = false;    // the program ends: no new thread from now on
  win32::HANDLE thread = nullptr;  // the last one started, kept to wait for its end
};

std::atomic<ReadAheadShared*> g_Shared{nullptr};

// The clock of the idle rule. Every read of a cached file stamps its use, so
// the stamp comes from the cheap coarse clock; being a few milliseconds
// behind is nothing against the idle time.
win32::DWORD Now() { return win32::GetCoarseTickCount(); }

void EndForGood();

// The state of this process, or null before its first file. A process
// forked from one with a running thread has no such thread (and the lock may
// have been held at the fork), so it never uses its parent's state.
ReadAheadShared* CurrentShared() {
  ReadAheadShared* shared = g_Shared.load(std::memory_order_acquire);
  return shared != nullptr && shared->process == win32::GetCurrentProcessId() ? shared : nullptr;
}

// Made once per process and never destroyed. The thread is ended before the
// program's static objects are destroyed (the platform's clock and events
// among them): the end handler is registered after they were made.
ReadAheadShared& Shared() {
  if (ReadAheadShared* shared = CurrentShared()) return *shared;
  static std::mutex making;
  std::lock_guard<std::mutex> lock(making);
  if (ReadAheadShared* shared = CurrentShared()) return *shared;
  WinApi_EnsureBound();
  auto* made = new ReadAheadShared;
  made->process = win32::GetCurrentProcessId();
  g_WinApi.InitializeCriticalSection(&made->lock);
  made->wake = g_WinApi.CreateEventA(nullptr, win32::FALSE, win32::FALSE, nullptr);
  made->toppedUp = g_WinApi.CreateSemaphoreA(nullptr, 0, 0x7FFFFFFF, nullptr);
  Now();
  g_WinApi.WaitForSingleObject(made->wake, 0);
  static const bool registered = std::atexit(EndForGood) == 0;
  (void)registered;
  g_Shared.store(made, std::memory_order_release);
  return *made;
}

// Tops the file up when it has been idle long enough; how long until it may
// be otherwise. The caller holds no lock. A file in use is passed over
// without touching its cache lock: the owner's reads never wait for this
// low-priority thread, nor wake it on leaving.
win32::DWORD TopUpIfIdle(FileWinThread& reader) {
  const win32::DWORD seenIdle = Now() - FileWin_LastUse(reader);
  if (seenIdle < kFileWinReadAheadIdleMs) return kFileWinReadAheadIdleMs - seenIdle;
  // Held: the owner is reading or seeking right now.
  if (!g_WinApi.TryEnterCriticalSection(&reader.cacheLock)) return kFileWinReadAheadIdleMs;
  win32::DWORD wait = kFileWinReadAheadIdleMs;
  if (reader.cacheValid < kFileWinCacheSize) {
    // Taken again under the lock, so that no read of the owner is later than it.
    const win32::DWORD idle = Now() - FileWin_LastUse(reader);
    if (idle >= kFileWinReadAheadIdleMs) {
      if (reader.cache == nullptr && reader.cacheRefused == 0 && !FileWin_AllocateCache(reader))
        reader.cacheRefused = 1;
      FileWin_ReadAhead(reader);
    } else {
      wait = kFileWinReadAheadIdleMs - idle;
    }
  }
  g_WinApi.LeaveCriticalSection(&reader.cacheLock);
  return wait;
}

// Tops up every file idle long enough; how long until the next one may be.
// Called and returns with the list lock held, which it lets go for each
// top-up.
win32::DWORD ServeIdleFiles(ReadAheadShared& shared) {
  win32::DWORD wait = kFileWinReadAheadIdleMs;
  shared.round.assign(shared.files.begin(), shared.files.end());
  shared.inRound = true;
  shared.joinedDuringRound = false;
  for (FileWinThread* reader : shared.round) {
    if (shared.stopping) break;
    // Closed since the round began.
    if (std::find(shared.files.begin(), shared.files.end(), reader) == shared.files.end()) continue;
    shared.toppingUp = reader;
    g_WinApi.LeaveCriticalSection(&shared.lock);
    wait = std::min(wait, TopUpIfIdle(*reader));
    g_WinApi.EnterCriticalSection(&shared.lock);
    shared.toppingUp = nullptr;
    if (shared.closesWaiting > 0) {
      g_WinApi.ReleaseSemaphore(shared.toppedUp, shared.closesWaiting, nullptr);
      shared.closesWaiting = 0;
    }
  }
  shared.inRound = false;
  return shared.joinedDuringRound ? 0 : wait;
}

win32::DWORD ReadAheadThread(void* state) {
  ReadAheadShared& shared = *static_cast<ReadAheadShared*>(state);
  for (;;) {
    g_WinApi.EnterCriticalSection(&shared.lock);
    const bool empty = shared.files.empty();
    const win32::DWORD emptyFor = empty ? Now() - shared.lastLeftTick : 0;
    if (shared.stopping || emptyFor >= kLingerMs) {
      // Marked under the lock: a file joining from now on starts a new one.
      shared.running = false;
      g_WinApi.LeaveCriticalSection(&shared.lock);
      return 0;
    }
    const win32::DWORD wait =
        empty ? std::min(kFileWinReadAheadIdleMs, kLingerMs - emptyFor) : ServeIdleFiles(shared);
    g_WinApi.LeaveCriticalSection(&shared.lock);
    g_WinApi.WaitForSingleObject(shared.wake, wait);
  }
}

bool StartThread(ReadAheadShared& shared) {
  // The thread before it has marked its end under the lock the caller holds.
  if (shared.thread != nullptr) g_WinApi.CloseHandle(shared.thread);
  win32::DWORD threadId = 0;
  shared.thread = g_WinApi.CreateThread(nullptr, 0, ReadAheadThread, &shared, 0, &threadId);
  if (shared.thread == nullptr) return false;
  g_WinApi.SetThreadPriority(shared.thread, win32::THREAD_PRIORITY_LOWEST);
  return true;
}

// At the program's end: the thread is stopped, and files opened afterwards
// (by other threads, or by static objects being destroyed) are read without
// read-ahead rather than starting a thread on parts that are going away.
void EndForGood() {
  ReadAheadShared* shared = CurrentShared();
  if (shared == nullptr) return;
  g_WinApi.EnterCriticalSection(&shared->lock);
  shared->ending = true;
  g_WinApi.LeaveCriticalSection(&shared->lock);
  FileWin_ReadAheadStop();
}

}  // namespace

void FileWin_MarkUsed(FileWinThread& reader) {
  std::atomic_ref<std::uint32_t>(reader.lastUseTick).store(Now(), std::memory_order_relaxed);
}

bool FileWin_ReadAheadJoin(FileWinThread* reader) {
  ReadAheadShared& shared = Shared();
  FileWin_MarkUsed(*reader);
  g_WinApi.EnterCriticalSection(&shared.lock);
  bool joined = true;
  // While a stop waits for the old thread (whose handle it holds) or once
  // the program ends, the file joins without a thread: it is read as it is
  // asked for, and a later join starts the thread again.
  if (!shared.running && !shared.stopping && !shared.ending) {
    shared.running = StartThread(shared);
    joined = shared.running;
  }
  if (joined) {
    shared.files.push_back(reader);
    if (shared.inRound) shared.joinedDuringRound = true;
  }
  g_WinApi.LeaveCriticalSection(&shared.lock);
  return joined;
}

void FileWin_ReadAheadLeave(FileWinThread* reader) {
  ReadAheadShared& shared = Shared();
  g_WinApi.EnterCriticalSection(&shared.lock);
  shared.files.erase(std::remove(shared.files.begin(), shared.files.end(), reader), shared.files.end());
  if (shared.files.empty()) shared.lastLeftTick = Now();
  // Out of the list, the file is not taken up again; a top-up already
  // running on it ends before the close may free it.
  while (shared.toppingUp == reader) {
    ++shared.closesWaiting;
    g_WinApi.LeaveCriticalSection(&shared.lock);
    g_WinApi.WaitForSingleObject(shared.toppedUp, win32::INFINITE);
    g_WinApi.EnterCriticalSection(&shared.lock);
  }
  g_WinApi.LeaveCriticalSection(&shared.lock);
}

void FileWin_ReadAheadStop() {
  ReadAheadShared* current = CurrentShared();
  if (current == nullptr) return;
  ReadAheadShared& shared = *current;
  g_WinApi.EnterCriticalSection(&shared.lock);
  const win32::HANDLE thread = shared.running ? shared.thread : nullptr;
  if (thread != nullptr) shared.stopping = true;
  g_WinApi.LeaveCriticalSection(&shared.lock);
  if (thread == nullptr) return;
  g_WinApi.SetEvent(shared.wake);
  g_WinApi.WaitForSingleObject(thread, win32::INFINITE);
  g_WinApi.EnterCriticalSection(&shared.lock);
  shared.stopping = false;
  g_WinApi.LeaveCriticalSection(&shared.lock);
}

}  // namespace RuZiv
