// Loading one graph: the load itself (source, creation, the kept source)
// and the request that makes the handle and runs the load now or as a
// loader job.

#include "library/graphics/graph/RzGraphLoad.h"

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzPath.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/graphics/graph/RzGraphLoadJob.h"

namespace RuZiv {

namespace {

constexpr int kFullNameUnits = 2048;

// A source no image decoder takes, opened as a movie: its graph starts
// transparent black.
int LoadAsMovie(const GraphLoadRequest& r, int noWait) {
  if (Graphics_Graph_LoadJob(&r, r.handle, r.fileName, r.fileImage, r.fileImageSize, r.ignoredOption, r.movieOption,
                             noWait) != 0) {
    return -1;
  }
  Graphics_Graph_Clear(r.handle, 0, 0, 0, 0, noWait);
  return 0;
}

bool FileExists(const char16_t* fileName) {
  void* stream = FileAccess_Open(fileName, 0, 1, 0);
  if (stream == nullptr) {
    char16_t full[kFullNameUnits];
    Path_MakeFull(fileName, full, static_cast<int>(sizeof(full)), nullptr);
    Log_Printf(u"画像ファイル %s がありません", full);
    return false;
  }
  FileAccess_Close(stream);
  return true;
}

}  // namespace

GraphSourceToKeep Graphics_GraphLoadRequest_SourceToKeep(const GraphLoadRequest* request, const BaseImage* image,
                                                         const BaseImage* alphaImage) {
  const GraphLoadRequest& r = *request;
  GraphSourceToKeep keep{};
  keep.fileName = r.fileName;
  keep.fileImage = r.fileImage;
  keep.fileImageSize = r.fileImageSize;
  keep.alphaFileImage = r.alphaFileImage;
  keep.alphaFileImageSize = r.alphaFileImageSize;
  // Bitmaps and base images are kept as the (unmirrored) base images.
  if (r.fileName == nullptr && r.fileImage == nullptr) {
    keep.image = image;
    keep.alphaImage = alphaImage;
  }
  keep.flipHorizontal = r.flipHorizontal;
  keep.loadOption = r.imageLoad.premultiply;
  keep.noKeying = r.noKeying;
  return keep;
}

int Graphics_Graph_LoadCore(GraphLoadRequest* request, int noWait) {
  GraphLoadRequest& r = *request;
  GraphImageSource source;
  if (Graphics_ImageSource_Load(&source, request) == 0) {
    const int result = Graphics_Graph_CreateFromBaseImages(request, r.reload, r.handle, source.image,
                                                           source.alphaImage, r.ignoredOption, noWait);
    if (result == 0) {
      // Base images are kept as the caller handed them, so the kept copy
      // is mirrored again like any other source when it is reloaded.
      Graphics_ImageSource_Release(&source, request);
      const GraphSourceToKeep keep = Graphics_GraphLoadRequest_SourceToKeep(request, r.baseImage, r.alphaBaseImage);
      Graphics_Graph_KeepSource(&r.noKeepSource, r.handle, &keep, -1, noWait);
      return 0;
    }
    Graphics_ImageSource_Release(&source, request);
    return result;
  }
  if (r.reload != 0) return -1;
  if (r.fileName == nullptr && r.fileImage == nullptr) return -1;
  if (r.fileName != nullptr && !FileExists(r.fileName)) return -1;
  return LoadAsMovie(r, noWait);
}

ObjectHandle Graphics_Graph_LoadRequest(GraphLoadRequest* request, int async, int noWait) {
  GraphLoadRequest& r = *request;
  if (noWait == 0) Graphics_WaitWhileInactive();
  if (r.reload != 0) {
    if (Handle_IsAsyncPending(r.handle) != 0) return -1;
    if (noWait != 0) Handle_BeginAsync(r.handle, -1);
  } else {
    r.handle = Handle_Create(kHandleType_Graph, noWait != 0 ? 1 : 0, -1);
    if (r.handle < 0) return -1;
  }
  const ObjectHandle success = r.reload != 0 ? 0 : r.handle;
  if (async != 0 && noWait == 0) {
    if (Graphics_Graph_QueueLoad(request) == 0) return success;
  } else if (Graphics_Graph_LoadCore(request, noWait) == 0) {
    Handle_EndCallCount(r.handle, noWait, false);
    return success;
  }
  // A reload's handle stays, as it was.
  Handle_EndCallCount(r.handle, noWait, r.reload == 0);
  if (r.reload == 0) r.handle = -1;
  return -1;
}

}  // namespace RuZiv
