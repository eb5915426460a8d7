// Divided loads: one image cut into a grid of graphs (the font system's
// glyph sheets). A whole-image graph is made first, the parts derive from
// it, and it is deleted at the end; the parts keep it alive through the
// shared original and share one kept source.

#include <cstring>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphLoadJob.h"

namespace RuZiv {

namespace {

void LogWithName(const char16_t* format, const char16_t* fileName) {
  Log_Printf(format, fileName != nullptr ? fileName : u"");
}

// Ends the pending marks of every part and of the whole-image graph, and
// deletes the whole-image graph, with the parts too when `partsGo`. The
// graphs that go are deleted as their marks end: once a mark has ended,
// the main thread may delete the graph and end the handle type.
void EndPending(GraphLoadRequest* request, int noWait, bool partsGo) {
  GraphLoadRequest& r = *request;
  for (int i = 0; i < r.divCount; ++i) {
    if (r.divHandles[i] == -1) continue;
    Handle_EndCallCount(r.divHandles[i], noWait, partsGo);
    if (partsGo) r.divHandles[i] = -1;
  }
  if (r.firstHandle != -1) Handle_EndCallCount(r.firstHandle, noWait, r.reload == 0);
  if (r.reload == 0) r.firstHandle = -1;
}

bool MakeHandles(GraphLoadRequest* request, int noWait) {
  GraphLoadRequest& r = *request;
  std::memset(r.divHandles, 0xFF, sizeof(ObjectHandle) * static_cast<std::size_t>(r.divCount));
  for (int i = 0; i < r.divCount; ++i) {
    r.divHandles[i] = Handle_Create(kHandleType_Graph, noWait != 0 ? 1 : 0, -1);
    if (r.divHandles[i] < 0) return false;
  }
  r.firstHandle = Handle_Create(kHandleType_Graph, noWait != 0 ? 1 : 0, -1);
  return r.firstHandle >= 0;
}

}  // namespace

int Graphics_Graph_LoadFromSource(GraphLoadRequest* request, int noWait) {
  GraphLoadRequest& r = *request;
  GraphImageSource source;
  if (Graphics_ImageSource_Load(&source, request) < 0) {
    LogWithName(u"画像ファイル %s のロードに失敗しました", r.fileName);
    return -1;
  }
  int result = CreateDivGraphFromGraphImage(request, source.image, source.alphaImage, 0, noWait);
  Graphics_ImageSource_Release(&source, request);
  if (result < 0) {
    LogWithName(u"画像ファイル %s の分割読み込みに失敗しました", r.fileName);
    return -1;
  }
  const GraphSourceToKeep keep = Graphics_GraphLoadRequest_SourceToKeep(request, r.baseImage, r.alphaBaseImage);
  if (Graphics_Graph_KeepSource(&r.noKeepSource, r.divHandles[0], &keep, -1, noWait) == 0) {
    for (int i = 1; i < r.divCount; ++i) {
      Graphics_Graph_KeepSource(&r.noKeepSource, r.divHandles[i], &keep, r.divHandles[0], noWait);
    }
  }
  return 0;
}

int Graphics_Graph_LoadDividedCore(GraphLoadRequest* request, int async, int noWait) {
  GraphLoadRequest& r = *request;
  if (noWait == 0) Graphics_WaitWhileInactive();
  if (r.divCount <= 0 || r.divHandles == nullptr) return -1;
  r.firstHandle = -1;
  bool ready = true;
  if (r.reload != 0) {
    for (int i = 0; i < r.divCount; ++i) {
      if (Handle_IsAsyncPending(r.divHandles[i]) != 0) return -1;
    }
    if (noWait != 0) {
      for (int i = 0; i < r.divCount; ++i) Handle_BeginAsync(r.divHandles[i], -1);
    }
  } else {
    ready = MakeHandles(request, noWait);
  }
  if (ready && async != 0 && noWait == 0) {
    if (Graphics_Graph_QueueLoadDivided(request) == 0) return 0;
  } else if (ready && Graphics_Graph_LoadFromSource(request, noWait) == 0) {
    EndPending(request, noWait, false);
    return 0;
  }
  EndPending(request, noWait, r.reload == 0);
  return -1;
}

int Graphics_Graph_LoadDividedFromParams(const GraphLoadRequest* settings, int reload, const void* fileImage,
                                         int fileImageSize, int count, int countX, int countY, int floatPositions,
                                         int partWidth, float partWidthF, int partHeight, float partHeightF,
                                         ObjectHandle* handles, int ignoredOption, int flipHorizontal,
                                         const void* alphaFileImage, int alphaFileImageSize, int async, int noWait) {
  GraphLoadRequest r =
      Graphics_GraphLoadRequest_FromSettings(settings, reload, -1, ignoredOption, flipHorizontal, 0);
  r.fileImage = fileImage;
  r.fileImageSize = fileImageSize;
  r.alphaFileImage = alphaFileImage;
  r.alphaFileImageSize = alphaFileImageSize;
  r.divCount = count;
  r.divCountX = countX;
  r.divCountY = countY;
  r.divFloatPositions = floatPositions;
  r.divWidth = partWidth;
  r.divWidthF = partWidthF;
  r.divHeight = partHeight;
  r.divHeightF = partHeightF;
  r.divHandles = handles;
  return Graphics_Graph_LoadDividedCore(&r, async, noWait);
}

}  // namespace RuZiv
