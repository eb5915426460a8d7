/*
 * Cuts an original image into device textures, maps a graph's rectangle onto them and clips
 * transfers against them. Layout splits the two sides separately, crosses the resulting columns
 * and rows into tiles, and records how much of each texture the image really covers. Setup then
 * picks the tiles that the graph's rectangle overlaps and computes a draw tile with positions,
 * texture coordinates and corner flags for each; a software graph gets a derived memory image
 * instead. Setup needs a finished original, and has to run again when the graph's rectangle
 * changes, because draw tiles hold computed copies of it.
 */
#include "library/graphics/graph/RzGraphTiling.h"

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

namespace {

// Adding 3 and clearing the two low bits takes 5 to 8 and leaves 8 at 8.
int RoundUp4(int value) { return (value + 3) & ~3; }

bool DeviceTakesAnySize() {
  const GraphTextureCaps& caps = g_GraphicsState.textureCaps;
  return caps.anySize != 0 || caps.nonPowerOfTwoConditional != 0;
}

// A device that has reported nothing takes the Direct3D 9 minimum.
int DeviceMaxTextureSize() {
  const int size = g_GraphicsState.textureCaps.maxTextureSize;
  return size > 0 ? size : 2048;
}

int ScreenWidth() {
  int width = 0;
  Graphics_Screen_GetEffectiveSize(&width, nullptr);
  return width;
}

// Sizes are kept in 16 bits.
constexpr int kLargestSide = 32768;

// The cast loses nothing: the split bounds its sizes by kLargestSide, and 32768 still fits in 16
// unsigned bits.
void Push(std::vector<std::uint16_t>* sizes, int size) { sizes->push_back(static_cast<std::uint16_t>(size)); }

}  // namespace

// Covers the length with textures taken from `largest` by repeated halving, so the sizes are
// powers of two when `largest` is one. Their sum may exceed the length; the caller works out the
// used part. A device that takes other sizes gets the length itself, unless forceSplit is set or
// the length is above the limit.
int Graphics_Texture_SplitSize(int length, std::vector<std::uint16_t>* sizes, int fitOnly, int forceSplit, int maxSize,
                               int blockCompressed) {
  // `sizes` may already hold entries from the caller; counting from here keeps them out of the
  // result and out of the merge at the end.
  const std::size_t first = sizes->size();
  const int smallest = blockCompressed != 0 ? 4 : 1;
  const int largest = std::clamp(maxSize != 0 ? maxSize : DeviceMaxTextureSize(), smallest, kLargestSide);
  int left = length;
  if (forceSplit == 0 && left <= largest && DeviceTakesAnySize()) {
    Push(sizes, blockCompressed != 0 ? RoundUp4(left) : left);
    return 1;
  }
  if (left <= smallest) {
    Push(sizes, smallest);
    return 1;
  }
  // Finds the largest halving that does not exceed the length, or `smallest`. With a limit of
  // 1024, a length of 300 gives 256.
  int e = largest;
  while (e > smallest && e > left) e /= 2;
  // One texture of the next size up is preferred to several when the caller asks for it, or when
  // no limit was given and the length is within the screen width. For 300 that is 512, while
  // exactly 256 stays 256. If 2 * e passes the limit, the loop below takes over.
  const bool fits = fitOnly != 0 || (maxSize == 0 && left <= ScreenWidth());
  if (fits && 2 * e <= largest) {
    Push(sizes, e == left ? e : 2 * e);
    return 1;
  }
  // Takes pieces off greedily. With a limit of 1024, 2500 gives 1024 and 1024, leaving 452; the
  // next piece is 256, leaving 196, which is more than 192, so that piece grows to 512 and the
  // split ends.
  for (;;) {
    Push(sizes, e);
    left -= e;
    if (left <= 0) break;
    // A rest above three quarters of the last piece is covered by doubling that piece instead of
    // adding smaller ones.
    if (left > 3 * e / 4 && e < largest) {
      sizes->back() = static_cast<std::uint16_t>(2 * e);
      break;
    }
    while (e > left && e > smallest) e /= 2;
  }
  const std::size_t count = sizes->size() - first;
  // Two equal pieces at the end become one of twice the size if the limit allows. With blocks of
  // 4, a length of 7 in the loop gives 4 and 4, which merge into 8.
  if (count >= 2 && (*sizes)[sizes->size() - 1] == (*sizes)[sizes->size() - 2] &&
      2 * (*sizes)[sizes->size() - 1] <= largest) {
    sizes->pop_back();
    sizes->back() = static_cast<std::uint16_t>(2 * sizes->back());
  }
  return static_cast<int>(sizes->size() - first);
}

