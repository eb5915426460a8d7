// The main-thread side of the loader: start and stop, the job table, waiting
// for a job, and serving the workers' main-thread requests.

#include "library/core/threads/RzASyncLoad.h"

#include <algorithm>
#include <cstdint>

#include "library/core/threads/RzASyncLoad_State.h"
#include "library/core/system/RzClock.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"

namespace RuZiv {

AsyncLoader g_AsyncLoader;

namespace {

// The longest the main thread starts requests for, per service call.
constexpr std::int32_t kServiceSliceMilliseconds = 2;

class Locked {
 public:
  explicit Locked(int line) { SysLock_Enter(&g_AsyncLoader.lock, __FILE__, line); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  ~Locked() { SysLock_Leave(&g_AsyncLoader.lock); }
};

bool IsValidSlot(int index) { return index >= 0 && index < kAsyncJobTableSize; }

// With the lock held: the first free slot (the table end while it is below
// the table size), or -1 when the table is full.
int FreeSlot() {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.jobCount >= kAsyncJobTableSize) return -1;
  if (loader.tableEnd < kAsyncJobTableSize) return loader.tableEnd;
  for (int slot = 0; slot < kAsyncJobTableSize; ++slot) {
    if (loader.table[slot] == nullptr) return slot;
  }
  return -1;
}

// With the lock held: the requests that fit in this call's time slice, in
// queue order (the first always runs).
void ServeRequests() {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.queueLength == 0 || loader.serving != 0) return;
  loader.serving = 1;
  const std::int32_t start = Clock_GetMilliseconds();
  int served = 0;
  while (served < loader.queueLength) {
    if (served > 0 && Clock_MillisecondsBetween(start, Clock_GetMilliseconds()) > kServiceSliceMilliseconds) break;
    MainThreadRequest* request = loader.queue[served];
    request->result = request->callback(request);
    loader.workers[request->workerIndex].waitingForMain = 0;
    AsyncJob_WakeWorkers(0);
    ++served;
  }
  std::copy(loader.queue + served, loader.queue + loader.queueLength, loader.queue);
  loader.queueLength -= served;
  loader.serving = 0;
}

// With the lock held: more workers when fewer run than the target (the
// allowed count less one, at least one, at most the job count).
void TopUpWorkers() {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.jobCount == 0) return;
  int target = loader.allowedRunning == 1 ? 1 : loader.allowedRunning - 1;
  target = std::min(target, loader.jobCount);
  for (int missing = target - loader.runningWorkers; missing > 0; --missing) AsyncJob_WakeWorkers(0);
}

// Waits are the main thread's only, so two waits on one job can only nest:
// the inner one (from work the outer one pumps) watches the outer one's
// flag, which outlives it, rather than putting its own in its place, which
// the outer one would never see set.
int WaitForRunningJob(AsyncJob* job) {
  std::int32_t done = 0;
  if (job->doneNotify == nullptr) job->doneNotify = &done;
  const std::int32_t* const ended = job->doneNotify;
  SysLock_Leave(&g_AsyncLoader.lock);
  for (;;) {
    {
      Locked locked(__LINE__);
      if (*ended != 0) return 0;
    }
    AsyncJob_ServiceMainThread();
    SysThread_Sleep(0);
  }
}

// With the lock held: whether the extra thread is there to take a job. It
// is not before the threads start, once a stop is under way, nor after it.
bool ExtraThreadCanRun() {
  AsyncLoader& loader = g_AsyncLoader;
  const AsyncWorker& extra = loader.workers[kExtraWorker];
  return loader.stop == 0 && SysThread_IsOpen(&extra.thread) != 0 && extra.exited == 0;
}

// Runs a job that has not started on the extra thread and waits for it,
// pumping messages meanwhile.
int RunOnExtraThread(int index) {
  AsyncLoader& loader = g_AsyncLoader;
  AsyncWorker& extra = loader.workers[kExtraWorker];
  loader.table[index]->running = 1;
  loader.extraJobIndex = index;
  loader.extraBusy = 1;
  extra.suspended = 0;
  ++loader.runningWorkers;
  SysLock_Leave(&loader.lock);

  // The extra thread marks itself suspended before it suspends: resume it
  // until the resume finds it suspended.
  while (SysThread_Resume(&extra.thread) == 0) SysThread_Sleep(0);
  for (;;) {
    {
      Locked locked(__LINE__);
      if (loader.extraBusy == 0 && extra.suspended != 0) return 0;
    }
    if (SystemWin_ProcessMessages() != 0) return 0;
    AsyncJob_ServiceMainThread();
    SysThread_Sleep(1);
  }
}

}  // namespace

unsigned char* AsyncJob_GetParams(AsyncJob* job) { return reinterpret_cast<unsigned char*>(job + 1); }

