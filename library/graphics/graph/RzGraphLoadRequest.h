#pragma once
// The request of one graph load: built on the stack by the load fronts and
// copied whole into an asynchronous job. Creation from base images reads
// its creation block (create, noKeying, bleedEdges, keyFromTopLeft).

#include <cstdint>

#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/loading/RzImageLoad.h"
#include "library/movie/RzMovie.h"
#include "platform/gdi/types.h"

namespace RuZiv {

struct GraphLoadRequest {
  ImageLoadSettings imageLoad;
  MovieOpenOptions movieOpenOptions;
  GraphCreateParams create;
  // 0 = key out the transparent colour on transfer.
  std::int32_t noKeying;
  std::int32_t bleedEdges;
  std::int32_t keyFromTopLeft;
  std::int32_t noKeepSource;
  // 1: load into the existing graph(s) named below.
  std::int32_t reload;
  ObjectHandle handle;
  // Divided loads: the temporary whole-image graph.
  ObjectHandle firstHandle;
  const char16_t* fileName;
  const void* fileImage;
  std::int32_t fileImageSize;
  const void* alphaFileImage;
  std::int32_t alphaFileImageSize;
  const gdi::BITMAPINFO* bitmapInfo;
  const void* bitmapBits;
  const gdi::BITMAPINFO* alphaBitmapInfo;
  const void* alphaBitmapBits;
  BaseImage* baseImage;
  BaseImage* alphaBaseImage;
  std::int32_t divCount;
  std::int32_t divCountX;
  std::int32_t divCountY;
  std::int32_t divFloatPositions;
  std::int32_t divWidth;
  float divWidthF;
  std::int32_t divHeight;
  float divHeightF;
  std::int32_t divStepX;
  float divStepXF;
  std::int32_t divStepY;
  float divStepYF;
  ObjectHandle* divHandles;
  std::int32_t ignoredOption;
  std::int32_t flipHorizontal;
  std::int32_t movieOption;
};

// Load settings to their defaults, the creation block and the switches
// from the current settings, everything else zero. 0.
int Graphics_GraphLoadRequest_Init(GraphLoadRequest* request);

}  // namespace RuZiv
