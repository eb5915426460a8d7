#pragma once
// Background loading. An object subsystem packs the parameters of a load
// into a job (RzASyncParams.h), the job goes into a table of 32,768 slots,
// and a pool of 32 worker threads runs the jobs oldest first, with no more
// of them running at once than the allowed count (the processor count less
// one). Work that must happen on the main thread is posted by a worker as a
// MainThreadRequest; the main thread serves such requests from its message
// pump for about 2 ms per call. A 33rd thread runs the one pending job that
// the main thread waits for (AsyncJob_Wait).

#include <cstdint>

#include "library/core/threads/RzASyncParams.h"

namespace RuZiv {

inline constexpr int kAsyncJobTableSize = 32768;
inline constexpr int kAsyncWorkerCount = 32;

struct AsyncJob;
// Performs the load; runs on a worker thread.
using AsyncJobCallback = void (*)(AsyncJob* job);

// One background job. Its parameter bytes follow the header
// (AsyncJob_GetParams).
struct AsyncJob {
  std::int32_t tableIndex;
  std::int32_t running;
  // Set to 1 when the job leaves the table (run or cancelled); null: none.
  std::int32_t* doneNotify;
  // Clock_GetMilliseconds when the job was added.
  std::int32_t creationTime;
  AsyncJobCallback callback;
};

unsigned char* AsyncJob_GetParams(AsyncJob* job);

struct MainThreadRequest;
using MainThreadRequestCallback = std::int32_t (*)(MainThreadRequest* request);

// Work a worker posts to the main thread. A caller derives its own record
// from it, with the callback's arguments after this header; the callback
// casts the request back to that record.
struct MainThreadRequest {
  MainThreadRequestCallback callback;
  std::int32_t workerIndex;
  std::int32_t result;
};

// Remembers the main thread and creates the loader's lock; -1 when started.
int AsyncJob_Start(std::uint32_t mainThreadId);
// Calls off the jobs still queued (as AsyncJob_Delete does) and deletes the
// lock. Call it after AsyncJob_StopThreads. 0.
int AsyncJob_Stop();
// Starts the 32 workers and the extra thread; -1 when a thread cannot be
// created. The allowed count is the one set before (limited to 1..32), or,
// when none (or 0) was set, processors - 1, at least 1.
int AsyncJob_StartThreads(int processors);
// Ends the 32 workers (the extra thread stays suspended). 0.
int AsyncJob_StopThreads();
// Before the start the value is kept as given; after it, it is limited to 1..32.
int AsyncJob_SetThreadCount(int count);

// A job with room for `parameterSize` parameter bytes, from Memory_Alloc; null
// (after a log line) when the memory cannot be had. Free it with Memory_Free
// when AsyncJob_Add refuses it.
AsyncJob* AsyncJob_AllocWithParams(int parameterSize);
// Queues the job and wakes a worker. Returns the job's slot (also in
// job->tableIndex, which may be gone by the time the call returns: a worker
// can run and free the job at once), or -1 when the table is full.
int AsyncJob_Add(AsyncJob* job);
// Cancels a job that has not started: 0; -1 when the slot holds no job; -2
// when the job is running (it can only finish).
int AsyncJob_Delete(int index, int onlyWhenIdle);
// On the main thread: 0 once the job has run (a job that has not started
// runs at once on the extra thread); -1 off the main thread, for an empty
// slot, or for a job that has not started while the threads are not running.
int AsyncJob_Wait(int index);
// On a worker: queues the request, sleeps until the main thread has run it
// and returns the callback's result; -1 (with a log line) on any other thread.
int AsyncJob_RequestOnMainThread(MainThreadRequest* request);
// On the main thread: runs queued requests for about 2 ms and tops up the
// running workers; -1 off the main thread or before the start.
int AsyncJob_ServiceMainThread();
int AsyncJob_GetCount();
int AsyncJob_IsMainThread();
// The slot of the job whose callback the calling thread is running, or -1.
int AsyncJob_GetRunningJobIndex();

// The number of workers allowed to run at once, and the requests waiting
// for the main thread.
int AsyncJob_GetAllowedThreadCount();
int AsyncJob_GetQueuedRequestCount();

}  // namespace RuZiv
