// The Direct3D 11 objects of graph textures: per tile a texture (and a
// multisampled one when the image asks for samples), the views drawing
// needs, and a depth texture of its own when the screen's depth buffer
// cannot serve the image. Released tile by tile; a view still bound as a
// shader resource is unbound first.

#include <cstdlib>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

constexpr d3d11::UINT kBindShaderResource = 0x8;
constexpr d3d11::UINT kBindRenderTarget = 0x20;
constexpr d3d11::UINT kBindDepthStencil = 0x40;
constexpr d3d11::UINT kMiscTextureCube = 0x4;
constexpr int kCubeFaces = 6;
// View dimensions.
constexpr int kRtvTexture2D = 4;
constexpr int kRtvTexture2DArray = 5;
constexpr int kRtvTexture2DMs = 6;
constexpr int kDsvTexture2D = 3;
constexpr int kDsvTexture2DMs = 5;
constexpr int kSrvTexture2D = 4;
constexpr int kSrvTextureCube = 9;
// The depth format that is never read as a texture. CreateOwnDepth leaves out the shader-resource
// flag for it, and CreateResourceViews makes no view of it.
constexpr int kD16Unorm = 55;
// Below this feature level Graphics_D3D11_CreateTexture ignores a request for samples and makes a
// single-sampled image.
constexpr d3d11::D3D_FEATURE_LEVEL kFeatureLevel10 = 0xA000;
constexpr win32::HRESULT kOk = 0;

// Serves both as the array size of the textures and as a factor in the size of the view table, so
// creating, clearing and releasing must all take the count from here.
int Faces(const GraphOriginalImage* original) { return original->request.cubeMap != 0 ? kCubeFaces : 1; }

// Describes both textures of a tile, which differ only in samples and quality. Size, levels and
// format have to match, since ResolveImage copies from one into the other.
d3d11::D3D11_TEXTURE2D_DESC TileDesc(const GraphOriginalImage* original, const GraphTextureTile* tile, int format,
                                     d3d11::UINT samples, d3d11::UINT quality) {
  const GraphTextureRequest& r = original->request;
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  desc.Width = static_cast<d3d11::UINT>(tile->textureWidth);
  desc.Height = static_cast<d3d11::UINT>(tile->textureHeight);
  desc.MipLevels = static_cast<d3d11::UINT>(Graphics_D3D11_MipLevelsOf(original));
  desc.ArraySize = static_cast<d3d11::UINT>(Faces(original));
  desc.Format = static_cast<dxgi::DXGI_FORMAT>(format);
  desc.SampleDesc = dxgi::DXGI_SAMPLE_DESC{samples, quality};
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  // Every image can be sampled; only drawable ones can also have render-target views, which
  // Direct3D 11 refuses on a texture made without that flag.
  desc.BindFlags = r.drawable != 0 ? kBindShaderResource | kBindRenderTarget : kBindShaderResource;
  // The cube flag needs an array of six slices, or a multiple of six. Faces supplies six under the
  // same condition.
  desc.MiscFlags = r.cubeMap != 0 ? kMiscTextureCube : 0;
  return desc;
}

int Fail(const char16_t* message) {
  Log_Add(message);
  return -1;
}

int FailWithSize(const char16_t* format, int dxgiFormat, const GraphTextureTile* tile) {
  Log_Printf(format, dxgiFormat, tile->textureWidth, tile->textureHeight);
  return -1;
}

