// Device operations on whole graph textures: filling a render-target graph
// with a colour, copying a rectangle into a graph, resolving a multisampled
// surface, and a movie frame copied into its graph.

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/graphics/RzGraphicsRoomHooks.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"

namespace RuZiv {

namespace {

// Changes or copies the pixels of graph textures with device calls, mainly ColorFill and
// StretchRect. Clearing and rectangle copies first send out waiting draws and end the scene, so
// that earlier drawing comes before the change. A rectangle copy takes one of two ways: surface to
// surface for a drawable destination, or through a locked CPU image for others. Resolving and
// movie frames are single copies that quietly do nothing when a surface is absent.
constexpr int kNotARenderTarget = 2;

// Wraps the flush as a function without parameters, the form passed to CallAsync as a template
// argument.
int FlushOnMainThread() { return Graphics_Hardware_FlushBatch(0); }

// The waiting batch and model draws go out before the scene ends, since they still belong to the
// picture as it was before the fill or copy.
void FlushAndEndScene(int async) {
  GraphicsApi_CallAsync<&FlushOnMainThread>(async != 0);
  Graphics_Models_FlushPendingDraw();
  Graphics_D3D9_EndScene();
}

}  // namespace

int Graphics_D3D9_ClearGraph(GraphHandleData* graph, int red, int green, int blue, int alpha, int /*noWait*/) {
  if (g_D3D9Device == nullptr) return -1;
  if (graph == nullptr || graph->original == nullptr) return -1;
  GraphOriginalImage* original = graph->original;
  // A separate code, neither success nor -1, tells the caller that the device cannot fill this
  // image as a render target.
  if (original->request.drawable == 0) return kNotARenderTarget;
  const int async = Graphics_D3D9_OnLoadingThread();
  FlushAndEndScene(async);
  // Each component must lie in 0 to 255, as nothing masks the shifted values. Alpha 255, red 16,
  // green 32 and blue 48 give 0xFF102030.
  const d3d9::D3DCOLOR colour = static_cast<d3d9::D3DCOLOR>(alpha) << 24 | static_cast<d3d9::D3DCOLOR>(red) << 16 |
                                static_cast<d3d9::D3DCOLOR>(green) << 8 | static_cast<d3d9::D3DCOLOR>(blue);
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    D3D9TextureData* data = Graphics_D3D9_TextureDataOf(&tiles[i]);
    // Only the image part of the tile is filled; texels beyond it keep their values.
    const win32::RECT used{0, 0, tiles[i].usedWidth, tiles[i].usedHeight};
    for (d3d9::IDirect3DSurface9* surface : data->surfaces) {
      if (surface != nullptr) GraphicsApi_IDirect3DDevice9_ColorFill_ASync(surface, &used, colour, async);
    }
    // What is drawn into the graph next lands on its multisampled surface,
    // whose resolve would otherwise bring back what was there before.
    if (data->multisampleSurface != nullptr)
      GraphicsApi_IDirect3DDevice9_ColorFill_ASync(data->multisampleSurface, &used, colour, async);
  }
  return 0;
}

int Graphics_D3D9_CopyGraphRect(const GraphRectCopy* copy) {
  if (g_D3D9Device == nullptr || copy == nullptr || copy->destination == nullptr ||
      copy->destination->original == nullptr)
    return -1;
  FlushAndEndScene(0);
  const win32::RECT& r = copy->rect;
  // StretchRect cannot write to a texture that is no render target, so the source is locked for
  // reading and its pixels are uploaded like any other image.
  if (copy->destination->original->request.drawable == 0) {
    BaseImage image{};
    if (Graphics_DrawTarget_LockRead(&r, &image, copy->sourceHandle, copy->sourceSurface, copy->sourceMip, 0, 0) < 0)
      return -1;
    const int result = Graphics_Graph_WriteImageRect(0, 0, image.width, image.height, copy->destX, copy->destY,
                                                     copy->destination->header.handle, &image, nullptr, 0, 0, 0, 0);
    // The lock is ended before the result is looked at, so a failed write does not leave the
    // source locked.
    Graphics_DrawTarget_Unlock();
    return result < 0 ? -1 : 0;
  }
  // The screen is the sub back buffer while there is one (full screen).
  d3d9::IDirect3DSurface9* const screen = Graphics_D3D9_ScreenSurface();
  // A surface number outside 0 to 5 is read as face 0.
  const int face = copy->sourceSurface >= 0 && copy->sourceSurface < kD3D9CubeFaces ? copy->sourceSurface : 0;
  for (const GraphCopyPiece& piece : Graphics_Graph_CopyPieces(copy)) {
    d3d9::IDirect3DSurface9* source = screen;
    if (piece.sourceTile != nullptr) {
      const D3D9TextureData* data = Graphics_D3D9_TextureDataOf(piece.sourceTile);
      // Drawing lands on the multisampled surface first, so where there is one it holds the newest
      // pixels and is preferred to the texture. A piece without a source tile reads the screen.
      source = data->multisampleSurface != nullptr ? data->multisampleSurface : data->surfaces[face];
    }
    d3d9::IDirect3DSurface9* destination = Graphics_D3D9_TextureDataOf(piece.destinationTile)->surfaces[0];
    if (source != nullptr && destination != nullptr)
      GraphicsApi_IDirect3DDevice9_StretchRect(source, &piece.from, destination, &piece.to, d3d9::D3DTEXF_NONE);
  }
  return 0;
}

// The level is used directly as an index into the six surface slots and must lie in 0 to 5. An
// empty slot means there is nothing to do and still gives 0.
int Graphics_D3D9_Texture_ResolveMSAA(D3D9TextureData* data, int level) {
  if (data == nullptr || data->multisampleSurface == nullptr || data->surfaces[level] == nullptr) return 0;
  GraphicsApi_IDirect3DDevice9_StretchRect(data->multisampleSurface, nullptr, data->surfaces[level], nullptr,
                                           d3d9::D3DTEXF_NONE);
  return 0;
}

// The decoder's frame surface, where it has one, onto the first tile's
// image part, unscaled.
int Graphics_D3D9_UpdateMovieSurface(MovieHandleData* movie, GraphHandleData* graph) {
  if (g_D3D9Device == nullptr) return -1;
  if (movie == nullptr || movie->IsTheora == 0 || movie->Decoder == nullptr) return 0;
  auto* frame = static_cast<d3d9::IDirect3DSurface9*>(Theora_GetSurface(movie->Decoder));
  D3D9TextureData* data = Graphics_D3D9_FirstTileOf(graph);
  // A decoder without a frame surface is no error: the result is 0 and the graph stays as it was.
  if (frame == nullptr || data == nullptr || data->surfaces[0] == nullptr) return 0;
  const GraphTextureTile& tile = Graph_Tiles(graph->original)[0];
  // One rectangle serves both sides, which keeps the copy unscaled; the frame surface must be at
  // least as large as the tile's image part.
  const win32::RECT part{0, 0, tile.usedWidth, tile.usedHeight};
  GraphicsApi_IDirect3DDevice9_StretchRect(frame, &part, data->surfaces[0], &part, d3d9::D3DTEXF_NONE);
  return 0;
}

}  // namespace RuZiv
