#include "library/graphics/screen/RzGraphicsCapture.h"

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/graph/RzGraphRecord.h"

namespace RuZiv {

namespace {

ObjectHandle g_DepthGraph = kDefaultDepthGraph;

bool Inside(const win32::RECT& r, int width, int height) {
  return r.left >= 0 && r.left < r.right && r.right <= width && r.top >= 0 && r.top < r.bottom &&
         r.bottom <= height;
}

// Whether the target is a hardware graph held in pieces. A piece is the
// part of the graph one texture holds: a derived graph shows a part of
// another's, a large one is tiled.
bool HasPieces(const GraphHandleData* graph) {
  return graph != nullptr && graph->original != nullptr && graph->original->request.hardware != 0 &&
         graph->image.hardware.drawTileCount > 0;
}

// Piece `part` of such a graph, or null (another target, or no such part).
const GraphDrawTile* PieceOf(GraphHandleData* graph, int part) {
  if (!HasPieces(graph) || part < 0 || part >= graph->image.hardware.drawTileCount) return nullptr;
  return &Graph_DrawTiles(graph)[part];
}

// Whether the rectangle stays in the piece, at the mip level's scale:
// beyond it the piece's texture holds what is no part of the graph there.
// (A graph of one piece is wholly that piece.)
bool WithinPiece(const win32::RECT& r, const GraphHandleData* graph, const GraphDrawTile& piece, int mipLevel) {
  if (graph->image.hardware.drawTileCount == 1) return true;
  return r.left >= piece.drawX >> mipLevel && r.top >= piece.drawY >> mipLevel &&
         r.right <= (piece.drawX + piece.width) >> mipLevel && r.bottom <= (piece.drawY + piece.height) >> mipLevel;
}

// The rectangle moved to where the piece lies in its texture: the back
// ends read texture pixels.
win32::RECT InTexture(const win32::RECT& rect, const GraphDrawTile* piece, int mipLevel) {
  if (piece == nullptr) return rect;
  const int dx = (piece->texX - piece->drawX) >> mipLevel;
  const int dy = (piece->texY - piece->drawY) >> mipLevel;
  return win32::RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// The texture entry of the piece; `named` for a target without pieces.
int TextureOfPiece(GraphHandleData* graph, const GraphDrawTile* piece, int named) {
  if (piece == nullptr || piece->tile == nullptr) return named;
  return static_cast<int>(piece->tile - Graph_Tiles(graph->original));
}

}  // namespace

int Graphics_DrawTarget_LockRead(const win32::RECT* rect, BaseImage* image, ObjectHandle target, int surfaceIndex,
                                 int mipLevel, int flag1, int flag2) {
  GraphicsState& g = g_GraphicsState;
  if (rect == nullptr || image == nullptr) return -1;
  if (target == -1) {
    target = g.drawTargets[0];
    surfaceIndex = g.surfaceIndex[0];
    mipLevel = g.mipLevel[0];
  } else {
    if (surfaceIndex == -1) surfaceIndex = 0;
    if (mipLevel == -1) mipLevel = 0;
  }
  GraphHandleData* graph = Graphics_Graph_Lookup(target);
  int width = g.targetWidth;
  int height = g.targetHeight;
  if (graph != nullptr && Graphics_MipSize(graph->width, graph->height, mipLevel, &width, &height) < 0) return -1;
  if (!Inside(*rect, width, height)) return -1;

  if (Graphics_DrawsOnHardware()) {
    const GraphDrawTile* piece = PieceOf(graph, flag2);
    if (HasPieces(graph) && (piece == nullptr || !WithinPiece(*rect, graph, *piece, mipLevel))) return -1;
    const TargetLockRequest request{InTexture(*rect, piece, mipLevel), image, target, graph, surfaceIndex, mipLevel,
                                    {flag1, TextureOfPiece(graph, piece, flag2)}};
    if (Graphics_Hardware_LockTarget(&request) < 0) return -1;
  } else {
    MEMIMG* source = graph != nullptr ? Graphics_Graph_SoftImage(graph) : &g.softScreens[0];
    if (source == nullptr || MemImgIsValid(source) == 0) return -1;
    // A graph's mip levels are not kept on the software path: its image is
    // level 0 and must hold the rectangle.
    if (rect->right > source->width || rect->bottom > source->height) return -1;
    const ColorFormat& format = *source->shared->format;
    *image = BaseImage{};
    image->format = format;
    image->width = rect->right - rect->left;
    image->height = rect->bottom - rect->top;
    image->pitch = source->shared->pitch;
    image->pixels = source->pixels + static_cast<std::ptrdiff_t>(rect->top) * source->shared->pitch +
                    static_cast<std::ptrdiff_t>(rect->left) * format.bytesPerPixel;
  }
  g.targetLocked = 1;
  return 0;
}

int Graphics_DrawTarget_SetDepthGraph(ObjectHandle graph) {
  if (g_GraphicsState.initialised == 0) return -1;
  Graphics_WaitWhileInactive();
  GraphHandleData* record = Graphics_Graph_Lookup(graph);
  if (Graphics_Hardware_CheckReadable(graph, record) < 0) return -1;
  g_DepthGraph = graph;
  Graphics_Hardware_ApplyTargetDepth();
  return 0;
}

ObjectHandle Graphics_DrawTarget_GetDepthGraph() { return g_DepthGraph; }

}  // namespace RuZiv