void AsyncJob_RemoveAt(int index) {
  AsyncLoader& loader = g_AsyncLoader;
  AsyncJob* job = loader.table[index];
  if (job->doneNotify != nullptr) *job->doneNotify = 1;
  --loader.jobCount;
  loader.table[index] = nullptr;
  if (index == loader.tableEnd - 1) {
    while (loader.tableEnd > 0 && loader.table[loader.tableEnd - 1] == nullptr) --loader.tableEnd;
  }
  Memory_Free(job);
}

int AsyncJob_Start(std::uint32_t mainThreadId) {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started != 0) return -1;
  Log_Add(u"非同期読み込み処理の初期化...");
  loader.mainThreadId = mainThreadId;
  SysLock_Init(&loader.lock);
  loader.started = 1;
  Log_Add(u"成功\n");
  return 0;
}

int AsyncJob_Stop() {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0) return 0;
  {
    // Jobs that never ran are called off: their memory comes from the
    // heaps, which the library's end takes down next, and a later start
    // must not find them. (The workers have ended, so none runs.)
    Locked locked(__LINE__);
    for (int slot = loader.tableEnd - 1; slot >= 0; --slot) {
      if (loader.table[slot] != nullptr && loader.table[slot]->running == 0) AsyncJob_RemoveAt(slot);
    }
  }
  SysLock_Delete(&loader.lock);
  loader.started = 0;
  loader.mainThreadId = 0;
  return 0;
}

int AsyncJob_StartThreads(int processors) {
  AsyncLoader& loader = g_AsyncLoader;
  Locked locked(__LINE__);
  loader.workerCount = kAsyncWorkerCount;
  loader.allowedRunning = loader.threadCountValue != 0
                              ? std::clamp(loader.threadCountValue, 1, kAsyncWorkerCount)
                              : std::max(processors - 1, 1);
  for (AsyncWorker& worker : loader.workers) worker = {};
  loader.runningWorkers = 0;
  loader.stop = 0;
  loader.queueLength = 0;
  loader.suspendedForRequest = 0;
  loader.extraBusy = 0;
  loader.extraJobIndex = -1;
  for (int i = 0; i <= kExtraWorker; ++i) {
    AsyncWorker& worker = loader.workers[i];
    if (SysThread_Start(&worker.thread, AsyncJob_ThreadProc,
                        reinterpret_cast<void*>(static_cast<std::intptr_t>(i))) != 0) {
      return -1;
    }
    SysThread_SetPriority(&worker.thread, i == kExtraWorker ? 2 : 1);
    // The thread suspends itself before it runs the worker loop.
    worker.suspended = 1;
    worker.lastSuspendTime = Clock_GetMilliseconds();
  }
  SysThread_Sleep(16);
  return 0;
}

int AsyncJob_StopThreads() {
  AsyncLoader& loader = g_AsyncLoader;
  {
    Locked locked(__LINE__);
    loader.stop = 1;
  }
  // The extra thread too: left suspended, every start and stop would leave
  // one more thread behind.
  for (int i = 0; i <= kExtraWorker; ++i) {
    AsyncWorker& worker = loader.workers[i];
    if (SysThread_IsOpen(&worker.thread) == 0) continue;
    for (;;) {
      {
        Locked locked(__LINE__);
        if (worker.exited != 0) break;
        if (i == kExtraWorker) {
          // Only a wait wakes it otherwise. A resume that comes before it
          // has suspended itself finds nothing to resume and is made again
          // next time round. While it holds a job it is suspended for a
          // request to this thread: serving the request below wakes it, and
          // a resume before that would return from the request unanswered.
          if (worker.suspended != 0 && worker.currentJob == nullptr && SysThread_Resume(&worker.thread) != 0) {
            worker.suspended = 0;
            ++loader.runningWorkers;
          }
        } else if (loader.runningWorkers == 0) {
          AsyncJob_WakeWorkers(0);
        }
      }
      AsyncJob_ServiceMainThread();
      SysThread_Sleep(1);
    }
    // The worker has left its loop; its thread is gone before the handle
    // goes, so that no worker is still ending when the program ends.
    SysThread_WaitEnd(&worker.thread);
    SysThread_Close(&worker.thread);
  }
  Locked locked(__LINE__);
  loader.stop = 0;
  return 0;
}

int AsyncJob_SetThreadCount(int count) {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0) {
    loader.threadCountValue = count;
    return 0;
  }
  Locked locked(__LINE__);
  count = std::clamp(count, 1, kAsyncWorkerCount);
  loader.threadCountValue = count;
  loader.allowedRunning = count;
  return 0;
}

