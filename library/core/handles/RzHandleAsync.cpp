// Counting the asynchronous jobs pending on a handle, and waiting for them.

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/handles/RzHandle_Internal.h"
#include "library/core/memory/RzMemory.h"

namespace RuZiv {

namespace {

// A job that deletes or waits for its own handle would wait for itself.
// Its number may be recorded only after the job has started, so this is
// asked again on every pass of a wait.
bool IsCallersOwnJob(const HandleEntryHeader& entry) {
  return entry.asyncJobNumber >= 0 && entry.asyncJobNumber == AsyncJob_GetRunningJobIndex();
}

}  // namespace

HandleEntryHeader* Handle_WaitUntilNoJobs(HandleTypeRecord& record, ObjectHandle handle,
                                          int sleepMilliseconds) {
  for (;;) {
    // Looked up on every pass: a job may resize or delete the entry.
    HandleEntryHeader* entry = Handle_EntryIn(record, handle);
    if (entry == nullptr || entry->asyncCount == 0 || IsCallersOwnJob(*entry)) return entry;
    SysLock_Leave(&record.lock);
    // A worker may be waiting for the main thread before it can end its job.
    AsyncJob_ServiceMainThread();
    SysThread_Sleep(sleepMilliseconds);
    SysLock_Enter(&record.lock, __FILE__, __LINE__);
  }
}

int Handle_BeginAsync(ObjectHandle handle, int jobNumber) {
  HandleTypeRecord* record = Handle_RecordOf(handle);
  if (record == nullptr) return -1;
  HandleTypeLock lock(*record, __FILE__, __LINE__);
  HandleEntryHeader* entry = Handle_EntryIn(*record, handle);
  if (entry == nullptr) return -1;
  ++entry->asyncCount;
  entry->asyncJobNumber = jobNumber;
  return 0;
}

int Handle_EndAsync(ObjectHandle handle) {
  HandleTypeRecord* record = Handle_RecordOf(handle);
  if (record == nullptr) return -1;
  HandleTypeLock lock(*record, __FILE__, __LINE__);
  HandleEntryHeader* entry = Handle_EntryIn(*record, handle);
  // Ending a job that was never counted would leave the handle pending
  // for ever.
  if (entry == nullptr || entry->asyncCount <= 0) return -1;
  if (--entry->asyncCount != 0) return 0;
  if (entry->deleteWhenAsyncDone != 0) {
    Handle_Delete(handle);  // the lock is re-entrant
  } else if (entry->completionCallback != nullptr) {
    entry->completionCallback(handle, entry->completionArgument);
  }
  return 0;
}

namespace {

int EndAsyncAndDelete(ObjectHandle handle) {
  HandleTypeRecord* record = Handle_RecordOf(handle);
  if (record == nullptr) return -1;
  HandleTypeLock lock(*record, __FILE__, __LINE__);
  HandleEntryHeader* entry = Handle_EntryIn(*record, handle);
  if (entry == nullptr) return -1;
  // A job that was never counted has no count to end.
  if (entry->asyncCount <= 0) return Handle_Delete(handle);
  entry->deleteWhenAsyncDone = 1;
  return Handle_EndAsync(handle);  // the lock is re-entrant
}

}  // namespace

int Handle_EndCallCount(ObjectHandle handle, int counted, bool deleteIt) {
  if (counted == 0) return deleteIt ? Handle_Delete(handle) : 0;
  return deleteIt ? EndAsyncAndDelete(handle) : Handle_EndAsync(handle);
}

int Handle_IsAsyncPending(ObjectHandle handle) {
  HandleTypeRecord* record = Handle_RecordOf(handle);
  if (record == nullptr) return -1;
  HandleTypeLock lock(*record, __FILE__, __LINE__);
  const HandleEntryHeader* entry = Handle_EntryIn(*record, handle);
  if (entry == nullptr) return -1;
  return entry->asyncCount != 0 ? 1 : 0;
}

int Handle_WaitAsync(ObjectHandle handle) {
  HandleTypeRecord* record = Handle_RecordOf(handle);
  if (record == nullptr) return -1;
  HandleTypeLock lock(*record, __FILE__, __LINE__);
  if (Handle_EntryIn(*record, handle) == nullptr) return -1;
  // A job that fails deletes its handle: the wait is over all the same.
  Handle_WaitUntilNoJobs(*record, handle, 1);
  return 0;
}

int Handle_QueueAsyncJob(ObjectHandle handle, AsyncJob* job) {
  // Counted before the job is queued: a worker may run it, and end the
  // count, before AsyncJob_Add returns.
  Handle_BeginAsync(handle, -1);
  const int jobNumber = AsyncJob_Add(job);
  if (jobNumber < 0) {
    Memory_Free(job);
    Handle_EndAsync(handle);
    return -1;
  }
  // Record the job number under the handle's lock: count the job once more
  // with its number, then drop the count taken above.
  Handle_BeginAsync(handle, jobNumber);
  Handle_EndAsync(handle);
  return 0;
}

}  // namespace RuZiv
