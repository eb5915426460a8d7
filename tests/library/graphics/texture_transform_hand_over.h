#pragma once
// The front end's texture transform reaching the device through a back
// end's hand-over of the draw settings, the same on either back end: once
// after each change that leaves the device holding something else (a new
// matrix, a fresh draw state, a model mesh's own transform), and not again
// while nothing changed. Between a change and the hand-over the device is
// given a stray transform behind the front end's back, so the device shows
// whether the hand-over sent.

#include <gtest/gtest.h>

#include <functional>

#include "library/core/numeric/RzModelMath.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTextureTransformSent.h"
#include "library/graphics/RzGraphicsTransform.h"

namespace graphics_test {

struct TextureTransformBackEnd {
  // The back end's hand-over of the draw settings for a plain shape draw.
  std::function<void()> handOver;
  // Whether the device holds this switch and, when it is on, this matrix,
  // for every stage the front end's transform covers.
  std::function<bool(int on, const RuZiv::Matrix4& matrix)> holds;
  // The back end's flag that makes the next draw hand its settings over.
  int* drawSettingChanged;
};

// A scale and offset of u, with the offset where two-component coordinates
// take it (the third row).
inline RuZiv::Matrix4 TextureScaleAndOffset(float scale, float offset) {
  RuZiv::Matrix4 m{};
  RuZiv::ModelMath_Mat4Identity(&m);
  m.m[0] = scale;
  m.m[8] = offset;
  return m;
}

inline void CheckTextureTransformHandOver(const TextureTransformBackEnd& backEnd) {
  using namespace RuZiv;
  GraphicsState& g = g_GraphicsState;
  const GraphicsState saved = g;
  const int savedSent = g_GraphicsTextureTransformSent;
  const Matrix4 front = TextureScaleAndOffset(2.0f, 0.25f);
  const Matrix4 mesh = TextureScaleAndOffset(0.5f, 0.125f);
  const Matrix4 stray = TextureScaleAndOffset(3.0f, 0.75f);
  struct Change {
    const char* name;
    std::function<void()> make;
    bool sent;
  } const changes[] = {
      {"a new matrix", [&] { Graphics_Transform_SetTextureMatrix(1, &front, -1); }, true},
      {"nothing changed", [] {}, false},
      {"a model mesh's own transform", [&] { Graphics_Transform_SendTextureMatrix(1, &mesh, -1); }, true},
      {"a model mesh's transform off, the front end's on",
       [] { Graphics_Transform_SendTextureMatrix(0, nullptr, -1); }, true},
      {"a fresh draw state", [] { Graphics_DrawState_Init(); }, true},
      {"nothing changed since", [] {}, false},
      {"a model mesh's transform off, the front end's off too",
       [] { Graphics_Transform_SendTextureMatrix(0, nullptr, -1); }, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    Graphics_Hardware_SetTextureTransform(1, &stray, -1);
    *backEnd.drawSettingChanged = 0;
    backEnd.handOver();
    EXPECT_EQ(backEnd.holds(g.textureTransformOn, g.textureMatrix), change.sent);
    EXPECT_EQ(backEnd.holds(1, stray), !change.sent);
    EXPECT_EQ(g_GraphicsTextureTransformSent, 1);
    if (change.sent) {
      EXPECT_EQ(*backEnd.drawSettingChanged, 1);
    }
  }
  Graphics_Hardware_SetTextureTransform(0, nullptr, -1);
  Graphics_Light_FreeTable();
  g = saved;
  g_GraphicsTextureTransformSent = savedSent;
}

}  // namespace graphics_test