// Views of every face and mip level, on the texture drawing writes into.
int CreateTargetViews(const GraphOriginalImage* original, GraphTextureTile* tile, int format, d3d11::UINT samples,
                      int async) {
  D3D11TextureData* data = Graphics_D3D11_TextureDataOf(tile);
  const int mips = Graphics_D3D11_MipLevelsOf(original);
  const int faces = Faces(original);
  if (data->targetViews == nullptr) {
    // Zeroed, because a null entry means "not made yet" to the loop below, to ClearNewTarget and
    // to the release.
    data->targetViews = static_cast<d3d11::ID3D11RenderTargetView**>(
        Memory_AllocZeroed(sizeof(void*) * static_cast<std::size_t>(mips * faces), "RiZuzizoziD3U11", __LINE__));
    if (data->targetViews == nullptr) {
      return Fail(u"テクスチャ用レンダーターゲットビューのアドレスを保存するためのメモリの確保に失敗しました\n");
    }
  }
  // With samples, drawing goes into the multisampled texture and reaches the sampled one only
  // through ResolveImage. CreateTile must therefore have made that texture before this runs.
  d3d11::ID3D11Texture2D* drawn = data->multisampleTexture != nullptr ? data->multisampleTexture : data->texture;
  for (int face = 0; face < faces; ++face) {
    for (int mip = 0; mip < mips; ++mip) {
      // Same order as ViewIndex in the target code: with 4 levels, face 2 at level 1 is entry 9.
      // Changing one without the other would draw into the wrong face or level.
      d3d11::ID3D11RenderTargetView** view = &data->targetViews[face * mips + mip];
      // Views that exist are kept, so a call repeated after a failure makes only those still
      // missing.
      if (*view != nullptr) continue;
      d3d11::D3D11_RENDER_TARGET_VIEW_DESC desc{};
      desc.Format = static_cast<dxgi::DXGI_FORMAT>(format);
      if (original->request.cubeMap != 0) {
        // One face of the array: that slice at this level.
        desc.ViewDimension = kRtvTexture2DArray;
        desc.Texture2DArray.MipSlice = static_cast<d3d11::UINT>(mip);
        desc.Texture2DArray.FirstArraySlice = static_cast<d3d11::UINT>(face);
        desc.Texture2DArray.ArraySize = 1;
      } else {
        desc.ViewDimension = samples > 1 ? kRtvTexture2DMs : kRtvTexture2D;
        // A multisampled view has no level to choose, so the slice only counts for the plain
        // dimension.
        desc.Texture2D.MipSlice = static_cast<d3d11::UINT>(mip);
      }
      if (GraphicsApi_ID3D11Device_CreateRenderTargetView_ASync(drawn, &desc, view, async) != kOk) {
        return FailWithSize(u"テクスチャ用レンダーターゲットビューの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d \n",
                            format, tile);
      }
    }
  }
  return 0;
}

// Takes a tile's depth objects down to null pointers, so calling it again does nothing. The level
// count must be the one the view table was allocated with, since the table does not store its own
// length.
void ReleaseDepth(D3D11TextureData* data, int mips, int async) {
  if (data->depthViews != nullptr) {
    for (int mip = 0; mip < mips; ++mip) {
      if (data->depthViews[mip] != nullptr) GraphicsApi_ID3D11DepthStencilView_Release_ASync(data->depthViews[mip], async);
    }
    Memory_Free(data->depthViews);
    data->depthViews = nullptr;
  }
  // Graphics_D3D11_UnbindTexture also releases the view, so there is no release call here, only
  // the pointer left to clear.
  if (data->depthResourceView != nullptr) Graphics_D3D11_UnbindTexture(data->depthResourceView);
  data->depthResourceView = nullptr;
  if (data->depthTexture != nullptr) GraphicsApi_ID3D11Texture2D_Release_ASync(data->depthTexture, async);
  data->depthTexture = nullptr;
}

// An image drawn into whose sample count differs from the screen's cannot
// share the screen's depth buffer; one may also ask for a depth buffer of
// its own. Images that are never drawn into need none.
bool WantsOwnDepth(const GraphOriginalImage* original, d3d11::UINT samples) {
  if (original->request.drawable == 0) return false;
  // A count of 0 or 1 both mean a screen without multisampling, so they are brought to the same
  // value before comparing.
  const int screenSamples = g_GraphicsDeviceCaps.screenMultisampleCount > 1 ? g_GraphicsDeviceCaps.screenMultisampleCount : 1;
  // A 4-sample image on a screen without samples gets its own depth buffer, and so does a plain
  // image on a 4-sample screen. When both are plain, only hasDepthBuffer decides.
  return (samples > 1 && screenSamples == 1) || (samples == 1 && screenSamples > 1) || original->hasDepthBuffer != 0;
}

