#pragma once
// Boxes, lines, circles, ovals and triangles on the draw target, in the
// current blend mode and tint. Colours are in the screen's packing
// (ColorFormat_ScreenColor).
//
// So far a least body: the filled box draws nothing and notes its call,
// with its rectangle, colour and the blend in force, in the call record;
// drawing comes with the primitives of the front end.

#include <cstdint>

namespace RuZiv {

// The filled rectangle x1 to x2 and y1 to y2. 0.
int Graphics_Prim_FillBox(int x1, int y1, int x2, int y2, std::uint32_t color);

}  // namespace RuZiv
