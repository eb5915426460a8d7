#pragma once
// The demo's moving scene: one function that draws frame `frame` onto an
// image the size of the screen, the same pixels for the same frame every
// time. The benchmark of whole frames draws its own, larger load.

#include "library/image/memimg/RzMemImg.h"

namespace graphics_demo {

// The sprite the scene draws; made once, released by the caller.
int MakeSprite(RuZiv::MEMIMG* sprite);

// Draws over what `target` holds (the caller clears it first).
void DrawScene(RuZiv::MEMIMG* target, const RuZiv::MEMIMG& sprite, int frame);

}  // namespace graphics_demo
