#pragma once
// What the Direct3D 11 back end holds as its projection: a test can tell
// whether the 2D switch sent the draw area's projection, and (by leaving a
// mark in it) whether it was sent again.

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"

namespace graphics_test {

inline constexpr float kProjectionMark = 12345.0f;

// The rows hold the columns of the front end's draw-area matrix (pixels to
// the device's -1..1), which is the whole 2D projection.
inline bool ProjectionIsTheDrawArea2D() {
  const RuZiv::Matrix4& m = RuZiv::g_GraphicsState.viewport2DInverseF;
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      if (RuZiv::Graphics_D3D11_ConstBuffer_ReadFloat(
              RuZiv::g_D3D11CBBase, RuZiv::d3d11_cb::kProjectionMatrix + 16 * column + 4 * row) !=
          m.m[row * 4 + column])
        return false;
  return true;
}

inline void MarkProjection() {
  RuZiv::Graphics_D3D11_ConstBuffer_WriteFloats(RuZiv::g_D3D11CBBase, RuZiv::d3d11_cb::kProjectionMatrix,
                                                &kProjectionMark, 1);
}

inline bool ProjectionStillMarked() {
  return RuZiv::Graphics_D3D11_ConstBuffer_ReadFloat(RuZiv::g_D3D11CBBase,
                                                     RuZiv::d3d11_cb::kProjectionMatrix) == kProjectionMark;
}

}  // namespace graphics_test
