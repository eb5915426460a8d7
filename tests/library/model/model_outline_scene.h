#pragma once
// The front end's transforms of the outline-width cases: view and
// projection the identity, a world matrix that scales x by `worldScale`
// and moves by (3, -2, 0.5), and a viewport of `pixelsPerUnit` pixels per
// unit on x. A width w at any frame position then spans
// w x worldScale x pixelsPerUnit pixels on the screen.

#include "library/graphics/RzGraphicsState.h"

namespace model_test {

inline void PlaceOutlineScene(double worldScale, double pixelsPerUnit) {
  RuZiv::GraphicsState& g = RuZiv::g_GraphicsState;
  for (RuZiv::Matrix4D* m : {&g.world, &g.view, &g.projection, &g.viewport}) {
    *m = RuZiv::Matrix4D{};
    for (int i = 0; i < 4; ++i) m->m[5 * i] = 1.0;
  }
  g.world.m[0] = worldScale;
  g.world.m[12] = 3.0, g.world.m[13] = -2.0, g.world.m[14] = 0.5;
  g.viewport.m[0] = pixelsPerUnit;
  g.productsUpToDate = 0;
}

}  // namespace model_test
