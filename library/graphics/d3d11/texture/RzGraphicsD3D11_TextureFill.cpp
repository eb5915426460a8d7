// Filling and copying image textures: a render-target image is cleared
// through its views and copied into by the transfer pass; another image
// gets the copied pixels through the front end's read and write.

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/screen/RzGraphicsCapture.h"

namespace RuZiv {

namespace {

// Clears graph images, and copies a rectangle of a graph or the screen into one. Both jobs flush
// the waiting 2D batch first, so that earlier draws land before the change. The image's drawable
// flag then picks the path: a clear turns down an image without it, while a copy reads the source
// into memory and writes it through the front end. Into a drawable image the copy is drawn piece
// by piece, through the first target view of the destination tile.
constexpr int kNotARenderTarget = 2;

}  // namespace

int Graphics_D3D11_ClearGraph(GraphHandleData* graph, int red, int green, int blue, int alpha, int /*noWait*/) {
  if (g_D3D11Device == nullptr) return -1;
  if (graph == nullptr || graph->original == nullptr) return -1;
  GraphOriginalImage* original = graph->original;
  // The answer 2 means the image is not drawable and nothing was cleared; -1 is kept for a missing
  // device or graph.
  if (original->request.drawable == 0) return kNotARenderTarget;
  const int async = Graphics_D3D11_OnLoadingThread();
  GraphicsApi_CallAsync<&Graphics_D3D11_FlushBatch, int, int>(async != 0, -1, 0);
  // Direct3D takes colours as 0.0 to 1.0, so 255 becomes 1.0 and 51 becomes 0.2.
  const float colour[4] = {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    D3D11TextureData* data = Graphics_D3D11_TextureDataOf(&tiles[i]);
    // View 0 is the first mip level of the first face; further levels and faces keep what they
    // held. A tile without views is passed over.
    if (data->targetViews != nullptr && data->targetViews[0] != nullptr) {
      GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(data->targetViews[0], colour, async);
    }
  }
  return 0;
}

int Graphics_D3D11_CopyGraphRect(const GraphRectCopy* copy) {
  if (g_D3D11Device == nullptr || copy == nullptr || copy->destination == nullptr) return -1;
  Graphics_D3D11_FlushBatch(-1, 0);
  const win32::RECT& r = copy->rect;
  if (copy->destination->original->request.drawable == 0) {
    BaseImage image{};
    if (Graphics_DrawTarget_LockRead(&r, &image, copy->sourceHandle, copy->sourceSurface, copy->sourceMip, 0, 0) < 0) {
      return -1;
    }
    // The locked image holds just the rectangle, so it is written from its own 0,0 in full size.
    const int result = Graphics_Graph_WriteImageRect(0, 0, image.width, image.height, copy->destX, copy->destY,
                                                     copy->destination->header.handle, &image, nullptr, 0, 0, 0, 0);
    // Unlocked before the result is looked at, so that a failed write does not leave the source
    // locked.
    Graphics_DrawTarget_Unlock();
    return result < 0 ? -1 : 0;
  }
  d3d11::ID3D11ShaderResourceView* screenView = nullptr;
  d3d11::ID3D11Texture2D* const screen = copy->source == nullptr ? Graphics_D3D11_ScreenTexture(&screenView) : nullptr;
  for (const GraphCopyPiece& piece : Graphics_Graph_CopyPieces(copy)) {
    d3d11::ID3D11Texture2D* source = screen;
    d3d11::ID3D11ShaderResourceView* sourceView = screenView;
    // A piece without a source tile reads the screen found above.
    if (piece.sourceTile != nullptr) {
      const D3D11TextureData* data = Graphics_D3D11_TextureDataOf(piece.sourceTile);
      source = data->texture;
      sourceView = data->resourceView;
    }
    D3D11TextureData* destination = Graphics_D3D11_TextureDataOf(piece.destinationTile);
    if (source == nullptr || destination->targetViews == nullptr) return -1;
    d3d11::ID3D11Texture2D* drawn =
        destination->multisampleTexture != nullptr ? destination->multisampleTexture : destination->texture;
    // A failure ends the copy here; pieces drawn before it stay in the destination.
    if (Graphics_D3D11_StretchTextureRect(source, sourceView, &piece.from, drawn, destination->targetViews[0],
                                          &piece.to, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                          nullptr, 0) < 0)
      return -1;
  }
  return 0;
}

}  // namespace RuZiv
