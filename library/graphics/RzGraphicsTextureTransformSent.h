#pragma once
// Whether the device holds the front end's texture transform (the switch
// and matrix of GraphicsState). A new matrix, a fresh draw state, or a
// model draw that sets a transform of its own clears it; the next draw's
// hand-over of the draw state sends the front end's transform again and
// sets it.

namespace RuZiv {

extern int g_GraphicsTextureTransformSent;

}  // namespace RuZiv
