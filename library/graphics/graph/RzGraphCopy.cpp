// Copies into a graph: from another graph or from the current draw target.

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphTiling.h"

namespace RuZiv {

namespace {

// A part of the copied rectangle in the source's texture pixels, and where
// it lands in the destination graph.
struct SourcePiece {
  // Null when the piece comes from the draw target, which has no tiles.
  GraphTextureTile* tile;
  win32::RECT from;
  int destX;
  int destY;
};

// Cuts the rectangle along the source's draw tiles. The draw target gives one uncut piece; a graph
// without a hardware image gives none, and so the whole copy has no pieces.
std::vector<SourcePiece> SourcePieces(const GraphRectCopy* copy) {
  const win32::RECT& r = copy->rect;
  std::vector<SourcePiece> pieces;
  if (copy->source == nullptr) {
    pieces.push_back(SourcePiece{nullptr, r, copy->destX, copy->destY});
    return pieces;
  }
  if (copy->source->original == nullptr || copy->source->original->request.hardware == 0) return pieces;
  const GraphDrawTile* tiles = Graph_DrawTiles(copy->source);
  for (int i = 0; i < copy->source->image.hardware.drawTileCount; ++i) {
    win32::RECT from{};
    win32::RECT landing{};
    // A result of 0 means the tile shows part of the rectangle. With tiles meeting at x = 256,
    // copying x 200 to 300 to destX 10 gives a 56-pixel piece landing at 10 and a 44-pixel piece
    // landing at 66. Only the landing corner is stored, since the size is that of `from`.
    if (Graphics_Tile_ClipRect2(&tiles[i], copy->destX, copy->destY, r.right - r.left, r.bottom - r.top, r.left,
                                r.top, &from, &landing, 0) == 0)
      pieces.push_back(SourcePiece{tiles[i].tile, from, landing.left, landing.top});
  }
  return pieces;
}

}  // namespace

// Pairs each source piece with each destination tile and keeps the overlaps, so one source piece
// can end up as several copy pieces.
std::vector<GraphCopyPiece> Graphics_Graph_CopyPieces(const GraphRectCopy* copy) {
  std::vector<GraphCopyPiece> pieces;
  GraphHandleData* destination = copy->destination;
  if (destination == nullptr || destination->original == nullptr || destination->original->request.hardware == 0)
    return pieces;
  const GraphDrawTile* tiles = Graph_DrawTiles(destination);
  for (const SourcePiece& s : SourcePieces(copy)) {
    for (int i = 0; i < destination->image.hardware.drawTileCount; ++i) {
      win32::RECT to{};
      win32::RECT from{};
      // The roles are swapped against the call in SourcePieces: the destination's tile is clipped
      // as if it were drawn onto the source texture, so the first output is the place in the
      // destination texture and the second the place in the source's. A piece landing at x 10 to
      // 66, with destination tiles meeting at 50, splits into widths of 40 and 16.
      if (Graphics_Tile_ClipRect2(&tiles[i], s.from.left, s.from.top, s.from.right - s.from.left,
                                  s.from.bottom - s.from.top, s.destX, s.destY, &to, &from, 0) == 0)
        pieces.push_back(GraphCopyPiece{s.tile, from, tiles[i].tile, to});
    }
  }
  return pieces;
}

int Graphics_Graph_CopyGraphRect(ObjectHandle sourceHandle, int sourceSurface, int sourceMip, int left, int top,
                                 int right, int bottom, int destX, int destY, ObjectHandle destHandle) {
  GraphHandleData* destination = Graphics_Graph_Lookup(destHandle);
  if (destination == nullptr || destination->original == nullptr) return -1;
  GraphHandleData* source = Graphics_Graph_Lookup(sourceHandle);
  // A handle that finds no graph selects the draw target, but a graph that has no original image
  // yet is an error.
  if (source != nullptr && source->original == nullptr) return -1;
  const GraphicsState& g = g_GraphicsState;
  const int sourceWidth = source != nullptr ? source->width : g.targetWidth;
  const int sourceHeight = source != nullptr ? source->height : g.targetHeight;
  // Nothing is clipped: an empty, reversed or overhanging rectangle fails. For a source 640 wide,
  // right = 640 passes and 641 fails.
  if (!(0 <= left && left < right && right <= sourceWidth && 0 <= top && top < bottom && bottom <= sourceHeight)) {
    return -1;
  }
  // The sum is made in 64 bits so that a destX near the int limit cannot wrap and pass the test.
  // The check above has already bounded the width and height.
  if (destX < 0 || destY < 0 || std::int64_t{destX} + (right - left) > destination->width ||
      std::int64_t{destY} + (bottom - top) > destination->height) {
    return -1;
  }
  // The destination's store picks the path. In memory, the source needs a memory image too, and
  // sourceSurface and sourceMip are not used.
  if (destination->original->request.hardware == 0) {
    const MEMIMG* from = source != nullptr ? Graphics_Graph_SoftImage(source) : &g.softScreens[0];
    MEMIMG* to = Graphics_Graph_SoftImage(destination);
    if (from == nullptr || to == nullptr) return -1;
    const win32::RECT rect{left, top, right, bottom};
    return MemImgCopyRect(to, from, &rect, destX, destY) < 0 ? -1 : 0;
  }
  // For the draw target `source` stays null, which SourcePieces tests, while the handle names the
  // target itself.
  const GraphRectCopy copy{source,       source != nullptr ? sourceHandle : g.drawTargets[0],
                           sourceSurface, sourceMip,
                           sourceWidth,   sourceHeight,
                           {left, top, right, bottom},
                           destination,   destX,
                           destY};
  return Graphics_Hardware_CopyGraphRect(&copy) < 0 ? -1 : 0;
}

int Graphics_Graph_CopyFromScreen(int left, int top, int right, int bottom, ObjectHandle handle) {
  const GraphHandleData* graph = Graphics_Graph_Lookup(handle);
  if (graph == nullptr || graph->width != right - left || graph->height != bottom - top) return -1;
  const GraphicsState& g = g_GraphicsState;
  // When the draw target is a graph, its handle makes it an ordinary source; otherwise the lookup
  // finds none and the copy falls back to the draw target.
  return Graphics_Graph_CopyGraphRect(g.drawTargets[0], g.surfaceIndex[0], g.mipLevel[0], left, top, right, bottom, 0, 0,
                                      handle);
}

}  // namespace RuZiv