int CreateOwnDepth(const GraphOriginalImage* original, GraphTextureTile* tile, d3d11::UINT samples,
                   d3d11::UINT quality, int async) {
  D3D11TextureData* data = Graphics_D3D11_TextureDataOf(tile);
  const int mips = Graphics_D3D11_MipLevelsOf(original);
  // Unlike the colour textures, which are kept when present, the depth buffer is made anew at each
  // call. Releasing first keeps the old texture and view table from being lost when their pointers
  // are overwritten.
  ReleaseDepth(data, mips, async);
  // One row gives the texture, depth-view and resource-view formats that belong together. A kind
  // outside the table uses row 0; CreateResourceViews picks its row by the same rule and must stay
  // in step.
  const int row = original->depthBufferKind >= 0 && original->depthBufferKind < kD3D11DepthRows ? original->depthBufferKind : 0;
  const int textureFormat = g_D3D11DepthFormatTable.texture[row];
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  desc.Width = static_cast<d3d11::UINT>(tile->textureWidth);
  desc.Height = static_cast<d3d11::UINT>(tile->textureHeight);
  desc.MipLevels = static_cast<d3d11::UINT>(mips);
  // A single slice even for a cube map, so its six faces share one depth buffer, which keeps the
  // values of the face drawn before unless it is cleared.
  desc.ArraySize = 1;
  desc.Format = static_cast<dxgi::DXGI_FORMAT>(textureFormat);
  desc.SampleDesc = dxgi::DXGI_SAMPLE_DESC{samples, quality};
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  desc.BindFlags = textureFormat == kD16Unorm ? kBindDepthStencil : kBindDepthStencil | kBindShaderResource;
  if (GraphicsApi_ID3D11Device_CreateTexture2D_ASync(&desc, nullptr, &data->depthTexture, async) != kOk) {
    // Second try without reading as a texture. The image can then still be drawn into with depth;
    // the later attempt at a resource view fails and its result is ignored.
    desc.BindFlags = kBindDepthStencil;
    if (GraphicsApi_ID3D11Device_CreateTexture2D_ASync(&desc, nullptr, &data->depthTexture, async) != kOk) {
      return Fail(u"書き込み専用マルチサンプル深度テクスチャの作成に失敗しました\n");
    }
  }
  // Zeroed, so that if a view below fails, ReleaseDepth finds null in the entries not reached and
  // skips them.
  data->depthViews = static_cast<d3d11::ID3D11DepthStencilView**>(
      Memory_AllocZeroed(sizeof(void*) * static_cast<std::size_t>(mips), "RiZuzizoziD3U11", __LINE__));
  if (data->depthViews == nullptr) {
    return Fail(u"深度バッファ用深度ステンシルビューのアドレスを保存するためのメモリの確保に失敗しました\n");
  }
  for (int mip = 0; mip < mips; ++mip) {
    d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC view{};
    view.Format = static_cast<dxgi::DXGI_FORMAT>(g_D3D11DepthFormatTable.depthStencilView[row]);
    view.ViewDimension = samples > 1 ? kDsvTexture2DMs : kDsvTexture2D;
    view.Texture2D.MipSlice = static_cast<d3d11::UINT>(mip);
    if (GraphicsApi_ID3D11Device_CreateDepthStencilView_ASync(data->depthTexture, &view, &data->depthViews[mip], async) !=
        kOk) {
      return Fail(u"深度バッファ用深度ステンシルビューの作成に失敗しました\n");
    }
  }
  return 0;
}

