#pragma once
// The front end's 3D transforms set so that a model's x and y are the
// target's pixels: world and view the identity, a projection from pixels
// to device coordinates (x' = 2x / W - 1, y' = 1 - 2y / H, z' = z / 100),
// lighting off. Nothing is sent: the next model draw's start sends them.

#include "library/graphics/RzGraphicsState.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"

namespace model_test {

inline void SetPixelTransforms(int width, int height) {
  RuZiv::GraphicsState& g = RuZiv::g_GraphicsState;
  auto identity = [](RuZiv::Matrix4D* m) {
    *m = RuZiv::Matrix4D{};
    for (int i = 0; i < 4; ++i) m->m[5 * i] = 1.0;
  };
  identity(&g.world);
  identity(&g.view);
  identity(&g.viewport);
  identity(&g.viewport2DInverse);
  g.transform2DActive = 0;
  g.projection = graphics_test::PixelProjection(width, height);
  for (int i = 0; i < 16; ++i) {
    g.worldF.m[i] = static_cast<float>(g.world.m[i]);
    g.viewF.m[i] = static_cast<float>(g.view.m[i]);
    g.projectionF.m[i] = static_cast<float>(g.projection.m[i]);
  }
  g.productsUpToDate = 0;
  g.transforms3DSent = g.worldSent = g.viewSent = g.projectionSent = 0;
  g.lightingOff = 1;
}

}  // namespace model_test
