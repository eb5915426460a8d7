// The image store of a new graph and empty graphs.

#include <cstdint>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/graph/RzGraphStoreJob.h"
#include "library/graphics/graph/RzGraphTiling.h"

namespace RuZiv {

namespace {

// Four 32-bit float channels.
constexpr int kLargestPixelBytes = 16;

constexpr char16_t kOriginalAllocFailed[] = u"グラフィックのオリジナル画像データ保存用メモリの確保に失敗しました\n";

// Depths other than 24 and 32 give kind 0 without an error.
int DepthBufferKind(int depthBits) {
  if (depthBits == 24) return 1;
  if (depthBits == 32) return 2;
  return 0;
}

// Fills the original's tile records from the layout, then has the back end create the textures.
// The original must have been allocated for tiles.size() tiles, because the records and back-end
// blocks are written here without a further check.
int CreateTextures(GraphOriginalImage* original, const GraphCreateParams* params,
                   const std::vector<GraphTextureTile>& tiles) {
  original->pixelFormat = Graphics_PixelFormat_FromRequest(&original->request);
  original->store.hardware.mipLevels = original->request.mipLevels;
  original->store.hardware.tileCount = static_cast<int>(tiles.size());
  GraphTextureTile* records = Graph_Tiles(original);
  GraphTileBackEnd* blocks = Graph_TileBackEnds(original);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    records[i] = tiles[i];
    // The layout leaves backEnd null and the assignment above copies that null, so the link to the
    // tile's own block has to be set after the copy.
    records[i].backEnd = &blocks[i];
  }
  // A depth buffer takes both a drawable graph and the caller's request; otherwise the two fields
  // keep the zeros of the allocation.
  if (original->request.drawable != 0 && params->depthBuffer != 0) {
    original->hasDepthBuffer = 1;
    original->depthBufferKind = DepthBufferKind(params->depthBits);
  }
  return Graphics_Hardware_CreateTexture(original, nullptr) < 0 ? -1 : 0;
}

// The software counterpart of CreateTextures. A blend graph becomes a byte image and returns
// before pixelFormat is set, so that field stays zero. Other graphs get the 16-bit or 32-bit kind,
// and a colour depth other than 16 means 32.
int CreateMemoryImage(GraphOriginalImage* original) {
  const GraphTextureRequest& r = original->request;
  MEMIMG* store = &original->store.software;
  if (r.blendGraph != 0) {
    if (MemImgCreate(store, original->width, original->height, -1, 0, kMemImgKindByte, 0, 0, 0, nullptr) < 0) {
      Log_Add(u"ブレンド画像用メモリイメージの作成に失敗しました\n");
      return -1;
    }
    return 0;
  }
  const bool is16 = r.colorBits == 16;
  const int kind = is16 ? kMemImgKind16 : kMemImgKind32;
  // A palette takes precedence: when both are requested, alpha is 0 for the format choice and for
  // the image creation alike.
  const int alpha = r.palette != 0 ? 0 : r.alphaChannel;
  original->pixelFormat = is16 ? (alpha != 0 ? kGraphSoftFormat16Alpha : kGraphSoftFormat16)
                               : (alpha != 0 ? kGraphSoftFormat32Alpha : kGraphSoftFormat32);
  // A palette image starts with this value because its transparent value is a palette index,
  // looked up after pixels are written. Other images get the transparent colour packed in their
  // own pixel format; 0xFF8000 is split into 255, 128 and 0.
  std::uint32_t key = 0xFFFF;
  if (r.palette == 0) {
    const std::uint32_t c = original->transparentColor;
    key = ColorFormat_PackColor(MemImgColorFormat(kind, alpha, 0), static_cast<int>((c >> 16) & 0xFF),
                                static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF), 255);
  }
  if (MemImgCreate(store, original->width, original->height, -1, key, kind, r.palette, alpha, 1, nullptr) < 0) {
    Log_Add(u"メモリイメージの作成に失敗しました\n");
    return -1;
  }
  return 0;
}

}  // namespace

