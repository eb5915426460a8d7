// Font handles made from font data images: the creation front end, now or
// as a loader job whose caller keeps the image valid until it has run.

#include <cstring>

#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzASyncParams.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont_Internal.h"
#include "library/font/handles/RzFontDataImage.h"

namespace RuZiv {
namespace {

// Turns a font data image into a font handle, either at once or as a loader job. The request is
// filled once the handle exists, then goes straight to Build or is packed into a job's parameter
// area and unpacked there for the same Build. The packed image field is the pointer, not the bytes
// behind it. If building at once or queueing fails, the new handle is deleted; a failure inside
// the job is only recorded on the entry.
struct DataImageRequest {
  FontCreateSettings settings;
  int handle;
  const void* image;
  int imageSize;
  int edgeSize;
};

// Runs twice for each job: with a null area it only adds up the size, then it writes for real. The
// field order must stay that of GetRequest.
void PutRequest(unsigned char* area, int* offset, const DataImageRequest& r) {
  AsyncParams_PutBytes(area, offset, &r.settings, sizeof(r.settings));
  AsyncParams_PutInt(area, offset, r.handle);
  AsyncParams_PutBytes(area, offset, &r.image, sizeof(r.image));
  AsyncParams_PutInt(area, offset, r.imageSize);
  AsyncParams_PutInt(area, offset, r.edgeSize);
}

DataImageRequest GetRequest(const unsigned char* area) {
  int offset = 0;
  DataImageRequest r{};
  int size = 0;
  const unsigned char* settings = AsyncParams_GetBytes(area, &offset, &size);
  // A block of another length is not copied, so the field keeps its zeros from r{}.
  if (size == static_cast<int>(sizeof(r.settings))) std::memcpy(&r.settings, settings, sizeof(r.settings));
  r.handle = AsyncParams_GetInt(area, &offset);
  const unsigned char* image = AsyncParams_GetBytes(area, &offset, &size);
  if (size == static_cast<int>(sizeof(r.image))) std::memcpy(&r.image, image, sizeof(r.image));
  r.imageSize = AsyncParams_GetInt(area, &offset);
  r.edgeSize = AsyncParams_GetInt(area, &offset);
  return r;
}

int Build(const DataImageRequest& r, int async) {
  return Font_CreateFromDataImage(r.image, r.handle, &r.settings, r.imageSize, r.edgeSize, async);
}

void Font_CreateFromDataImageAsyncJob(AsyncJob* job) {
  const DataImageRequest request = GetRequest(AsyncJob_GetParams(job));
  const int result = Build(request, 1);
  // The entry is looked up afresh when the job runs, and the result is stored only if it is found.
  if (HandleEntryHeader* entry = Handle_Lookup(request.handle); entry != nullptr) entry->asyncResult = result;
  Handle_EndCallCount(request.handle, 1, result < 0);
}

int QueueBuild(const DataImageRequest& request) {
  int size = 0;
  PutRequest(nullptr, &size, request);
  AsyncJob* job = AsyncJob_AllocWithParams(size);
  if (job == nullptr) return -1;
  job->callback = &Font_CreateFromDataImageAsyncJob;
  int offset = 0;
  PutRequest(AsyncJob_GetParams(job), &offset, request);
  return Handle_QueueAsyncJob(request.handle, job);
}

}  // namespace

int Font_CreateHandleFromDataImage(const FontCreateSettings* settings, const void* image, int imageSize,
                                   int edgeSize, int handle, int async) {
  if (g_FontSystemInitialized == 0) return -1;
  if (g_WindowState.active == 0 && g_WindowState.activating == 0) Window_WaitWhileInactive();
  const int created = Handle_Create(kHandleType_Font, 0, handle);
  if (created == -1) return -1;
  // The settings are copied by value, so a queued job does not need the caller's struct.
  const DataImageRequest request{settings != nullptr ? *settings : g_FontCreateSettings, created, image,
                                 imageSize, edgeSize};
  const int result = async != 0 ? QueueBuild(request) : Build(request, 0);
  // For a job, a result of 0 or more only says that it was queued.
  if (result < 0) {
    Handle_Delete(created);
    return -1;
  }
  return created;
}

int Font_CreateHandleFromMemoryData(const void* image, int imageSize, int edgeSize) {
  const FontCreateSettings settings = g_FontCreateSettings;
  return Font_CreateHandleFromDataImage(&settings, image, imageSize, edgeSize, -1, Library_IsAsyncLoading());
}

}  // namespace RuZiv