// Works in three passes: the grid of columns and rows, the cutting into squares if the device
// demands it, and the used sizes, which have to come last because they depend on the final tile
// positions.
int Graphics_Tile_Layout(int width, int height, int maxTileSize, int blockCompressed, int userPixels,
                         std::vector<GraphTextureTile>* tiles) {
  tiles->clear();
  // The caller's own pixels are described by a single tile of exactly the image size, with no
  // splitting or rounding.
  if (userPixels != 0) {
    tiles->push_back(GraphTextureTile{nullptr, 0, 0, width, height, width, height});
    return 0;
  }
  std::vector<std::uint16_t> columns;
  std::vector<std::uint16_t> rows;
  Graphics_Texture_SplitSize(width, &columns, 1, 0, maxTileSize, blockCompressed);
  Graphics_Texture_SplitSize(height, &rows, 1, 0, maxTileSize, blockCompressed);
  // Checked in 64 bits and before the grid is built, so an excessive count costs no memory for
  // tiles.
  if (static_cast<std::int64_t>(columns.size()) * static_cast<std::int64_t>(rows.size()) > kGraphMaxTextureTiles) {
    return -1;
  }
  int y = 0;
  for (const std::uint16_t rowHeight : rows) {
    int x = 0;
    for (const std::uint16_t columnWidth : columns) {
      tiles->push_back(GraphTextureTile{nullptr, x, y, 0, 0, columnWidth, rowHeight});
      x += columnWidth;
    }
    y += rowHeight;
  }
  if (g_GraphicsState.textureCaps.squareOnly != 0) {
    // The count is fixed before extras are appended; they are square already and need no visit.
    const std::size_t listed = tiles->size();
    for (std::size_t i = 0; i < listed; ++i) {
      GraphTextureTile& tile = (*tiles)[i];
      if (tile.textureWidth == tile.textureHeight) continue;
      const bool wide = tile.textureWidth > tile.textureHeight;
      const int side = std::min(tile.textureWidth, tile.textureHeight);
      // A 512 x 128 tile becomes a 128 x 128 square in its old slot plus three extras at x + 128,
      // + 256 and + 384. This relies on the longer side being a multiple of the shorter, which
      // holds for powers of two.
      const int extras = std::max(tile.textureWidth, tile.textureHeight) / side - 1;
      if (static_cast<std::int64_t>(tiles->size()) + extras > kGraphMaxTextureTiles) return -1;
      // Holds its own copy of the position, because push_back below may move the vector's storage
      // and leave the reference `tile` dangling.
      const GraphTextureTile square{nullptr, tile.x, tile.y, 0, 0, side, side};
      (*tiles)[i] = square;
      for (int k = 1; k <= extras; ++k) {
        GraphTextureTile extra = square;
        (wide ? extra.x : extra.y) += side * k;
        tiles->push_back(extra);
      }
    }
  }
  for (GraphTextureTile& tile : *tiles) {
    // An image 300 wide in a 512 texture uses 300. A square extra that starts beyond the image
    // would come out negative and is held at 0, which makes the setup of draw tiles skip it.
    tile.usedWidth = std::max(0, std::min(tile.textureWidth, width - tile.x));
    tile.usedHeight = std::max(0, std::min(tile.textureHeight, height - tile.y));
  }
  return 0;
}

