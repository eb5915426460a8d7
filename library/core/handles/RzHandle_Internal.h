#pragma once
// Inside the handle manager: what creation and deletion (RzHandle.cpp)
// share with the asynchronous-job counting (RzHandle_Async.cpp).

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

// The registered record of the handle's type, or null (also for a negative
// handle).
HandleTypeRecord* Handle_RecordOf(ObjectHandle handle);
// The handle's entry in its record, or null when the handle is not valid.
HandleEntryHeader* Handle_EntryIn(const HandleTypeRecord& record, ObjectHandle handle);
// With the record's lock held: waits until the handle has no pending job,
// releasing the lock meanwhile and serving the main thread's requests, with
// a sleep of `sleepMilliseconds` per pass. A job of the handle that runs on
// the calling thread is not waited for. Returns with the lock held: the
// entry, or null when the handle was deleted meanwhile.
HandleEntryHeader* Handle_WaitUntilNoJobs(HandleTypeRecord& record, ObjectHandle handle,
                                          int sleepMilliseconds);

// Holds a type's lock for a scope, naming this module and the line.
class HandleTypeLock {
 public:
  HandleTypeLock(HandleTypeRecord& record, const char* file, int line) : record_(record) {
    SysLock_Enter(&record_.lock, file, line);
  }
  HandleTypeLock(const HandleTypeLock&) = delete;
  HandleTypeLock& operator=(const HandleTypeLock&) = delete;
  ~HandleTypeLock() { SysLock_Leave(&record_.lock); }

 private:
  HandleTypeRecord& record_;
};

}  // namespace RuZiv
