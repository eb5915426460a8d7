// The two graphs the back ends draw with: a plain white texture and a
// 4 x 4 noise texture of float channels. Each is made on first use and
// deleted on a device reset (the handle system then sets the cached handle
// to -1, so the next use makes it again).

#include <cstring>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"

namespace RuZiv {

namespace {

constexpr int kWhiteSide = 8;
constexpr int kNoiseSide = 4;

constexpr float kNoise[kNoiseSide][kNoiseSide] = {
    {-0.5724405646324158f, 0.19759854674339294f, 0.5750929117202759f, -0.5183226466178894f},
    {-0.26719141006469727f, 0.3733714818954468f, 0.5700490474700928f, 0.16879625618457794f},
    {-0.4004638195037842f, -0.7277528047561646f, -0.8991243839263916f, -0.2343575656414032f},
    {-0.28220680356025696f, 0.22260722517967224f, 0.4695216715335846f, 0.7438251376152039f},
};

// A graph holding the image, cached in `cache`.
ObjectHandle MakeCached(const GraphCreateParams& params, const BaseImage* image, ObjectHandle* cache) {
  GraphLoadRequest request;
  Graphics_GraphLoadRequest_Init(&request);
  request.create = params;
  const ObjectHandle handle = Handle_Create(kHandleType_Graph, 0, -1);
  if (handle < 0) return -1;
  if (Graphics_Graph_CreateFromBaseImages(&request, 0, handle, image, nullptr, 0, 0) < 0) {
    Graphics_Graph_Delete(handle);
    return -1;
  }
  *cache = handle;
  Handle_SetDeleteNotify(handle, cache);
  Graphics_Graph_Lookup(handle)->deleteOnReset = 1;
  return handle;
}

}  // namespace

ObjectHandle Graphics_Graph_WhiteTexture() {
  ObjectHandle& cache = g_GraphicsState.whiteGraph;
  if (cache > 0) return cache;
  BaseImage image{};
  if (BaseImage_CreateARGB8(kWhiteSide, kWhiteSide, &image) < 0) return -1;
  std::memset(image.pixels, 0xFF, static_cast<std::size_t>(image.pitch) * kWhiteSide);
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 16, 1, 0);
  const ObjectHandle handle = MakeCached(params, &image, &cache);
  BaseImage_Release(&image);
  return handle;
}

ObjectHandle Graphics_Graph_DitherTexture() {
  ObjectHandle& cache = g_GraphicsState.noiseGraph;
  if (cache > 0) return cache;
  BaseImage image{};
  if (BaseImage_CreateFloat4x32(kNoiseSide, kNoiseSide, &image) < 0) return -1;
  for (int y = 0; y < kNoiseSide; ++y) {
    for (int x = 0; x < kNoiseSide; ++x) {
      const float v = kNoise[y][x];
      const float texel[4] = {v, v, v, 1.0f};
      std::memcpy(image.pixels + y * image.pitch + x * sizeof(texel), texel, sizeof(texel));
    }
  }
  GraphCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.colorBits = 32;
  params.channelBits = 32;
  params.floatChannels = 1;
  params.channelCount = 4;
  params.managed = 1;
  params.mipLevels = 1;
  const ObjectHandle handle = MakeCached(params, &image, &cache);
  BaseImage_Release(&image);
  return handle;
}

}  // namespace RuZiv