namespace {

// One axis of a graph against one tile.
struct Span {
  float start;
  float size;
};

// The ranges are half-open, so edges that merely touch do not overlap: a graph starting at 256
// misses a tile covering 0 to 256. The first branch does not look at tileUsed, so the caller must
// rule out empty tiles.
bool Overlaps(Span graph, float tileStart, float tileUsed) {
  if (graph.start < tileStart) return tileStart < graph.start + graph.size;
  return graph.start < tileStart + tileUsed;
}

// `draw` is the offset inside the graph, `tex` the offset inside the tile, and `size` the length
// they share.
struct AxisPiece {
  float drawF, texF, sizeF;
  int draw, tex, size;
};

// A graph at 100 with size 300 takes 156 pixels from a tile at 0 with 256 used (tex 100), then 144
// from the tile at 256 (draw 156). The two must overlap, or the size is not positive.
AxisPiece IntegerPiece(int graphStart, int graphSize, int tileStart, int tileUsed) {
  AxisPiece p{};
  if (graphStart < tileStart) {
    p.draw = tileStart - graphStart;
    p.tex = 0;
    p.size = std::min(tileUsed, graphSize - p.draw);
  } else {
    p.draw = 0;
    p.tex = graphStart - tileStart;
    p.size = std::min(graphSize, tileUsed - p.tex);
  }
  p.drawF = static_cast<float>(p.draw);
  p.texF = static_cast<float>(p.tex);
  p.sizeF = static_cast<float>(p.size);
  return p;
}

// Cuts in floats and then derives whole texels that enclose the piece: offsets are truncated and
// the size is rounded up. With start 10.5 and size 20 on a tile at 0, tex is 10, reach is 20.5 and
// size becomes 21.
AxisPiece FloatPiece(float graphStart, float graphSize, int tileStart, int tileUsed) {
  AxisPiece p{};
  const float start = static_cast<float>(tileStart);
  const float used = static_cast<float>(tileUsed);
  if (graphStart < start) {
    p.drawF = start - graphStart;
    p.texF = 0.0f;
    p.sizeF = std::min(used, graphSize - p.drawF);
  } else {
    p.drawF = 0.0f;
    p.texF = graphStart - start;
    p.sizeF = std::min(graphSize, used - p.texF);
  }
  p.draw = static_cast<int>(p.drawF);
  p.tex = static_cast<int>(p.texF);
  const float reach = p.sizeF + p.texF - static_cast<float>(p.tex);
  p.size = static_cast<int>(reach);
  // The tolerance keeps a tiny float rounding error from adding a whole texel.
  if (reach - static_cast<float>(p.size) > 0.01f) ++p.size;
  p.size = std::min(p.size, tileUsed - p.tex);
  return p;
}

void FillDrawTile(GraphDrawTile* d, const GraphHandleData* graph, GraphTextureTile* tile, int floatMode) {
  const AxisPiece h = floatMode != 0 ? FloatPiece(graph->xF, graph->widthF, tile->x, tile->usedWidth)
                                     : IntegerPiece(graph->x, graph->width, tile->x, tile->usedWidth);
  const AxisPiece v = floatMode != 0 ? FloatPiece(graph->yF, graph->heightF, tile->y, tile->usedHeight)
                                     : IntegerPiece(graph->y, graph->height, tile->y, tile->usedHeight);
  d->drawX = h.draw;
  d->drawY = v.draw;
  d->drawXF = h.drawF;
  d->drawYF = v.drawF;
  d->texX = h.tex;
  d->texY = v.tex;
  d->texXF = h.texF;
  d->texYF = v.texF;
  d->width = h.size;
  d->height = v.size;
  d->widthF = h.sizeF;
  d->heightF = v.sizeF;
  d->tile = tile;
  const float left = d->drawXF;
  const float top = d->drawYF;
  const float right = left + d->widthF;
  const float bottom = top + d->heightF;
  // Texture coordinates are divided by the full texture size, not the used one: 300 used pixels of
  // a 512 texture end at u = 0.586.
  const float textureWidth = static_cast<float>(tile->textureWidth);
  const float textureHeight = static_cast<float>(tile->textureHeight);
  const float u0 = d->texXF / textureWidth;
  const float u1 = (d->texXF + d->widthF) / textureWidth;
  const float v0 = d->texYF / textureHeight;
  const float v1 = (d->texYF + d->heightF) / textureHeight;
  d->vertices[0] = GraphDrawVertex{left, top, u0, v0};
  d->vertices[1] = GraphDrawVertex{right, top, u1, v0};
  d->vertices[2] = GraphDrawVertex{left, bottom, u0, v1};
  d->vertices[3] = GraphDrawVertex{right, bottom, u1, v1};
  // Marks the corners on or above the diagonal from the graph's bottom left to its top right. In a
  // 200 x 100 graph the slope is 0.5, so (200, 0) gets 1 and (200, 100) gets 0. A zero width must
  // not reach the division.
  const float slope = graph->widthF != 0.0f ? graph->heightF / graph->widthF : 0.0f;
  for (int corner = 0; corner < 4; ++corner) {
    const GraphDrawVertex& c = d->vertices[corner];
    d->cornerFlags[corner] = c.y <= graph->heightF - slope * c.x ? 1 : 0;
  }
}

int SetupSoftwareView(GraphHandleData* graph) {
  // The old view is released before its field is reused for the new one. Whether deriving worked
  // is read from the image afterwards.
  MemImgRelease(&graph->image.software);
  MemImgDerive(&graph->image.software, &graph->original->store.software, graph->x, graph->y, graph->width,
               graph->height);
  return MemImgIsValid(&graph->image.software) != 0 ? 0 : -1;
}

}  // namespace

