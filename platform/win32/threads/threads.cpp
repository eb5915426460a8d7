#include "platform/win32/threads/threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/win32/threads/sync.h"
#include "platform/win32/threads/wait_object.h"

namespace win32 {
namespace {

struct ThreadState {
  DWORD id = 0;
  LPTHREAD_START_ROUTINE routine = nullptr;
  void* parameter = nullptr;

  std::mutex suspendMutex;
  std::condition_variable resumed;
  DWORD suspendCount = 0;  // guarded by suspendMutex

  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
  // The system's number of the thread while it runs (0 before it starts
  // and once it has ended), the process it runs in, and its nice value
  // when it started; guarded by priorityMutex.
  std::mutex priorityMutex;
  pid_t systemId = 0;
  DWORD systemProcess = 0;
  int baseNice = 0;

  // Guarded by WaitLock().
  bool exited = false;
  DWORD exitCode = STILL_ACTIVE;
  WaitList waiters;

  // The POSIX thread behind a thread made by CreateThread. It is created
  // joinable so that a wait on its handle can return only once the thread
  // has really gone, as on Windows, and not while it is still running its
  // exit handlers: a process that ends right after such a wait must find
  // no thread of the layer half-way out. Whoever lets go of the state last
  // without having joined detaches it. A child made by fork has none of its
  // parent's threads: it neither joins nor detaches them.
  bool ownsThread = false;
  pthread_t thread{};
  DWORD creatorProcess = 0;
  std::mutex joinMutex;
  bool joined = false;  // guarded by joinMutex

  ThreadState() = default;
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  ~ThreadState() {
    if (OwnsThreadHere() && !joined) pthread_detach(thread);
  }

  bool OwnsThreadHere() const { return ownsThread && creatorProcess == GetCurrentProcessId(); }

  // Called once the thread's routine has returned; waits for the rest of
  // its exit, but no longer than the wait had left (`milliseconds`, or
  // INFINITE). A thread not gone by then is joined by a later wait or
  // detached at the end.
  void JoinOnce(DWORD milliseconds) {
    std::lock_guard lock(joinMutex);
    if (!OwnsThreadHere() || joined) return;
    int result = 0;
    if (milliseconds == INFINITE) {
      result = pthread_join(thread, nullptr);
    } else if (milliseconds == 0) {
      result = pthread_tryjoin_np(thread, nullptr);
    } else {
      timespec deadline{};
      clock_gettime(CLOCK_REALTIME, &deadline);
      deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
      deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000;
      if (deadline.tv_nsec >= 1'000'000'000) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1'000'000'000;
      }
      result = pthread_timedjoin_np(thread, nullptr, &deadline);
    }
    joined = result == 0;
  }
};

// The handle's object. The thread keeps its own reference to the state, so
// closing the handle while the thread runs is harmless.
class ThreadObject final : public WaitableObject {
 public:
  explicit ThreadObject(std::shared_ptr<ThreadState> state) : state_(std::move(state)) {}
  bool IsSignalled() const override { return state_->exited; }
  WaitList& Waiters() override { return state_->waiters; }
  void AfterSatisfiedWait(DWORD milliseconds) override { state_->JoinOnce(milliseconds); }
  ThreadState& state() { return *state_; }

 private:
  std::shared_ptr<ThreadState> state_;
};

HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

std::atomic<DWORD> g_nextThreadId{0x1000};
thread_local DWORD t_threadId = 0;
thread_local std::shared_ptr<ThreadState> t_self;
thread_local DWORD t_exitCode = 0;

DWORD NewThreadId() { return g_nextThreadId.fetch_add(4, std::memory_order_relaxed); }

void AttachToSystemThread(ThreadState& state);

// The calling thread's state; threads not made by CreateThread (the main
// thread) get one on first use.
ThreadState& Self() {
  if (!t_self) {
    t_self = std::make_shared<ThreadState>();
    t_self->id = GetCurrentThreadId();
    AttachToSystemThread(*t_self);
  }
  return *t_self;
}

ThreadState* Resolve(HANDLE thread) {
  if (thread == kCurrentThread) return &Self();
  ThreadObject* object = FindKernelObjectOf<ThreadObject>(thread);
  return object != nullptr ? &object->state() : nullptr;
}

// Priorities above normal ask the system to favour the thread (a lower
// nice value), which it allows only to a privileged process or within the
// process's nice limit; a refusal leaves the thread as it was, silently,
// as the priority is only a wish. Priorities below normal change nothing:
// an unprivileged thread could never be raised back.
int NiceStepFor(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_ABOVE_NORMAL:
      return -2;
    case THREAD_PRIORITY_HIGHEST:
      return -5;
    case THREAD_PRIORITY_TIME_CRITICAL:
      return -10;
    default:
      return 0;
  }
}

void ApplyPriority(ThreadState& state) {
  std::lock_guard lock(state.priorityMutex);
  if (state.systemId == 0 || state.systemProcess != GetCurrentProcessId()) return;
  const int nice = state.baseNice + NiceStepFor(state.priority.load(std::memory_order_relaxed));
  const int saved = errno;
  setpriority(PRIO_PROCESS, static_cast<id_t>(state.systemId), nice);
  errno = saved;
}

// Called on the thread itself: from now on its priority reaches the system.
void AttachToSystemThread(ThreadState& state) {
  {
    std::lock_guard lock(state.priorityMutex);
    state.systemId = static_cast<pid_t>(syscall(SYS_gettid));
    state.systemProcess = GetCurrentProcessId();
    const int saved = errno;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(state.systemId));
    state.baseNice = errno == 0 ? nice : 0;
    errno = saved;
  }
  ApplyPriority(state);
}