// Makes the views shaders read through: one for the image, and one for its depth where the format
// allows it. It has to run after CreateOwnDepth, or there would be no depth texture to look at.
int CreateResourceViews(const GraphOriginalImage* original, GraphTextureTile* tile, int format, int async) {
  D3D11TextureData* data = Graphics_D3D11_TextureDataOf(tile);
  if (data->resourceView == nullptr) {
    d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    desc.Format = static_cast<dxgi::DXGI_FORMAT>(format);
    const d3d11::UINT levels = static_cast<d3d11::UINT>(Graphics_D3D11_MipLevelsOf(original));
    if (original->request.cubeMap != 0) {
      desc.ViewDimension = kSrvTextureCube;
      // Starts at the most detailed level and covers all of them; the two values are the first
      // level and the number of levels.
      desc.TextureCube = {0, levels};
    } else {
      desc.ViewDimension = kSrvTexture2D;
      desc.Texture2D = {0, levels};
    }
    // The view is on the plain texture even for a multisampled image, which is why drawing shows
    // new content only after the resolve.
    if (GraphicsApi_ID3D11Device_CreateShaderResourceView_ASync(data->texture, &desc, &data->resourceView, async) != kOk) {
      return FailWithSize(u"テクスチャ用シェーダーリソースビューの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d \n",
                          format, tile);
    }
  }
  const int row = original->depthBufferKind >= 0 && original->depthBufferKind < kD3D11DepthRows ? original->depthBufferKind : 0;
  // A texture in the excluded format was created without the shader-resource flag, so a view of it
  // could not be made.
  if (data->depthTexture != nullptr && data->depthResourceView == nullptr &&
      g_D3D11DepthFormatTable.texture[row] != kD16Unorm) {
    d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    desc.Format = static_cast<dxgi::DXGI_FORMAT>(g_D3D11DepthFormatTable.view[row]);
    desc.ViewDimension = kSrvTexture2D;
    desc.Texture2D.MipLevels = static_cast<d3d11::UINT>(Graphics_D3D11_MipLevelsOf(original));
    // Drawing works without it: only reading the depth as a texture needs it.
    GraphicsApi_ID3D11Device_CreateShaderResourceView_ASync(data->depthTexture, &desc, &data->depthResourceView, async);
  }
  return 0;
}

// Gives a new target defined content, as Direct3D 11 does not promise any for a texture created
// without data. It reads targetViews unchecked, so it may only run after CreateTargetViews has
// succeeded.
void ClearNewTarget(const GraphOriginalImage* original, D3D11TextureData* data, int async) {
  // Alpha is 0 as well, so a new image starts out fully transparent, not as opaque black.
  const float black[4] = {0, 0, 0, 0};
  const int views = Graphics_D3D11_MipLevelsOf(original) * Faces(original);
  for (int i = 0; i < views; ++i) {
    if (data->targetViews[i] != nullptr) {
      GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(data->targetViews[i], black, async);
    }
  }
  // An image that shares another depth buffer has no table here, and that buffer is left alone.
  if (data->depthViews == nullptr) return;
  for (int mip = 0; mip < Graphics_D3D11_MipLevelsOf(original); ++mip) {
    if (data->depthViews[mip] != nullptr) {
      GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView_ASync(data->depthViews[mip], d3d11::D3D11_CLEAR_DEPTH,
                                                                  1.0f, 0, async);
    }
  }
}

