#pragma once
// The creation parameter block and the settings it is filled from.

#include "library/graphics/graph/RzGraphRecord.h"

namespace RuZiv {

// From the current settings; returns params.
GraphCreateParams* Graphics_GraphCreateParams_FromSettings(GraphCreateParams* params);
// A plain texture graph. 0.
int Graphics_GraphCreateParams_Init(GraphCreateParams* params, int colorBits, int alphaChannel, int alphaTest);
// A graph that can be a draw target. 0.
int Graphics_GraphCreateParams_InitRenderTarget(GraphCreateParams* params, int colorBits, int alphaChannel);

// The key colour of new graphs; kept unchanged (still 0) while the screen
// is in 8-bit colour.
int Graphics_SetTransparentColor(int red, int green, int blue);
// -1 while the screen is in 8-bit colour.
int Graphics_GetTransparentColor(int* red, int* green, int* blue);
// Flag 0: no palette textures.
int Graphics_SetGraphCreateOptionA(int flag);
// Flag 0: transfers do not key out the transparent colour.
int Graphics_SetGraphCreateOptionB(int flag);
// The option's current flag: 1 while transfers key out the transparent
// colour.
int Graphics_GetGraphCreateOptionB();

}  // namespace RuZiv
