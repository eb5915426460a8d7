#pragma once
// Everything the glyph cache asks of the graphics front end, in one place:
// whether hardware draws, the device and its texture limit, the screen
// size, the texture colour format, and the cache graphs (made, derived,
// watched for deletion, filled by rectangle transfers, deleted). Each call
// stands for one call of the graphics front end.
//
// Until graph creation exists in the front end, the cache graphs here are
// stand-ins: each is a memory image of the requested size that takes the
// transferred pixels, and every transfer is recorded so that tests can
// count uploads. Tests may also pose as a hardware device.

#include <cstdint>
#include <vector>

#include "library/image/base/RzBaseImage.h"
#include "library/image/memimg/RzMemImg.h"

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
// `colorBits` with the two flags given and the block's two further cache
// fields set; `async` makes it as a loader job. The graph, or -1.
int FontCacheGraph_MakeSheet(int colorBits, int firstFlag, int secondFlag, int width, int height, int async);
// A graph showing a rectangle of another; -1 on failure.
int FontCacheGraph_Derive(int graph, int x, int y, int width, int height, int async);
// Clears *flag now; the deletion of the graph sets it to 1.
int FontCacheGraph_SetDeleteNotify(int graph, std::int32_t* flag);
int FontCacheGraph_QueryTextureSize(int graph, int* width, int* height);
// The rectangle [left, right) x [top, bottom) of the image into the graph
// at (destX, destY), without alpha image, keyed as the front end's second
// graph-creation option says.
int FontCacheGraph_TransferRect(const BaseImage* image, int left, int top, int right, int bottom, int destX,
                                int destY, int graph);
int FontCacheGraph_Delete(int graph);

// ---- The stand-in's controls, for tests --------------------------------------

struct FontCacheGraphDevice {
  // 0: follow the graphics front end (no texture caches without a device).
  int posing;
  int hardwareDrawing;
  int deviceExists;
  int largestTextureSide;
  int screenWidth;
  int screenHeight;
  // Non-zero: making a sheet fails.
  int failSheets;
};
struct FontCacheUpload {
  int graph;
  int left;
  int top;
  int right;
  int bottom;
  int destX;
  int destY;
};
FontCacheGraphDevice& FontCacheGraph_StandInDevice();
// Every transfer since the last clear, in order.
const std::vector<FontCacheUpload>& FontCacheGraph_StandInUploads();
void FontCacheGraph_StandInClearUploads();
// The stand-in graph's pixels (null for an unknown graph).
const MEMIMG* FontCacheGraph_StandInImage(int graph);
// As a lost device does: every stand-in graph is deleted and its
// notification set.
void FontCacheGraph_StandInDeleteAll();

}  // namespace RuZiv
