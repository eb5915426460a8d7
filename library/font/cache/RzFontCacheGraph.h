#pragma once
// Everything the glyph cache asks of the graphics front end, in one place:
// whether hardware draws, the device and its texture limit, the screen
// size, the texture colour format, and the cache graphs (made, derived,
// watched for deletion, filled by rectangle transfers, deleted). Each call
// stands for one call of the graphics front end.

#include <cstdint>

#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// Hardware drawing is in use (the hardware flag set, software rendering
// off): glyph caches go into textures.
int FontCacheGraph_HardwareDrawing();
// Non-zero while the drawing device exists.
int FontCacheGraph_DeviceExists();
// The device's largest texture side.
int FontCacheGraph_LargestTextureSide();
void FontCacheGraph_ScreenSize(int* width, int* height);
// The front end's texture format for the request (never float).
void FontCacheGraph_TextureColorFormat(ColorFormat* format, int alpha, int transparency, int thirtyTwoBits);

// An empty graph for a cache sheet, made from a creation block of
// `colorBits` with the two flags given, marked as a texture that is
// rewritten often and kept when all graphs are deleted. `inJob` is set
// when the font is being made by a loader job. The graph, or -1.
int FontCacheGraph_MakeSheet(int colorBits, int firstFlag, int secondFlag, int width, int height, int inJob);
// A graph showing a rectangle of another; -1 on failure.
int FontCacheGraph_Derive(int graph, int x, int y, int width, int height, int inJob);
// Clears *flag now; the deletion of the graph sets it to 1.
int FontCacheGraph_SetDeleteNotify(int graph, std::int32_t* flag);
int FontCacheGraph_QueryTextureSize(int graph, int* width, int* height);
// The rectangle [left, right) x [top, bottom) of the image into the graph
// at (destX, destY), without alpha image, keyed as the front end's second
// graph-creation option says.
int FontCacheGraph_TransferRect(const BaseImage* image, int left, int top, int right, int bottom, int destX,
                                int destY, int graph);
int FontCacheGraph_Delete(int graph);

}  // namespace RuZiv
