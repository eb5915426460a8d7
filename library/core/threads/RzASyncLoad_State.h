#pragma once
// Inside the loader: its state, shared by the main-thread side
// (RzASyncLoad.cpp) and the worker side (RzASyncLoad_Workers.cpp). Every
// field is guarded by `lock`.

#include <cstdint>

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"

namespace RuZiv {

struct AsyncWorker {
  SysThread thread;
  std::int32_t exited;
  std::int32_t runningJob;
  // A request of this worker is queued and not yet served.
  std::int32_t waitingForMain;
  // The worker suspended itself for a request and has not been resumed since.
  std::int32_t mainRequestMarker;
  std::int32_t suspended;
  std::int32_t lastSuspendTime;
  AsyncJob* currentJob;
};

inline constexpr int kExtraWorker = kAsyncWorkerCount;  // the 33rd thread

struct AsyncLoader {
  SysLock lock;
  int started = 0;
  std::uint32_t mainThreadId = 0;

  AsyncJob* table[kAsyncJobTableSize] = {};
  int jobCount = 0;
  int tableEnd = 0;  // one past the highest used slot

  AsyncWorker workers[kAsyncWorkerCount + 1] = {};
  int workerCount = 0;
  int allowedRunning = 1;
  int runningWorkers = 0;  // workers not suspended
  int stop = 0;
  int threadCountValue = 0;  // AsyncJob_SetThreadCount's; 0: none

  MainThreadRequest* queue[kAsyncWorkerCount + 1] = {};
  int queueLength = 0;
  int suspendedForRequest = 0;
  int serving = 0;  // the main thread is running requests

  int extraJobIndex = -1;
  int extraBusy = 0;
};

extern AsyncLoader g_AsyncLoader;

// With the lock held: resumes a worker when one may run (see the worker side).
void AsyncJob_WakeWorkers(int extra);
// The thread function of every worker; the argument is the worker index.
void AsyncJob_ThreadProc(SysThread* thread, void* argument);
// With the lock held: takes the job out of its slot, sets its done-notify
// flag and frees it.
void AsyncJob_RemoveAt(int index);

}  // namespace RuZiv
