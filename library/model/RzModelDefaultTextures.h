#pragma once
// The four textures the model renderers stand in for a material's missing
// ones: white and black (made together), a ramp of four grey steps and a
// smooth grey ramp. Each is a graph made on first use; its deletion (the
// graphs' end, or a device reset, which deletes rather than restores it)
// sets its slot back to -1, so the next use makes it again.

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

// Makes the white and the black texture; the result of the last graph call.
int Model_CreateDefaultTextures();
// -1: the four-step ramp, -2: the smooth ramp, made when missing; -1 for
// any other selector.
ObjectHandle Model_GetDefaultTexture(int selector);
// 256 x 8, column i grey i. -1 when the image cannot be had.
ObjectHandle Model_CreateGreyRampGraph();

}  // namespace RuZiv