// Validates the size, lays out the tiles, allocates the original, creates its textures or memory
// image and finally builds the graph's view. The handle must not hold an original yet, since
// graph->original is overwritten without a release.
int Graphics_Graph_CreateStore(const GraphCreateParams* params, ObjectHandle handle, int width, int height,
                               int /*ignored*/, int alpha, int palette, int paletteBits, int blockKind, int mipLevels,
                               int noWait) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, 1);
  if (graph == nullptr || width < 1 || height < 1) return -1;
  // No image of the layer is larger than a base image can be; refusing here
  // keeps absurd sizes from reaching the texture or memory-image creation.
  if (std::int64_t{width} * height > kMaxImageBytes / kLargestPixelBytes) {
    Log_Add(kOriginalAllocFailed);
    return -1;
  }
  GraphTextureRequest request{};
  Graphics_TextureRequest_Fill(&request, params, width, height, alpha, palette, paletteBits, blockKind, mipLevels);
  const bool hardware = request.hardware != 0;

  // Stays empty on the software path, so the original is then allocated for zero tiles.
  std::vector<GraphTextureTile> tiles;
  if (hardware) {
    const int blockCompressed = blockKind >= 1 && blockKind <= 7 ? 1 : 0;
    if (Graphics_Tile_Layout(width, height, params->maxTileSize, blockCompressed, params->userPixels != nullptr,
                             &tiles) < 0) {
      Log_Add(kOriginalAllocFailed);
      return -1;
    }
    // A drawable graph has to fit in one texture. This return comes before the allocation, so
    // nothing is left to free.
    if (request.drawable != 0 && tiles.size() > 1) return -1;
  }
  auto* original = static_cast<GraphOriginalImage*>(
      Memory_AllocZeroed(Graph_OriginalSize(static_cast<int>(tiles.size())), __FILE__, __LINE__));
  if (original == nullptr) {
    Log_Add(kOriginalAllocFailed);
    return -1;
  }
  // From here on deleting the graph frees the store, whatever fails next.
  graph->original = original;
  // The block comes zeroed, so -1 has to be written explicitly.
  original->movie = -1;
  original->request = request;
  original->transparentColor = params->transparentColor;
  original->userPixels = params->userPixels;
  original->width = width;
  original->height = height;
  original->referenceCount = 1;
  graph->keepOnDeleteAll = params->keepOnDeleteAll;
  graph->keepUntilEnd = params->keepUntilEnd;
  // The view starts as the whole original. The float copies must match the integers even though
  // floatMode 0 is used below, because the corner flags of the draw tiles are computed from widthF
  // and heightF.
  graph->x = graph->y = 0;
  graph->xF = graph->yF = 0.0f;
  graph->width = width;
  graph->height = height;
  graph->widthF = static_cast<float>(width);
  graph->heightF = static_cast<float>(height);

  const int made = hardware ? CreateTextures(original, params, tiles) : CreateMemoryImage(original);
  if (made < 0) return -1;
  // Comes last because the view is derived from the finished textures or memory image.
  return Graphics_Graph_SetupTiles(handle, 0, noWait);
}

// Makes the handle first and then fills its store, either here or in a loader job. A handle
// returned on the job path does not yet mean success: the job records its result in the handle's
// asyncResult later.
ObjectHandle Graphics_Graph_MakeEmpty(const GraphCreateParams* params, int width, int height, int ignoredFlag,
                                      int palette, int paletteBits, int async, int noWait) {
  if (noWait == 0) Graphics_WaitWhileInactive();
  const ObjectHandle handle = Handle_Create(kHandleType_Graph, noWait != 0 ? 1 : 0, -1);
  if (handle < 0) return -1;
  // A caller that must not wait gets the store built directly, even when asynchronous loading is
  // on.
  if (async != 0 && noWait == 0) {
    if (Graphics_Graph_QueueCreateStore(params, handle, width, height, ignoredFlag, palette, paletteBits) < 0) {
      // No job will run to end this handle, so it is deleted here.
      Graphics_Graph_Delete(handle);
      return -1;
    }
    return handle;
  }
  const int result = Graphics_Graph_CreateStore(params, handle, width, height, ignoredFlag, params->alphaChannel,
                                                palette, paletteBits, 0, -1, noWait);
  // Ends the count begun with the handle and passes on whether creation failed; on the other path
  // the job makes this call itself.
  Handle_EndCallCount(handle, noWait, result < 0);
  return result < 0 ? -1 : handle;
}

ObjectHandle Graphics_Graph_MakeBlank(int width, int height, int ignoredFlag) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_FromSettings(&params);
  // The parameter block may live on this stack frame, because a queued job carries its own copy.
  return Graphics_Graph_MakeEmpty(&params, width, height, ignoredFlag, 0, 0, Library_IsAsyncLoading(), 0);
}

}  // namespace RuZiv
