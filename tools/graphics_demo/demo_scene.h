#pragma once
// The demo's moving scene: one function that draws frame `frame` onto the
// current draw target through the layer's front end (graph draws, every
// primitive, every blend mode, text), the same pixels for the same frame
// every time. The benchmark of whole frames draws its own, larger load.

#include "library/core/handles/RzHandle.h"

namespace graphics_demo {

// What the scene draws with; made once after the layer has started.
struct SceneAssets {
  // 32 x 32, a disc with a soft alpha edge.
  RuZiv::ObjectHandle sprite = -1;
  // 16 x 16 checks for the tiled fills.
  RuZiv::ObjectHandle tile = -1;
  // 32 x 32 brightness ramp: the blend graph the sprite is faded in by.
  RuZiv::ObjectHandle rule = -1;
  // The built-in fallback font: the same glyphs on every machine, whatever
  // fonts it has installed.
  int font = -1;
};

// 0, or -1 when a graph or the font could not be made.
int MakeSceneAssets(SceneAssets* assets);
void ReleaseSceneAssets(SceneAssets* assets);

// Draws over what the draw target holds (the caller clears it first) and
// leaves the blend mode plain.
void DrawScene(const SceneAssets& assets, int frame);

}  // namespace graphics_demo