// Makes what one tile lacks. The order matters: the textures come first, then the target views on
// them, then depth, then the resource views that also cover depth. A failure leaves what was made
// in place for Graphics_D3D11_ReleaseTexture.
int CreateTile(GraphOriginalImage* original, GraphTextureTile* tile, int format, d3d11::UINT samples,
               d3d11::UINT quality, int async) {
  D3D11TextureData* data = Graphics_D3D11_TextureDataOf(tile);
  const bool drawable = original->request.drawable != 0;
  if (samples > 1 && data->multisampleTexture == nullptr) {
    const d3d11::D3D11_TEXTURE2D_DESC desc = TileDesc(original, tile, format, samples, quality);
    if (GraphicsApi_ID3D11Device_CreateTexture2D_ASync(&desc, nullptr, &data->multisampleTexture, async) != kOk) {
      return Fail(u"マルチサンプルテクスチャの作成に失敗しました\n");
    }
  }
  if (data->texture == nullptr) {
    // Always one sample, whatever was asked for: this is the texture shaders sample and the one
    // ResolveImage writes to.
    const d3d11::D3D11_TEXTURE2D_DESC desc = TileDesc(original, tile, format, 1, 0);
    if (GraphicsApi_ID3D11Device_CreateTexture2D_ASync(&desc, nullptr, &data->texture, async) != kOk) {
      return Fail(u"テクスチャの作成に失敗しました\n");
    }
  }
  if (drawable && CreateTargetViews(original, tile, format, samples, async) < 0) return -1;
  if (WantsOwnDepth(original, samples)) {
    if (CreateOwnDepth(original, tile, samples, quality, async) < 0) return -1;
  } else {
    // Drops a depth buffer left from an earlier creation, when the sample counts or the request
    // may have been different.
    ReleaseDepth(data, Graphics_D3D11_MipLevelsOf(original), async);
  }
  if (CreateResourceViews(original, tile, format, async) < 0) return -1;
  if (drawable) ClearNewTarget(original, data, async);
  return 0;
}

}  // namespace

int Graphics_D3D11_OnLoadingThread() {
  // True only inside a running load job that is not on the main thread. The result is handed to
  // the graphics calls as their async argument.
  return AsyncJob_GetRunningJobIndex() >= 0 && AsyncJob_IsMainThread() == 0 ? 1 : 0;
}

D3D11TextureData* Graphics_D3D11_FirstTileOf(const GraphHandleData* graph) {
  // The order of the tests matters: store.hardware is looked at only once request.hardware says
  // the image is a hardware one. A null result therefore covers invalid, software and empty images
  // alike.
  if (graph == nullptr || graph->original == nullptr || graph->original->request.hardware == 0 ||
      graph->original->store.hardware.tileCount < 1) {
    return nullptr;
  }
  return Graphics_D3D11_TextureDataOf(&Graph_Tiles(graph->original)[0]);
}

int Graphics_D3D11_MipLevelsOf(const GraphOriginalImage* original) {
  // Never below 1, because the result sizes the view tables and bounds the loops over them; a
  // stored 0 would leave an image without any view. The image must not be null and must be a
  // hardware one.
  return original->store.hardware.mipLevels > 0 ? original->store.hardware.mipLevels : 1;
}

int Graphics_D3D11_FormatOf(const GraphOriginalImage* original) {
  const int index = original->pixelFormat;
  // An index outside the table gives 0, which Graphics_D3D11_CreateTexture treats as having no
  // usable format.
  return index >= 0 && index < kD3D11PixelFormatCount ? g_D3D11TextureFormatTable[index] : 0;
}

int Graphics_D3D11_CreateTexture(GraphOriginalImage* original, const BaseImage* /*initialImage*/) {
  if (g_D3D11Device == nullptr || original == nullptr) return -1;
  // A software image needs no Direct3D objects, so this counts as success.
  if (original->request.hardware == 0) return 0;
  const int async = Graphics_D3D11_OnLoadingThread();
  const int format = Graphics_D3D11_FormatOf(original);
  if (format == 0) return Fail(u"指定のフォーマットで作成できるテクスチャフォーマットがありませんでした\n");
  d3d11::UINT samples = 1;
  d3d11::UINT quality = 0;
  // All three must hold: samples asked for, no cube map, and feature level 10 or higher. Otherwise
  // the image keeps 1 sample at quality 0 and gets no multisampled texture.
  if (original->request.multisampleCount != 0 && original->request.cubeMap == 0 &&
      g_D3D11FeatureLevel >= kFeatureLevel10) {
    samples = original->request.multisampleCount;
    quality = original->request.multisampleQuality;
    // Both values go in by pointer, so the textures, views and depth buffer below use what this
    // call leaves in them, not necessarily what was asked for.
    GraphicsApi_ID3D11Device_FindMultisampleQuality_ASync(static_cast<dxgi::DXGI_FORMAT>(format), &samples, &quality,
                                                          0, async);
  }
  GraphTextureTile* tiles = Graph_Tiles(original);
  original->restored = 0;
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    // Stops at the first tile that fails. Tiles before it keep their objects until
    // Graphics_D3D11_ReleaseTexture.
    if (CreateTile(original, &tiles[i], format, samples, quality, async) < 0) return -1;
  }
  return 0;
}

