// Empty graphs made by a loader job: the parameter block and the integers
// travel by value in the job, so the caller's block may be reused at once.

#include <cstring>
#include <initializer_list>

#include "library/core/threads/RzASyncLoad.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphStoreJob.h"

namespace RuZiv {

namespace {

struct StoreJob {
  GraphCreateParams params;
  std::int32_t handle, width, height, ignoredFlag, palette, paletteBits, alpha;
};

void Put(unsigned char* area, int* offset, const StoreJob& job) {
  AsyncParams_PutBytes(area, offset, &job.params, sizeof(job.params));
  for (std::int32_t value : {job.handle, job.width, job.height, job.ignoredFlag, job.palette, job.paletteBits, job.alpha}) {
    AsyncParams_PutInt(area, offset, value);
  }
}

// False when the parameter block is not whole; the integers, the handle
// among them, are read all the same, so that the job can end its count.
bool Get(const unsigned char* area, StoreJob* job) {
  int offset = 0;
  int size = 0;
  const unsigned char* params = AsyncParams_GetBytes(area, &offset, &size);
  const bool whole = size == static_cast<int>(sizeof(job->params));
  if (whole) std::memcpy(&job->params, params, sizeof(job->params));
  for (std::int32_t* value : {&job->handle, &job->width, &job->height, &job->ignoredFlag, &job->palette,
                              &job->paletteBits, &job->alpha}) {
    *value = AsyncParams_GetInt(area, &offset);
  }
  return whole;
}

}  // namespace

void Graphics_Graph_CreateStoreJob(AsyncJob* job) {
  StoreJob s{};
  const bool whole = Get(AsyncJob_GetParams(job), &s);
  const int result = whole ? Graphics_Graph_CreateStore(&s.params, s.handle, s.width, s.height, s.ignoredFlag,
                                                        s.alpha, s.palette, s.paletteBits, 0, -1, 1)
                           : -1;
  if (HandleEntryHeader* entry = Handle_Lookup(s.handle); entry != nullptr) entry->asyncResult = result;
  Handle_EndCallCount(s.handle, 1, result < 0);
}

int Graphics_Graph_QueueCreateStore(const GraphCreateParams* params, ObjectHandle handle, int width, int height,
                                    int ignoredFlag, int palette, int paletteBits) {
  const StoreJob s{*params, handle, width, height, ignoredFlag, palette, paletteBits, params->alphaChannel};
  int size = 0;
  Put(nullptr, &size, s);
  AsyncJob* job = AsyncJob_AllocWithParams(size);
  if (job == nullptr) return -1;
  job->callback = &Graphics_Graph_CreateStoreJob;
  int offset = 0;
  Put(AsyncJob_GetParams(job), &offset, s);
  return Handle_QueueAsyncJob(handle, job);
}

}  // namespace RuZiv
