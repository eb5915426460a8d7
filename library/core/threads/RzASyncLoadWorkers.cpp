// The worker side of the loader: the worker loop and the waking of workers.

#include <cstdint>

#include "library/core/threads/RzASyncLoad_State.h"
#include "library/core/system/RzClock.h"

namespace RuZiv {
namespace {

// The slot of the job the calling thread runs; -1 on any other thread.
thread_local int t_runningJobIndex = -1;

// With the lock held: the pending job with the smallest creation time;
// among equal times the one in the highest slot.
AsyncJob* OldestPendingJob() {
  AsyncLoader& loader = g_AsyncLoader;
  AsyncJob* oldest = nullptr;
  for (int slot = 0; slot < loader.tableEnd; ++slot) {
    AsyncJob* job = loader.table[slot];
    if (job != nullptr && job->running == 0 &&
        (oldest == nullptr || job->creationTime <= oldest->creationTime)) {
      oldest = job;
    }
  }
  return oldest;
}

// With the lock held: the worker to resume for more work among workers
// 0-31 that are suspended, not ended and not waiting for the main thread:
// the one holding the oldest job, else the one suspended longest.
AsyncWorker* WorkerToWake() {
  AsyncLoader& loader = g_AsyncLoader;
  AsyncWorker* withJob = nullptr;
  AsyncWorker* longest = nullptr;
  for (int i = 0; i < loader.workerCount; ++i) {
    AsyncWorker& worker = loader.workers[i];
    if (worker.exited != 0 || worker.suspended == 0 || worker.waitingForMain != 0) continue;
    if (worker.currentJob != nullptr) {
      if (withJob == nullptr || worker.currentJob->creationTime < withJob->currentJob->creationTime)
        withJob = &worker;
    } else if (longest == nullptr || worker.lastSuspendTime < longest->lastSuspendTime) {
      longest = &worker;
    }
  }
  return withJob != nullptr ? withJob : longest;
}

void MarkRunning(AsyncWorker& worker) {
  AsyncLoader& loader = g_AsyncLoader;
  if (worker.mainRequestMarker != 0) {
    worker.mainRequestMarker = 0;
    --loader.suspendedForRequest;
  }
  worker.suspended = 0;
  ++loader.runningWorkers;
}

// With the lock held: marks the calling worker suspended. The caller then
// leaves the lock and suspends its thread.
void MarkSuspended(AsyncWorker& worker) {
  worker.suspended = 1;
  worker.lastSuspendTime = Clock_GetMilliseconds();
  --g_AsyncLoader.runningWorkers;
}

void WorkerLoop(int index) {
  AsyncLoader& loader = g_AsyncLoader;
  AsyncWorker& self = loader.workers[index];
  const bool isExtra = index == kExtraWorker;
  for (;;) {
    SysLock_Enter(&loader.lock, __FILE__, __LINE__);
    if (loader.stop != 0) {
      // A job a wait handed to the extra thread, which the stop reached
      // before it took the job, was never run: it goes back to waiting, so
      // that the loader's stop calls it off with the others.
      if (isExtra && loader.extraBusy != 0) {
        if (AsyncJob* handed = loader.table[loader.extraJobIndex]) handed->running = 0;
        loader.extraBusy = 0;
        loader.extraJobIndex = -1;
      }
      self.exited = 1;
      --loader.runningWorkers;
      SysLock_Leave(&loader.lock);
      return;
    }
    AsyncJob* job =
        isExtra ? (loader.extraBusy != 0 ? loader.table[loader.extraJobIndex] : nullptr) : OldestPendingJob();
    if (job != nullptr) {
      job->running = 1;
      self.runningJob = 1;
      self.currentJob = job;
      SysLock_Leave(&loader.lock);

      t_runningJobIndex = job->tableIndex;
      job->callback(job);
      t_runningJobIndex = -1;

      SysLock_Enter(&loader.lock, __FILE__, __LINE__);
      AsyncJob_RemoveAt(job->tableIndex);
      self.runningJob = 0;
      self.currentJob = nullptr;
      if (isExtra) loader.extraBusy = 0;
      SysLock_Leave(&loader.lock);
      continue;
    }
    // Jobs in the table, all of them running: another worker may serve one
    // whose main-thread request has been answered.
    if (!isExtra && loader.jobCount > 0) AsyncJob_WakeWorkers(1);
    MarkSuspended(self);
    SysLock_Leave(&loader.lock);
    SysThread_SuspendSelf();
  }
}

}  // namespace

int AsyncJob_GetRunningJobIndex() { return t_runningJobIndex; }

void AsyncJob_ThreadProc(SysThread*, void* argument) {
  WorkerLoop(static_cast<int>(reinterpret_cast<std::intptr_t>(argument)));
}

void AsyncJob_WakeWorkers(int extra) {
  AsyncLoader& loader = g_AsyncLoader;

  // First a worker whose request the main thread has served. It marked
  // itself suspended under the lock and suspends itself right after leaving
  // it, so it may not be suspended yet: resume it until the resume finds it
  // suspended, or it would sleep on with nobody to wake it.
  for (int i = 0; i <= kExtraWorker; ++i) {
    AsyncWorker& worker = loader.workers[i];
    if (worker.suspended != 0 && worker.currentJob != nullptr && worker.mainRequestMarker != 0 &&
        worker.waitingForMain == 0) {
      while (SysThread_Resume(&worker.thread) == 0) SysThread_Sleep(0);
      MarkRunning(worker);
      break;
    }
  }

  // Then one more worker, when fewer than allowed run. One that has not
  // suspended itself yet is tried three times; it keeps its suspended mark
  // and is found again by a later call.
  if (loader.runningWorkers >= loader.allowedRunning + extra) return;
  AsyncWorker* worker = WorkerToWake();
  if (worker == nullptr) return;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (SysThread_Resume(&worker->thread) != 0) {
      MarkRunning(*worker);
      return;
    }
  }
}

}  // namespace RuZiv
