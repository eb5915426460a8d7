/*
 * Turns a file open or read into a background job and runs it on the loader's side. The queueing
 * half packs the arguments into the job's parameter block, counts the job on the handle and adds
 * it; the job half unpacks them in the same order and calls the plain open or read. The result is
 * stored before the handle's count ends, so whoever waits for the handle finds asyncResult set.
 */
#include "library/file/files/RzFileJobs.h"

#include <cstdint>

#include "library/core/memory/RzMemory.h"
#include "library/file/files/RzFile.h"
#include "library/file/streams/RzPath.h"

namespace RuZiv {
namespace {

constexpr int kFullPathBytes = 2048;

// The handle counts the job before it is queued: a worker may run it and
// end the count before AsyncJob_Add returns.
int Queue(ObjectHandle handle, AsyncJob* job) {
  if (Handle_BeginAsync(handle, -1) != 0) {
    Memory_Free(job);
    return -1;
  }
  if (AsyncJob_Add(job) < 0) {
    // The job was not taken, so it is still freed here, and the count is given back: otherwise a
    // wait on the handle would have no job to end it.
    Memory_Free(job);
    Handle_EndAsync(handle);
    return -1;
  }
  return 0;
}

void StoreResult(ObjectHandle handle, std::int32_t result) {
  HandleEntryHeader* entry = Handle_Lookup(handle);
  if (entry != nullptr) entry->asyncResult = result;
}

}  // namespace

int File_QueueOpen(ObjectHandle handle, const char16_t* path, int asyncRead) {
  char16_t fullPath[kFullPathBytes / 2] = {};
  Path_MakeFull(path, fullPath, sizeof(fullPath), nullptr);
  int size = 0;
  // The first pass has no buffer and only adds up the size; the second must put the same values in
  // the same order.
  AsyncParams_PutInt(nullptr, &size, handle);
  AsyncParams_PutWideText(nullptr, &size, fullPath);
  AsyncParams_PutInt(nullptr, &size, asyncRead);
  AsyncJob* job = AsyncJob_AllocWithParams(size);
  if (job == nullptr) return -1;
  unsigned char* params = AsyncJob_GetParams(job);
  int offset = 0;
  AsyncParams_PutInt(params, &offset, handle);
  AsyncParams_PutWideText(params, &offset, fullPath);
  AsyncParams_PutInt(params, &offset, asyncRead);
  job->callback = File_OpenJob;
  return Queue(handle, job);
}

int File_QueueRead(ObjectHandle handle, void* buffer, std::int64_t size) {
  int bytes = 0;
  AsyncParams_PutInt(nullptr, &bytes, handle);
  // Only the size counts in this pass, so 0 holds the place of the buffer's address.
  AsyncParams_PutInt64(nullptr, &bytes, 0);
  AsyncParams_PutInt64(nullptr, &bytes, size);
  AsyncJob* job = AsyncJob_AllocWithParams(bytes);
  if (job == nullptr) return -1;
  unsigned char* params = AsyncJob_GetParams(job);
  int offset = 0;
  AsyncParams_PutInt(params, &offset, handle);
  AsyncParams_PutInt64(params, &offset, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(buffer)));
  AsyncParams_PutInt64(params, &offset, size);
  job->callback = File_ReadJob;
  return Queue(handle, job);
}

void File_OpenJob(AsyncJob* job) {
  const unsigned char* params = AsyncJob_GetParams(job);
  int offset = 0;
  const ObjectHandle handle = AsyncParams_GetInt(params, &offset);
  const char16_t* path = AsyncParams_GetWideText(params, &offset);
  const int asyncRead = AsyncParams_GetInt(params, &offset);
  // The last argument 1 skips the wait for the handle: its count includes this very job, which
  // would wait for itself.
  const int result = File_OpenStream(handle, path, asyncRead, 1);
  StoreResult(handle, result);
  // A nonzero result also asks for the handle's deletion, so a failed open leaves no handle
  // behind.
  Handle_EndCallCount(handle, 1, result != 0);
}

void File_ReadJob(AsyncJob* job) {
  const unsigned char* params = AsyncJob_GetParams(job);
  int offset = 0;
  const ObjectHandle handle = AsyncParams_GetInt(params, &offset);
  auto* buffer = reinterpret_cast<void*>(static_cast<std::intptr_t>(AsyncParams_GetInt64(params, &offset)));
  const std::int64_t size = AsyncParams_GetInt64(params, &offset);
  const std::int64_t read = File_ReadCore(handle, buffer, size, 1);
  StoreResult(handle, static_cast<std::int32_t>(read));
  Handle_EndAsync(handle);
}

}  // namespace RuZiv