int Graphics_Graph_SetupTiles(ObjectHandle handle, int floatMode, int noWait) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
  if (graph == nullptr || graph->original == nullptr) return -1;
  GraphOriginalImage* original = graph->original;
  if (original->request.hardware == 0) return SetupSoftwareView(graph);

  const Span across = floatMode != 0 ? Span{graph->xF, graph->widthF}
                                     : Span{static_cast<float>(graph->x), static_cast<float>(graph->width)};
  const Span down = floatMode != 0 ? Span{graph->yF, graph->heightF}
                                   : Span{static_cast<float>(graph->y), static_cast<float>(graph->height)};
  GraphTextureTile* tiles = Graph_Tiles(original);
  // The overlapping tiles are collected first, because their number decides whether the handle's
  // entry must grow before draw tiles are written into it.
  std::vector<int> marked;
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    const GraphTextureTile& t = tiles[i];
    if (t.usedWidth > 0 && t.usedHeight > 0 &&
        Overlaps(across, static_cast<float>(t.x), static_cast<float>(t.usedWidth)) &&
        Overlaps(down, static_cast<float>(t.y), static_cast<float>(t.usedHeight))) {
      marked.push_back(i);
    }
  }
  if (marked.empty()) {
    Log_Add(u"テクスチャ描画情報の作成に失敗しました\n");
    return -1;
  }
  const int count = static_cast<int>(marked.size());
  // The entry is enlarged when the count exceeds kGraphEntryDrawTiles and the entry is still too
  // small; it is not shrunk for a lower count.
  if (count > kGraphEntryDrawTiles && graph->header.entrySize < Graph_EntrySize(count)) {
    if (Handle_ResizeEntry(handle, Graph_EntrySize(count)) < 0) {
      Log_Add(u"画像描画情報格納用メモリの確保に失敗しました\n");
      return -1;
    }
    // Resizing may move the entry, so the graph pointer is fetched again. `tiles` stays usable
    // because it belongs to the separately allocated original.
    graph = reinterpret_cast<GraphHandleData*>(Handle_Lookup(handle));
  }
  graph->image.hardware.drawTileCount = count;
  GraphDrawTile* drawTiles = Graph_DrawTiles(graph);
  for (int k = 0; k < count; ++k) FillDrawTile(&drawTiles[k], graph, &tiles[marked[k]], floatMode);
  return 0;
}

namespace {

// Intersects the area with the transfer and expresses the overlap in both systems. For an area at
// 256 of width 256 and a transfer at x 200, width 100, sourceX 10, the overlap 256 to 300 is 0 to
// 44 in the tile and 66 to 110 in the source. The sums use 64 bits so large positions cannot
// overflow.
int ClipAgainst(int areaX, int areaY, int areaWidth, int areaHeight, int sourceX, int sourceY, int width, int height,
                int x, int y, win32::RECT* tileRect, win32::RECT* sourceRect, int align4) {
  const std::int64_t left = std::max<std::int64_t>(areaX, x);
  const std::int64_t top = std::max<std::int64_t>(areaY, y);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{areaX} + areaWidth, std::int64_t{x} + width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{areaY} + areaHeight, std::int64_t{y} + height);
  // On this return the caller's rectangles have not been written.
  if (left >= right || top >= bottom) return -1;
  const auto at = [](std::int64_t value) { return static_cast<std::int32_t>(value); };
  *tileRect = win32::RECT{at(left - areaX), at(top - areaY), at(right - areaX), at(bottom - areaY)};
  *sourceRect = win32::RECT{at(left - x + sourceX), at(top - y + sourceY), at(right - x + sourceX),
                            at(bottom - y + sourceY)};
  // Rounds every edge up to a block boundary, so a span of 0 to 6 becomes 0 to 8 and takes in the
  // partly filled last block.
  if (align4 != 0) {
    for (win32::RECT* r : {tileRect, sourceRect}) {
      r->left = RoundUp4(r->left);
      r->top = RoundUp4(r->top);
      r->right = RoundUp4(r->right);
      r->bottom = RoundUp4(r->bottom);
    }
  }
  return 0;
}

}  // namespace

// Clips against the used part, which keeps the padding of a larger texture out of the transfer.
int Graphics_Tile_ClipRect(const GraphTextureTile* tile, int sourceX, int sourceY, int width, int height, int x, int y,
                           win32::RECT* tileRect, win32::RECT* sourceRect, int align4) {
  return ClipAgainst(tile->x, tile->y, tile->usedWidth, tile->usedHeight, sourceX, sourceY, width, height, x, y,
                     tileRect, sourceRect, align4);
}

int Graphics_Tile_ClipRect2(const GraphDrawTile* tile, int sourceX, int sourceY, int width, int height, int x, int y,
                            win32::RECT* tileRect, win32::RECT* sourceRect, int align4) {
  if (ClipAgainst(tile->drawX, tile->drawY, tile->width, tile->height, sourceX, sourceY, width, height, x, y, tileRect,
                  sourceRect, align4) < 0) {
    return -1;
  }
  // The clip result is relative to the visible piece, which may start inside its texture. With
  // drawX 0 and texX 100, a transfer covering 20 to 30 lands at 120 to 130; the source rectangle
  // needs no shift.
  tileRect->left += tile->texX;
  tileRect->right += tile->texX;
  tileRect->top += tile->texY;
  tileRect->bottom += tile->texY;
  return 0;
}

}  // namespace RuZiv
