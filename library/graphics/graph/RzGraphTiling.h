#pragma once
// Texture tiling: a hardware original image is cut into textures the
// device accepts (its largest side, powers of two, square textures), and
// every graph gets one draw tile per texture tile its rectangle overlaps.
// Uploads are clipped against the tiles.

#include <cstdint>
#include <vector>

#include "library/graphics/graph/RzGraphRecord.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// No image is cut into more textures than this; larger counts would only
// come from absurd sizes and would exhaust memory.
inline constexpr int kGraphMaxTextureTiles = 65536;

// Splits one side of `length` pixels into texture sizes (appended to
// `sizes`); maxSize 0 = the device's largest texture. The number of sizes.
int Graphics_Texture_SplitSize(int length, std::vector<std::uint16_t>* sizes, int fitOnly, int forceSplit, int maxSize,
                               int blockCompressed);
// The texture tiles of an original image of that size, row by row (square
// extras last); positions, used and texture sizes set, backEnd null. -1
// when it would need more than kGraphMaxTextureTiles tiles.
int Graphics_Tile_Layout(int width, int height, int maxTileSize, int blockCompressed, int userPixels,
                         std::vector<GraphTextureTile>* tiles);
// Builds the graph's image view (software) or draw tiles (hardware). 0 or
// -1 (logged).
int Graphics_Graph_SetupTiles(ObjectHandle handle, int floatMode, int noWait);
// The overlap of the transfer (x, y, width x height, original pixels) with
// the tile: relative to the tile, and relative to the transfer plus the
// source origin. -1 when they do not overlap.
int Graphics_Tile_ClipRect(const GraphTextureTile* tile, int sourceX, int sourceY, int width, int height, int x, int y,
                           win32::RECT* tileRect, win32::RECT* sourceRect, int align4);
// The same for a draw tile (graph coordinates); texX and texY are added to
// the tile rectangle.
int Graphics_Tile_ClipRect2(const GraphDrawTile* tile, int sourceX, int sourceY, int width, int height, int x, int y,
                            win32::RECT* tileRect, win32::RECT* sourceRect, int align4);

}  // namespace RuZiv