// Once the routine has returned the system may give the number to another
// thread, which must not be touched.
void DetachFromSystemThread(ThreadState& state) {
  std::lock_guard lock(state.priorityMutex);
  state.systemId = 0;
}

void WaitWhileSuspended(ThreadState& state) {
  std::unique_lock lock(state.suspendMutex);
  state.resumed.wait(lock, [&] { return state.suspendCount == 0; });
}

// Signals the thread's handle when the routine returns or ExitThread
// unwinds the thread.
class ExitMarker {
 public:
  explicit ExitMarker(ThreadState& state) : state_(state) {}
  ExitMarker(const ExitMarker&) = delete;
  ExitMarker& operator=(const ExitMarker&) = delete;
  ~ExitMarker() {
    DetachFromSystemThread(state_);
    std::lock_guard lock(WaitLock());
    state_.exited = true;
    state_.exitCode = t_exitCode;
    state_.waiters.WakeAll();
  }

 private:
  ThreadState& state_;
};

void* ThreadEntry(void* argument) {
  {
    std::unique_ptr<std::shared_ptr<ThreadState>> handOver(
        static_cast<std::shared_ptr<ThreadState>*>(argument));
    t_self = std::move(*handOver);
  }
  ThreadState& self = *t_self;
  t_threadId = self.id;
  AttachToSystemThread(self);
  WaitWhileSuspended(self);
  ExitMarker marker(self);
  t_exitCode = self.routine(self.parameter);
  return nullptr;
}

bool IsValidPriority(int priority) {
  return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
         (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

}  // namespace

HANDLE CreateThread(SECURITY_ATTRIBUTES*, std::size_t, LPTHREAD_START_ROUTINE startAddress, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
  if (startAddress == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  state->id = NewThreadId();
  state->routine = startAddress;
  state->parameter = parameter;
  state->suspendCount = (creationFlags & CREATE_SUSPENDED) != 0 ? 1 : 0;

  auto* handOver = new std::shared_ptr<ThreadState>(state);
  int error = pthread_create(&state->thread, nullptr, ThreadEntry, handOver);
  if (error != 0) {
    delete handOver;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  state->creatorProcess = GetCurrentProcessId();
  state->ownsThread = true;
  if (threadId != nullptr) *threadId = state->id;
  return RegisterKernelObject(new ThreadObject(std::move(state)));
}

void ExitThread(DWORD exitCode) {
  t_exitCode = exitCode;
  pthread_exit(nullptr);
}

HANDLE GetCurrentThread() { return kCurrentThread; }

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = NewThreadId();
  return t_threadId;
}

namespace {

// getpid is a system call each time, and callers ask on every file they
// open; the id changes only in a child, which asks again. The handler runs
// in a child made by fork (the only way this program makes a child that
// goes on running its code); a child made otherwise must exec at once.
std::atomic<DWORD> g_processId{0};

void ForgetProcessIdInChild() { g_processId.store(0, std::memory_order_relaxed); }

// Registered when the program starts, not on a first call that another
// thread's fork could interrupt half-way. Until then nothing is kept.
const bool g_forkHandled = pthread_atfork(nullptr, nullptr, ForgetProcessIdInChild) == 0;

}  // namespace

DWORD GetCurrentProcessId() {
  const DWORD known = g_processId.load(std::memory_order_relaxed);
  if (known != 0) return known;
  const auto id = static_cast<DWORD>(getpid());
  if (g_forkHandled) g_processId.store(id, std::memory_order_relaxed);
  return id;
}

DWORD SuspendThread(HANDLE thread) {
  ThreadState* state = Resolve(thread);
  if (state == nullptr) return 0xFFFFFFFFu;
  if (state != &Self()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0xFFFFFFFFu;
  }
  std::unique_lock lock(state->suspendMutex);
  DWORD previous = state->suspendCount++;
  state->resumed.wait(lock, [&] { return state->suspendCount == 0; });
  return previous;
}

DWORD ResumeThread(HANDLE thread) {
  ThreadState* state = Resolve(thread);
  if (state == nullptr) return 0xFFFFFFFFu;
  std::lock_guard lock(state->suspendMutex);
  DWORD previous = state->suspendCount;
  if (previous > 0 && --state->suspendCount == 0) state->resumed.notify_all();
  return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  ThreadState* state = Resolve(thread);
  if (state == nullptr) return FALSE;
  if (!IsValidPriority(priority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  state->priority.store(priority, std::memory_order_relaxed);
  ApplyPriority(*state);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  ThreadState* state = Resolve(thread);
  if (state == nullptr) return THREAD_PRIORITY_ERROR_RETURN;
  return state->priority.load(std::memory_order_relaxed);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  ThreadState* state = Resolve(thread);
  if (state == nullptr) return FALSE;
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(WaitLock());
  *exitCode = state->exitCode;
  return TRUE;
}

}  // namespace win32