int Graphics_D3D11_ReleaseTexture(GraphOriginalImage* original) {
  if (original == nullptr || original->request.hardware == 0) return 0;
  const int mips = Graphics_D3D11_MipLevelsOf(original);
  // Must equal the count CreateTargetViews allocated: a cube map with 4 levels has 24 entries. The
  // request and level count may therefore not change between creation and release.
  const int views = mips * Faces(original);
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    D3D11TextureData* data = Graphics_D3D11_TextureDataOf(&tiles[i]);
    if (data->targetViews != nullptr) {
      for (int v = 0; v < views; ++v) {
        if (data->targetViews[v] != nullptr) GraphicsApi_ID3D11RenderTargetView_Release(data->targetViews[v]);
      }
      Memory_Free(data->targetViews);
      data->targetViews = nullptr;
    }
    // The view may still be bound or named in the 2D settings, so it goes through the unbinding,
    // which releases it too. Releasing it again here would drop one reference too many.
    if (data->resourceView != nullptr) Graphics_D3D11_UnbindTexture(data->resourceView);
    data->resourceView = nullptr;
    if (data->multisampleTexture != nullptr) GraphicsApi_ID3D11Texture2D_Release(data->multisampleTexture);
    data->multisampleTexture = nullptr;
    if (data->texture != nullptr) GraphicsApi_ID3D11Texture2D_Release(data->texture);
    data->texture = nullptr;
    // Async is 0 here, as the other releases in this function are the direct calls. Every pointer
    // ends up null, so a second release is harmless and a later creation starts from nothing.
    ReleaseDepth(data, mips, 0);
  }
  return 0;
}

// Takes the view out of every place that could use it again and then releases it. The caller gives
// up its reference and must clear its own pointer, as ReleaseDepth and
// Graphics_D3D11_ReleaseTexture do.
int Graphics_D3D11_UnbindTexture(d3d11::ID3D11ShaderResourceView* view) {
  if (view == nullptr) return 0;
  bool flushed = false;
  for (int slot = 0; slot < kD3D11ShaderResourceSlots; ++slot) {
    // No early exit on a match, since the same view can be bound in several slots at once.
    if (g_D3D11StateCache.psResources[slot] != view) continue;
    if (!flushed) {
      // Batched drawing may still sample this view, so it is sent while the view is bound. Once is
      // enough, however many slots hold it.
      Graphics_D3D11_FlushBatch(-1, 0);
      flushed = true;
    }
    d3d11::ID3D11ShaderResourceView* none = nullptr;
    Graphics_D3D11_StateCache_SetPSShaderResources(slot, 1, &none);
  }
  // The 2D draw settings name the texture they sample by its view; a
  // re-send after a present would bind it again once it is gone.
  D3D11Draw2DSettings& settings = g_D3D11Draw2DSettings;
  if (settings.drawView == view) {
    settings.drawView = nullptr;
    settings.drawTexture = nullptr;
  }
  if (settings.blendView == view) {
    settings.blendView = nullptr;
    settings.blendTexture = nullptr;
  }
  // Comes last, when neither the cached slots nor the 2D settings name the view any more.
  GraphicsApi_ID3D11ShaderResourceView_Release(view);
  return 0;
}

}  // namespace RuZiv
