/*
 * Builds a lookup curve of 256 grey levels for a gamma and keeps it in one shared graph, so that a
 * call with a nearly equal gamma costs only a comparison.
 */
#include "library/graphics/filter/RzImageFilterGammaGraph.h"

#include <cmath>

#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

LevelGammaGraph g_LevelGammaGraph{-1, -10000000.0f};

void ImageFilter_UpdateLevelGammaGraph(float gamma) {
  if (g_LevelGammaGraph.handle < 0) {
    GraphCreateParams params{};
    Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
    g_LevelGammaGraph.handle = Graphics_Graph_MakeEmpty(&params, 256, 1, 0, 0, 0, 0, 0);
    if (g_LevelGammaGraph.handle < 0) return;
    Handle_SetDeleteNotify(g_LevelGammaGraph.handle, &g_LevelGammaGraph.handle);
    // A newly made graph holds no curve yet; this value lies far from a usable gamma, so the test
    // below lets the fill through.
    g_LevelGammaGraph.gamma = -10000000.0f;
  }
  if (std::fabs(g_LevelGammaGraph.gamma - gamma) <= 0.0001f) return;
  BaseImage curve{};
  if (BaseImage_CreateXRGB8(256, 1, &curve) < 0) return;
  for (int i = 0; i < 256; ++i) {
    // For gamma 2, index 64 gives 127.75 and is cut to 127.
    const double value = std::pow(i / 255.0, 1.0 / gamma) * 255;
    const auto v = static_cast<std::uint8_t>(value > 255 ? 255 : static_cast<int>(value));
    std::uint8_t* p = curve.pixels + 4 * i;
    p[0] = p[1] = p[2] = p[3] = v;
  }
  Graphics_Graph_WriteImageRect(0, 0, 256, 1, 0, 0, g_LevelGammaGraph.handle, &curve, nullptr, 0, 0, 0, 0);
  g_LevelGammaGraph.gamma = gamma;
  BaseImage_Release(&curve);
}

}  // namespace RuZiv
