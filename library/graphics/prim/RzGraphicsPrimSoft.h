#pragma once
// The software halves of the primitives: each draws its shape on the
// software target (the main screen, the mask image or a graph's image)
// through the rasteriser, under the draw state the front end keeps in the
// rasteriser (clip rectangle, blend, tint). Coordinates and colours as the
// public forms (RzGraphicsPrimitives.h).

#include <cstdint>

namespace RuZiv {

int Graphics_Soft_FillRect(int x1, int y1, int x2, int y2, std::uint32_t colour);
// The right edge on x2 - 1, the bottom edge on y2 - 1.
int Graphics_Soft_DrawBoxOutline(int x1, int y1, int x2, int y2, std::uint32_t colour);
int Graphics_Soft_DrawLine(int x1, int y1, int x2, int y2, std::uint32_t colour);
int Graphics_Soft_DrawCircle(int x, int y, int radius, std::uint32_t colour, int fill);
int Graphics_Soft_DrawOval(int x, int y, int radiusX, int radiusY, std::uint32_t colour, int fill);
// Rings drawn from the span table, at most two spans a row: -1 when the
// table's buffer cannot be had or (oval) a radius of the ring is not
// positive.
int Graphics_Soft_DrawThickCircle(int x, int y, int radius, std::uint32_t colour, int thickness);
int Graphics_Soft_DrawThickOval(int x, int y, int radiusX, int radiusY, std::uint32_t colour, int thickness);
int Graphics_Soft_DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour, int fill);
// Corners in order around the quadrilateral, truncated to whole pixels.
// Filled as two triangles sharing the diagonal from the first to the third
// corner (each pixel blended once), or as its four edges.
int Graphics_Soft_DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           std::uint32_t colour, int fill);

}  // namespace RuZiv
