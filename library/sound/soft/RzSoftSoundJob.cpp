// Soft-sound jobs: the parameters packed into the job, unpacked by its
// body on a loader thread, the result kept in the handle; a failed job
// deletes its handle.

#include "library/sound/soft/RzSoftSoundJob.h"

#include "library/core/numeric/RzBytes.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzASyncParams.h"
#include "library/sound/soft/RzSoftSound_Internal.h"

namespace RuZiv {

namespace {

// Each kind of job has a Put function that writes its fields and a Get function that reads them
// back, and the two must keep the same fields in the same order, because the reads go by offset
// alone. Queue runs the Put function once to measure and once to write, then hands the job to the
// handle it works on. RunCreate or RunLoad later does the work with the values read back and
// passes the outcome to Finish, which records it and ends the handle's call count.
void PutCreate(unsigned char* area, int* offset, const SoftSoundCreateJob& job) {
  AsyncParams_PutInt(area, offset, job.handle);
  AsyncParams_PutInt(area, offset, job.kind);
  AsyncParams_PutInt(area, offset, job.channels);
  AsyncParams_PutInt(area, offset, job.bits);
  AsyncParams_PutInt(area, offset, job.rate);
  AsyncParams_PutInt64(area, offset, job.sampleCount);
  AsyncParams_PutInt(area, offset, job.isFloat);
  AsyncParams_PutInt(area, offset, job.likeHandle);
}

SoftSoundCreateJob GetCreate(const unsigned char* area) {
  int offset = 0;
  SoftSoundCreateJob job{};
  job.handle = AsyncParams_GetInt(area, &offset);
  job.kind = AsyncParams_GetInt(area, &offset);
  job.channels = AsyncParams_GetInt(area, &offset);
  job.bits = AsyncParams_GetInt(area, &offset);
  job.rate = AsyncParams_GetInt(area, &offset);
  job.sampleCount = AsyncParams_GetInt64(area, &offset);
  job.isFloat = AsyncParams_GetInt(area, &offset);
  job.likeHandle = AsyncParams_GetInt(area, &offset);
  return job;
}

void PutLoad(unsigned char* area, int* offset, const SoftSoundLoadJob& job) {
  AsyncParams_PutInt(area, offset, job.handle);
  AsyncParams_PutBytes(area, offset, &job.settings, sizeof(job.settings));
  AsyncParams_PutWideText(area, offset, job.path);
  // Only the address of the image is packed, widened to 64 bits, so the caller's memory is what
  // the job will read.
  AsyncParams_PutInt64(area, offset, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(job.image)));
  AsyncParams_PutInt64(area, offset, job.size);
}

SoftSoundLoadJob GetLoad(const unsigned char* area) {
  int offset = 0;
  SoftSoundLoadJob job{};
  job.handle = AsyncParams_GetInt(area, &offset);
  // The settings are copied out of the block, so RunLoad passes on a pointer to its own local
  // copy.
  Bytes_Copy(&job.settings, AsyncParams_GetBytes(area, &offset), sizeof(job.settings));
  job.path = AsyncParams_GetWideText(area, &offset);
  job.image = reinterpret_cast<const void*>(static_cast<std::intptr_t>(AsyncParams_GetInt64(area, &offset)));
  job.size = AsyncParams_GetInt64(area, &offset);
  return job;
}

void Finish(ObjectHandle handle, int result) {
  HandleEntryHeader* entry = Handle_Lookup(handle);
  // The result is stored before the count is ended, so code that sees the count drop finds it in
  // place. An entry that is already gone is skipped.
  if (entry != nullptr) entry->asyncResult = result;
  Handle_EndCallCount(handle, 1, result < 0);
}

void RunCreate(AsyncJob* asyncJob) {
  const SoftSoundCreateJob job = GetCreate(AsyncJob_GetParams(asyncJob));
  Finish(job.handle, SoftSound_SetupData(job.kind, job.channels, job.bits, job.rate, job.sampleCount,
                                         job.isFloat, job.handle, job.likeHandle));
}

void RunLoad(AsyncJob* asyncJob) {
  const SoftSoundLoadJob job = GetLoad(AsyncJob_GetParams(asyncJob));
  Finish(job.handle, SoftSound_LoadBody(job.handle, &job.settings, job.path, job.image, job.size));
}

template <typename Job>
int Queue(const Job& job, void (*put)(unsigned char*, int*, const Job&), AsyncJobCallback body) {
  int size = 0;
  // With a null area this pass only adds up the size for the allocation; the second pass must use
  // the same job so that the lengths agree.
  put(nullptr, &size, job);
  AsyncJob* asyncJob = AsyncJob_AllocWithParams(size);
  if (asyncJob == nullptr) return -1;
  asyncJob->callback = body;
  int offset = 0;
  put(AsyncJob_GetParams(asyncJob), &offset, job);
  return Handle_QueueAsyncJob(job.handle, asyncJob);
}

}  // namespace

int SoftSoundJob_QueueCreate(const SoftSoundCreateJob& job) { return Queue(job, PutCreate, RunCreate); }
int SoftSoundJob_QueueLoad(const SoftSoundLoadJob& job) { return Queue(job, PutLoad, RunLoad); }

}  // namespace RuZiv
