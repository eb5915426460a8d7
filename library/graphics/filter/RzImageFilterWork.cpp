// The CPU path's work images: reading a rectangle of a graph or the screen
// into a 32-bit ARGB base image, and writing the result back.

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/screen/RzGraphicsCapture.h"

namespace RuZiv {

namespace {

inline constexpr int kBlendCopyAll = 14;

// Copies the rectangle `area` of the handle's piece `part` (0 for the
// screen and graphs in memory) into the image at (x, y), through a read
// lock of the target. False when the lock fails.
bool CopyLocked(ObjectHandle handle, const win32::RECT& area, int part, int x, int y, BaseImage* image) {
  BaseImage locked{};
  if (Graphics_DrawTarget_LockRead(&area, &locked, handle, 0, 0, 1, part) < 0) return false;
  const bool copied = BaseImage_CopyRect(0, 0, area.right - area.left, area.bottom - area.top, x, y, &locked,
                                         image) >= 0;
  Graphics_DrawTarget_Unlock();
  return copied;
}

// A graph on the device is held in pieces, one texture each: every piece
// that meets the rectangle is read on its own into its place.
bool CopyPieces(ObjectHandle handle, GraphHandleData* graph, const int* rect, BaseImage* image) {
  for (int part = 0; part < graph->image.hardware.drawTileCount; ++part) {
    const GraphDrawTile& piece = Graph_DrawTiles(graph)[part];
    const win32::RECT area{std::max(rect[0], piece.drawX), std::max(rect[1], piece.drawY),
                           std::min(rect[2], piece.drawX + piece.width), std::min(rect[3], piece.drawY + piece.height)};
    if (area.left >= area.right || area.top >= area.bottom) continue;
    if (!CopyLocked(handle, area, part, area.left - rect[0], area.top - rect[1], image)) return false;
  }
  return true;
}

void ReleaseIfAllocated(BaseImage* image) {
  if (image->pixels != nullptr) BaseImage_Release(image);
}

// The screen takes the image as it is, colour and alpha unchanged: on the
// device drawn in blend mode 14, which writes both; the software screen,
// whose rasteriser has no such mode, takes the pixels directly.
void WriteToScreen(ImageFilterRun* run) {
  int mode = 0;
  int parameter = 0;
  Graphics_DrawState_GetBlend(&mode, &parameter);
  Graphics_DrawState_SetBlend(kBlendCopyAll, 255);
  MEMIMG* screen = &g_GraphicsState.softScreens[0];
  if (Graphics_DrawsOnHardware()) {
    Graphics_BaseImage_DrawAt(run->destPos[0], run->destPos[1], &run->destImage);
  } else if (screen->pixels != nullptr) {
    const int width = std::min(run->workWidth, screen->width - run->destPos[0]);
    const int height = std::min(run->workHeight, screen->height - run->destPos[1]);
    if (width > 0 && height > 0) {
      MemImgFromBaseImage(&run->destImage, nullptr, screen, 0, 0, width, height, run->destPos[0], run->destPos[1],
                          0);
    }
  }
  Graphics_DrawState_SetBlend(mode, parameter);
}

}  // namespace

void ImageFilter_ClearRect(ObjectHandle graph, int x, int y, int width, int height) {
  BaseImage clear{};
  if (BaseImage_CreateARGB8(width, height, &clear) < 0) return;
  BaseImage_Fill(&clear, 0, 0, 0, 0);
  Graphics_Graph_WriteImageRect(0, 0, width, height, x, y, graph, &clear, nullptr, 0, 0, 0, 0);
  BaseImage_Release(&clear);
}

int ImageFilter_GetSourceImage(ObjectHandle handle, BaseImage* image, const int* rect) {
  GraphHandleData* graph = handle != kImageFilterScreen ? Graphics_Graph_Lookup(handle) : nullptr;
  if (handle != kImageFilterScreen && graph == nullptr) return -1;
  int whole[4] = {0, 0, 0, 0};
  if (rect == nullptr) {
    if (Graphics_Graph_QuerySize(handle, &whole[2], &whole[3]) < 0) return -1;
    rect = whole;
  }
  const int width = rect[2] - rect[0];
  const int height = rect[3] - rect[1];
  if (BaseImage_CreateARGB8(width, height, image) < 0) {
    Log_Add(u"フィルター用のメモリ確保に失敗しました\n");
    return -1;
  }
  const bool onDevice = graph != nullptr && graph->original != nullptr && graph->original->request.hardware != 0;
  const bool copied = onDevice ? CopyPieces(handle, graph, rect, image)
                               : CopyLocked(handle, win32::RECT{rect[0], rect[1], rect[2], rect[3]}, 0, 0, 0, image);
  if (!copied) {
    BaseImage_Release(image);
    return -1;
  }
  return 0;
}

int ImageFilter_Begin(const int* rect, int workWidth, int workHeight, ImageFilterRun* run, int newDestImage) {
  if (rect == nullptr) rect = run->sourceRect;
  const bool sized = workWidth >= 0 && workHeight >= 0;
  run->workWidth = sized ? workWidth : rect[2] - rect[0];
  run->workHeight = sized ? workHeight : rect[3] - rect[1];
  run->sourceImage = BaseImage{};
  run->blendImage = BaseImage{};
  run->destImage = BaseImage{};
  bool ok = ImageFilter_GetSourceImage(run->source, &run->sourceImage, rect) == 0;
  if (ok && run->isBlend != 0) ok = ImageFilter_GetSourceImage(run->blendSource, &run->blendImage, rect) == 0;
  if (ok && newDestImage != 0) {
    ok = BaseImage_CreateARGB8(run->workWidth, run->workHeight, &run->destImage) == 0;
  } else if (ok) {
    const int destRect[4] = {run->destPos[0], run->destPos[1], run->destPos[0] + run->workWidth,
                             run->destPos[1] + run->workHeight};
    ok = ImageFilter_GetSourceImage(run->destination, &run->destImage, destRect) == 0;
  }
  if (ok) return 0;
  ImageFilter_Abandon(run);
  return -1;
}

void ImageFilter_Abandon(ImageFilterRun* run) {
  ReleaseIfAllocated(&run->sourceImage);
  ReleaseIfAllocated(&run->blendImage);
  ReleaseIfAllocated(&run->destImage);
}

int ImageFilter_End(ImageFilterRun* run) {
  ReleaseIfAllocated(&run->sourceImage);
  ReleaseIfAllocated(&run->blendImage);
  if (run->destImage.pixels == nullptr) return 0;
  if (run->resultShrinks != 0 && run->passIndex == 0 && run->destination == run->source) {
    ImageFilter_ClearRect(run->source, run->sourceRect[0], run->sourceRect[1], run->sourceRect[2] - run->sourceRect[0],
                          run->sourceRect[3] - run->sourceRect[1]);
  }
  if (run->destination == kImageFilterScreen) {
    WriteToScreen(run);
  } else {
    Graphics_Graph_WriteImageRect(0, 0, run->workWidth, run->workHeight, run->destPos[0], run->destPos[1],
                                  run->destination, &run->destImage, nullptr, 0, 0, 0, 0);
  }
  BaseImage_Release(&run->destImage);
  return 0;
}

}  // namespace RuZiv
