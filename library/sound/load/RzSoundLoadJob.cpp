// Loads queued as asynchronous jobs: the parameters packed into the job,
// unpacked by its body on a loader thread, the result kept in the handle.

#include "library/sound/load/RzSoundLoadJob.h"

#include "library/core/numeric/RzBytes.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/sound/load/RzSoundLoad.h"

namespace RuZiv {

namespace {

// Carries the parameters of a load to a loader thread as one flat block and runs the load there.
// SoundLoadJob_Queue calls Put twice, once without an area to learn the size and once to fill the
// allocated job. Get reads the fields back in the order Put wrote them, so a field added to one
// must go at the same place in the other. RunJob then takes the file route or the memory route,
// stores the result in the handle's entry and ends the call count.
void Put(unsigned char* area, int* offset, const SoundLoadJob& job) {
  AsyncParams_PutBytes(area, offset, &job.settings, sizeof(job.settings));
  AsyncParams_PutInt(area, offset, job.create);
  AsyncParams_PutInt(area, offset, job.handle);
  // Only the image's address travels, widened to 64 bits so that the field has one width on 32-bit
  // and 64-bit builds.
  AsyncParams_PutInt64(area, offset, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(job.image)));
  AsyncParams_PutInt(area, offset, job.size);
  AsyncParams_PutInt(area, offset, job.bufferCount);
  AsyncParams_PutInt(area, offset, job.shareHandle);
  AsyncParams_PutWideText(area, offset, job.path);
}

SoundLoadJob Get(const unsigned char* area) {
  int offset = 0;
  SoundLoadJob job{};
  const unsigned char* settings = AsyncParams_GetBytes(area, &offset);
  Bytes_Copy(&job.settings, settings, sizeof(job.settings));
  job.create = AsyncParams_GetInt(area, &offset);
  job.handle = AsyncParams_GetInt(area, &offset);
  job.image = reinterpret_cast<const void*>(static_cast<std::intptr_t>(AsyncParams_GetInt64(area, &offset)));
  job.size = AsyncParams_GetInt(area, &offset);
  job.bufferCount = AsyncParams_GetInt(area, &offset);
  job.shareHandle = AsyncParams_GetInt(area, &offset);
  job.path = AsyncParams_GetWideText(area, &offset);
  return job;
}

void RunJob(AsyncJob* asyncJob) {
  const SoundLoadJob job = Get(AsyncJob_GetParams(asyncJob));
  // A path selects the file load; without one the image is loaded. Both run with asyncCall 1.
  const int result =
      job.path != nullptr
          ? Sound_LoadFileBody(&job.settings, 1, job.handle, job.path, job.bufferCount, job.shareHandle)
          : LoadSoundMemByMemImageBase(&job.settings, job.handle, job.image, job.size, job.bufferCount,
                                       job.shareHandle, 1);
  HandleEntryHeader* entry = Handle_Lookup(job.handle);
  // Stored before the call count ends, because ending it may delete the handle.
  if (entry != nullptr) entry->asyncResult = result;
  // A load that failed leaves no handle behind when it made it.
  Handle_EndCallCount(job.handle, 1, result != 0 && job.create != 0);
}

}  // namespace

int SoundLoadJob_Queue(const SoundLoadJob& job) {
  int size = 0;
  Put(nullptr, &size, job);
  AsyncJob* asyncJob = AsyncJob_AllocWithParams(size);
  if (asyncJob == nullptr) return -1;
  asyncJob->callback = &RunJob;
  // The second pass starts again at 0 and must write the same fields that were measured.
  int offset = 0;
  Put(AsyncJob_GetParams(asyncJob), &offset, job);
  return Handle_QueueAsyncJob(job.handle, asyncJob);
}

}  // namespace RuZiv
