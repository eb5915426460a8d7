#pragma once
// Boxes, lines, circles, ovals and triangles on the draw target, in the
// current blend mode and tint, on the hardware back end or the software
// rasteriser. Colours are in the screen's packing (ColorFormat_ScreenColor)
// and passed on unchanged. Every call draws nothing and answers 0 while
// the draw area is empty; otherwise it answers the draw's result (0, or -1
// on failure).

#include <cstdint>

namespace RuZiv {

// The filled box when `fill` is set, else its outline.
int Graphics_Prim_Box(int x1, int y1, int x2, int y2, std::uint32_t colour, int fill);
// The filled rectangle x1 to x2 and y1 to y2 (right and bottom exclusive).
int Graphics_Prim_FillBox(int x1, int y1, int x2, int y2, std::uint32_t colour);
// The four edges of that rectangle: the right edge on x2 - 1, the bottom
// edge on y2 - 1.
int Graphics_Prim_BoxOutline(int x1, int y1, int x2, int y2, std::uint32_t colour);
// A line without its end point; a thickness above 1 goes to
// Graphics_Prim_ThickLine.
int Graphics_Prim_Line(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);
// A line `thickness` pixels wide: an odd-width vertical or horizontal line
// as a filled box, any other as a quadrilateral. Draws even on an empty
// draw area and without the mask bracket or the subtraction emulation; 0.
int Graphics_Prim_ThickLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);
// A circle (nothing for a negative radius). With a thickness other than 1
// an outline ring covering `thickness` radii around the radius, whatever
// `fill` says.
int Graphics_Prim_Circle(int x, int y, int radius, std::uint32_t colour, int fill, int thickness);
// An axis-parallel oval (nothing when a radius is not above 0); thickness
// as for the circle.
int Graphics_Prim_Oval(int x, int y, int radiusX, int radiusY, std::uint32_t colour, int fill, int thickness);
int Graphics_Prim_Triangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour, int fill);

}  // namespace RuZiv
