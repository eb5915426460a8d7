#pragma once
// Triangles whose corners lie beyond what the 14.18 positions hold (8192
// pixels and more), cut down to the part inside the clip rectangle, so
// that a quadrilateral reaching far off the image still draws what shows.

#include <cstdint>

#include "library/image/rasteriser/RzMemImgTriangleSetup.h"

namespace RuZiv {

struct MemImgTrianglePieces {
  int count;
  MemImgTriangleShape shapes[5];
};

// The part of the triangle inside the clip rectangle as up to five
// triangles fanned from one corner, their corners rounded to whole pixels
// (so the edges may move by up to half a pixel), each with the source
// mapping of the whole triangle when textured. false when the part is
// empty or its mapping does not fit 32 bits.
bool MemImg_PreclipTriangle(const MemImgTriangleVertex* vertices, bool textured,
                            const MemImgTriangleClip& clip, MemImgTrianglePieces* pieces);

}  // namespace RuZiv