AsyncJob* AsyncJob_AllocWithParams(int parameterSize) {
  const long long size = static_cast<long long>(sizeof(AsyncJob)) + parameterSize + 4;
  void* block =
      parameterSize >= 0 ? Memory_Alloc(static_cast<std::size_t>(size), __FILE__, __LINE__) : nullptr;
  if (block == nullptr) {
    Log_Printf(u"非同期読み込みデータを格納するメモリ領域 %dByte の確保に失敗しました",
               static_cast<int>(size));
    return nullptr;
  }
  auto* job = static_cast<AsyncJob*>(block);
  *job = {-1, 0, nullptr, 0, nullptr};
  return job;
}

int AsyncJob_Add(AsyncJob* job) {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0 || job == nullptr) return -1;
  {
    Locked locked(__LINE__);
    const int slot = FreeSlot();
    if (slot >= 0) {
      job->tableIndex = slot;
      job->running = 0;
      job->doneNotify = nullptr;
      job->creationTime = Clock_GetMilliseconds();
      if (slot == loader.tableEnd) ++loader.tableEnd;
      loader.table[slot] = job;
      ++loader.jobCount;
      AsyncJob_WakeWorkers(0);
      return slot;
    }
  }
  Log_Printf(u"非同期読み込みデータの数が許容量を越えました終了します");
  return -1;
}

int AsyncJob_Delete(int index, int onlyWhenIdle) {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0 || !IsValidSlot(index)) return -1;
  Locked locked(__LINE__);
  AsyncJob* job = loader.table[index];
  if (job == nullptr) return -1;
  // A running job is never freed from under its worker, whatever the flag:
  // the worker removes it when the callback returns.
  (void)onlyWhenIdle;
  if (job->running != 0) return -2;
  AsyncJob_RemoveAt(index);
  return 0;
}

int AsyncJob_Wait(int index) {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0 || AsyncJob_IsMainThread() == 0 || !IsValidSlot(index)) return -1;
  SysLock_Enter(&loader.lock, __FILE__, __LINE__);
  AsyncJob* job = loader.table[index];
  if (job == nullptr) {
    SysLock_Leave(&loader.lock);
    return -1;
  }
  if (job->running == 0 && !ExtraThreadCanRun()) {
    // No thread would ever run it: waiting would never end. The job stays
    // queued, and the loader's stop calls it off with the others.
    SysLock_Leave(&loader.lock);
    return -1;
  }
  // Both leave the lock.
  return job->running != 0 ? WaitForRunningJob(job) : RunOnExtraThread(index);
}

int AsyncJob_RequestOnMainThread(MainThreadRequest* request) {
  AsyncLoader& loader = g_AsyncLoader;
  int index = -1;
  if (loader.started != 0) {
    const std::uint32_t self = SysThread_GetCurrentId();
    SysLock_Enter(&loader.lock, __FILE__, __LINE__);
    for (int i = 0; i <= kExtraWorker && index < 0; ++i) {
      if (SysThread_IsOpen(&loader.workers[i].thread) != 0 && loader.workers[i].thread.id == self) index = i;
    }
    if (index < 0) SysLock_Leave(&loader.lock);
  }
  if (index < 0) {
    Log_Printf(u"非同期読み込みスレッド以外からメインスレッドへの処理依頼が行われました");
    return -1;
  }

  AsyncWorker& worker = loader.workers[index];
  request->result = 0;
  request->workerIndex = index;
  loader.queue[loader.queueLength++] = request;
  worker.waitingForMain = 1;
  AsyncJob_WakeWorkers(1);  // another worker may run meanwhile
  worker.suspended = 1;
  worker.lastSuspendTime = Clock_GetMilliseconds();
  --loader.runningWorkers;
  worker.mainRequestMarker = 1;
  ++loader.suspendedForRequest;
  SysLock_Leave(&loader.lock);

  SysThread_SuspendSelf();
  return request->result;
}

int AsyncJob_ServiceMainThread() {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0 || AsyncJob_IsMainThread() == 0) return -1;
  Locked locked(__LINE__);
  ServeRequests();
  TopUpWorkers();
  return 0;
}

int AsyncJob_GetCount() {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0) return 0;
  Locked locked(__LINE__);
  return loader.jobCount;
}

int AsyncJob_IsMainThread() {
  AsyncLoader& loader = g_AsyncLoader;
  return loader.started != 0 && SysThread_GetCurrentId() == loader.mainThreadId ? 1 : 0;
}

int AsyncJob_GetAllowedThreadCount() {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0) return loader.allowedRunning;
  Locked locked(__LINE__);
  return loader.allowedRunning;
}

int AsyncJob_GetQueuedRequestCount() {
  AsyncLoader& loader = g_AsyncLoader;
  if (loader.started == 0) return 0;
  Locked locked(__LINE__);
  return loader.queueLength;
}

}  // namespace RuZiv
