// The asynchronous single load: the request, the absolute file name and
// the base-image records packed into the job in two passes (measure, fill).

#include "library/graphics/graph/RzGraphLoadJob.h"

#include <cstring>

#include "library/core/handles/RzHandle.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/threads/RzASyncParams.h"
#include "library/file/streams/RzPath.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphLoad.h"

namespace RuZiv {

namespace {

constexpr int kFullNameUnits = 2048;

struct LoadJobData {
  GraphLoadRequest request;
  char16_t fileName[kFullNameUnits];
  BaseImage image;
  BaseImage alphaImage;
  ObjectHandle* parts;
};

void PutImage(unsigned char* area, int* offset, const BaseImage* image) {
  AsyncParams_PutInt(area, offset, image != nullptr ? 1 : 0);
  if (image != nullptr) AsyncParams_PutBytes(area, offset, image, static_cast<int>(sizeof(BaseImage)));
}

BaseImage* GetImage(const unsigned char* area, int* offset, BaseImage* into) {
  if (AsyncParams_GetInt(area, offset) == 0) return nullptr;
  int size = 0;
  const unsigned char* bytes = AsyncParams_GetBytes(area, offset, &size);
  if (size != static_cast<int>(sizeof(BaseImage))) return nullptr;
  std::memcpy(into, bytes, sizeof(BaseImage));
  return into;
}

void Put(unsigned char* area, int* offset, const GraphLoadRequest& r, const char16_t* fullName) {
  AsyncParams_PutBytes(area, offset, &r, static_cast<int>(sizeof(r)));
  AsyncParams_PutWideText(area, offset, fullName);
  PutImage(area, offset, r.baseImage);
  PutImage(area, offset, r.alphaBaseImage);
  const int parts = r.divHandles != nullptr ? r.divCount : 0;
  AsyncParams_PutInt(area, offset, parts);
  for (int i = 0; i < parts; ++i) AsyncParams_PutInt(area, offset, r.divHandles[i]);
}

bool Get(const unsigned char* area, LoadJobData* data) {
  int offset = 0;
  int size = 0;
  const unsigned char* request = AsyncParams_GetBytes(area, &offset, &size);
  if (size != static_cast<int>(sizeof(GraphLoadRequest))) return false;
  std::memcpy(&data->request, request, sizeof(GraphLoadRequest));
  GraphLoadRequest& r = data->request;
  r.fileName = nullptr;
  if (const char16_t* name = AsyncParams_GetWideText(area, &offset); name != nullptr) {
    std::size_t units = 0;
    while (name[units] != 0 && units + 1 < kFullNameUnits) ++units;
    std::memcpy(data->fileName, name, units * sizeof(char16_t));
    data->fileName[units] = 0;
    r.fileName = data->fileName;
  }
  r.baseImage = GetImage(area, &offset, &data->image);
  r.alphaBaseImage = GetImage(area, &offset, &data->alphaImage);
  r.divHandles = nullptr;
  const int parts = AsyncParams_GetInt(area, &offset);
  if (parts != r.divCount && parts != 0) return false;
  if (parts > 0) {
    data->parts = static_cast<ObjectHandle*>(Memory_Alloc(sizeof(ObjectHandle) * static_cast<std::size_t>(parts),
                                                          __FILE__, __LINE__));
    if (data->parts == nullptr) return false;
    for (int i = 0; i < parts; ++i) data->parts[i] = AsyncParams_GetInt(area, &offset);
    r.divHandles = data->parts;
  }
  return true;
}

// The handles a job was recorded on: the one graph, or every part and the
// whole-image graph.
template <typename Each>
void ForEachHandle(const GraphLoadRequest& r, Each each) {
  if (r.divHandles == nullptr) {
    each(r.handle);
    return;
  }
  for (int i = 0; i < r.divCount; ++i) each(r.divHandles[i]);
  if (r.firstHandle != -1) each(r.firstHandle);
}

int Queue(const GraphLoadRequest& r, void (*body)(AsyncJob*)) {
  char16_t fullName[kFullNameUnits];
  if (r.fileName != nullptr) Path_MakeFull(r.fileName, fullName, static_cast<int>(sizeof(fullName)), nullptr);
  const char16_t* name = r.fileName != nullptr ? fullName : nullptr;
  int size = 0;
  Put(nullptr, &size, r, name);
  AsyncJob* job = AsyncJob_AllocWithParams(size);
  if (job == nullptr) return -1;
  job->callback = body;
  int offset = 0;
  Put(AsyncJob_GetParams(job), &offset, r, name);
  // Counted before the job is queued: a worker may run it, and end the
  // count, before AsyncJob_Add returns.
  ForEachHandle(r, [](ObjectHandle handle) { Handle_BeginAsync(handle, -1); });
  const int jobNumber = AsyncJob_Add(job);
  if (jobNumber < 0) {
    Memory_Free(job);
    ForEachHandle(r, [](ObjectHandle handle) { Handle_EndAsync(handle); });
    return -1;
  }
  ForEachHandle(r, [jobNumber](ObjectHandle handle) {
    Handle_BeginAsync(handle, jobNumber);
    Handle_EndAsync(handle);
  });
  return 0;
}

void SetResult(ObjectHandle handle, int result) {
  if (HandleEntryHeader* entry = Handle_Lookup(handle); entry != nullptr) entry->asyncResult = result;
}

void SkipImage(const unsigned char* area, int* offset) {
  if (AsyncParams_GetInt(area, offset) != 0) AsyncParams_GetBytes(area, offset);
}

// A job that cannot have the memory for its data still ends the count of
// every handle it was recorded on, as a failed load does: otherwise the
// handle stays pending for ever, and so does every wait for it, the end's
// included. The request and the handles are read in place.
void EndUnreadJob(AsyncJob* job) {
  const unsigned char* area = AsyncJob_GetParams(job);
  int offset = 0;
  int size = 0;
  const unsigned char* bytes = AsyncParams_GetBytes(area, &offset, &size);
  if (size != static_cast<int>(sizeof(GraphLoadRequest))) return;
  GraphLoadRequest r;
  std::memcpy(&r, bytes, sizeof(GraphLoadRequest));
  AsyncParams_GetWideText(area, &offset);
  SkipImage(area, &offset);
  SkipImage(area, &offset);
  const int parts = AsyncParams_GetInt(area, &offset);
  const auto fail = [&r](ObjectHandle handle) {
    SetResult(handle, -1);
    Handle_EndCallCount(handle, 1, r.reload == 0);
  };
  // As Queue counted them: the caller's part array itself is not read.
  if (r.divHandles == nullptr) {
    fail(r.handle);
    return;
  }
  for (int i = 0; i < parts; ++i) fail(AsyncParams_GetInt(area, &offset));
  if (r.firstHandle != -1) fail(r.firstHandle);
}

LoadJobData* ReadJob(AsyncJob* job) {
  auto* data = static_cast<LoadJobData*>(Memory_Alloc(sizeof(LoadJobData), __FILE__, __LINE__));
  if (data == nullptr) return nullptr;
  data->parts = nullptr;
  if (Get(AsyncJob_GetParams(job), data)) return data;
  Memory_Free(data->parts);
  Memory_Free(data);
  return nullptr;
}

void FreeJob(LoadJobData* data) {
  Memory_Free(data->parts);
  Memory_Free(data);
}

}  // namespace

void Graphics_Graph_LoadFileJob(AsyncJob* job) {
  LoadJobData* data = ReadJob(job);
  if (data == nullptr) {
    EndUnreadJob(job);
    return;
  }
  GraphLoadRequest& r = data->request;
  const int result = Graphics_Graph_LoadCore(&r, 1);
  SetResult(r.handle, result);
  Handle_EndCallCount(r.handle, 1, result < 0 && r.reload == 0);
  FreeJob(data);
}

int Graphics_Graph_QueueLoad(const GraphLoadRequest* request) {
  GraphLoadRequest single = *request;
  single.divHandles = nullptr;
  return Queue(single, &Graphics_Graph_LoadFileJob);
}

void Graphics_Graph_LoadDividedJob(AsyncJob* job) {
  LoadJobData* data = ReadJob(job);
  if (data == nullptr) {
    EndUnreadJob(job);
    return;
  }
  GraphLoadRequest& r = data->request;
  if (r.divHandles != nullptr) {
    const int result = Graphics_Graph_LoadFromSource(&r, 1);
    // The whole-image graph goes when it was made for the load, the parts
    // when the load made them and failed.
    ForEachHandle(r, [&r, result](ObjectHandle handle) {
      SetResult(handle, result);
      Handle_EndCallCount(handle, 1, r.reload == 0 && (handle == r.firstHandle || result < 0));
    });
  }
  FreeJob(data);
}

int Graphics_Graph_QueueLoadDivided(const GraphLoadRequest* request) {
  if (request->divHandles == nullptr) return -1;
  return Queue(*request, &Graphics_Graph_LoadDividedJob);
}

}  // namespace RuZiv
