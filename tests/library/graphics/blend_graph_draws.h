#pragma once
// A white graph drawn over black through a rule graph holding every value
// 0-255 (a border transition: border position and range), on the software
// path or on a hardware back end, and each path's per-value weight rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/directx/availability.h"
#include "tests/library/graphics/draw_paths_compare.h"

namespace graphics_test {

// 16 x 16 rule values: texel (x, y) holds y x 16 + x.
constexpr int kRuleSide = 16;

struct Border {
  int position;
  int range;
};

// Both rules divide integers truncating toward zero, as C++ does.
//
// The software path: entry v of the blend-weight ramp, from its formula
// (r = range + 1, c = position x (65536 / r + 256) / 256, entry v = v x 256 /
// r + 256 - c, at most 255, and at least 0 when c is 256 or more), then the
// copy with one weight factor of white over black: 255 x w / 256.
inline int SoftwareWeight(Border b, int v) {
  const int r = b.range + 1;
  const int c = b.position * (65536 / r + 256) / 256;
  int w = std::min(v * 256 / r + 256 - c, 255);
  if (c >= 256) w = std::max(w, 0);
  return w;
}
inline int SoftwarePixel(Border b, int v) { return 255 * SoftwareWeight(b, v) / 256; }

// The device (the Direct3D 9 wipe program and the Direct3D 11 border
// shader alike): a range of 1 or less is a hard border (the drawn texel
// alpha-tested against the position, drawn whole where the rule value
// reaches it); above 1 the border ramp's steepness S and offset a (in 255ths)
// from the position and range, and the weight (v + a) x S, limited to
// 0-255. White over black shows the weight itself.
inline int DeviceWeight(Border b, int v) {
  if (b.range <= 1) return v >= b.position ? 255 : 0;
  int span = 512, nearEnd = 255, steepness = 1;
  if (b.range <= 64) span = 1280, nearEnd = 64, steepness = 4;
  else if (b.range <= 128) span = 768, nearEnd = 128, steepness = 2;
  const int t = b.position * span / 255;
  const int a = t <= 256 ? (256 - t) * nearEnd / 256 : -(255 - (span - t) * 255 / (span - 256));
  return std::clamp((v + a) * steepness, 0, 255);
}

// A 16 x 16 grey graph, grey level from `level(x, y)`; a blend graph when
// `blend` is set.
template <typename Level>
RuZiv::ObjectHandle MakeGreyGraph(bool blend, Level level) {
  const RuZiv::ObjectHandle graph = MakeGraphOf(kRuleSide, kRuleSide, blend, [&](int x, int y) {
    const std::uint32_t v = level(x, y);
    return 0xFF000000u | v << 16 | v << 8 | v;
  });
  EXPECT_GT(graph, 0);
  return graph;
}

// The red bytes of each border's draw, rule value order, on the path `api`
// (kGraphicsApiSoftware or a Direct3D back end).
inline std::vector<std::vector<int>> DrawBorders(int api, const std::vector<Border>& borders) {
  using namespace RuZiv;
  std::vector<std::vector<int>> out;
  PrepareGraphicsStart(api);
  EXPECT_EQ(Graphics_Initialize(), 0);
  EXPECT_EQ(g_GraphicsHardware.activeApi, api);
  const ObjectHandle white = MakeGreyGraph(false, [](int, int) { return 255u; });
  const ObjectHandle rule =
      MakeGreyGraph(true, [](int x, int y) { return static_cast<std::uint32_t>(y * kRuleSide + x); });
  GraphCreateParams params;
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
  const ObjectHandle target = Graphics_Graph_MakeEmpty(&params, kRuleSide, kRuleSide, 0, 0, 0, 0, 0);
  for (const Border b : borders) {
    EXPECT_EQ(Graphics_Graph_Clear(target, 0, 0, 0, 255, 0), 0);
    EXPECT_EQ(Graphics_DrawTarget_Set(target), 0);
    g_SystemWin.started = 1;
    // As the screen transition draws its capture.
    Graphics_DrawState_SetBlend(kBlendAlpha, 255);
    EXPECT_EQ(Graphics_Graph_DrawWithBlendGraph(0, 0, white, 0, rule, b.position, b.range), 0);
    g_SystemWin.started = 0;
    out.push_back(ReadTargetReds(target, kRuleSide));
  }
  Graphics_DrawState_SetBlend(kBlendNone, 255);
  Graphics_Terminate();
  BaseImage_Terminate();
  return out;
}

}  // namespace graphics_test
