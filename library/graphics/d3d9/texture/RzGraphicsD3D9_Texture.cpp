// The Direct3D 9 objects of graph textures: per tile a texture (a cube map
// when asked) with its level-0 surface or six face surfaces, and for a
// multisampled render target a multisampled surface and depth surface of
// its own. Managed images are kept by the runtime across a lost device;
// everything else (render targets, and every image on a 9Ex device) is in
// the default pool and goes before a reset.

#include "library/core/log/RzLog.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"

namespace RuZiv {

namespace {

// Builds and tears down the device objects of a hardware graph image, tile by tile. Creation
// checks the device and the format, then for each tile makes the multisample surfaces, the texture
// and the references to its surfaces, in that order, and blanks render targets last. The results
// live in the tile's D3D9TextureData, where a filled slot mostly means that step is done; the
// depth surface is the exception and is made afresh. Release empties the same slots, so a later
// creation fills them again. A failed step is logged and stops the work, leaving what was already
// made in its slots.
int Fail(const char16_t* message) {
  Log_Add(message);
  return -1;
}

// An empty slot is accepted and stays empty, so callers need not test first. The pointer is
// cleared here because creation reads a null slot as "still to be made".
void Release(win32::IUnknown*& object, int async) {
  if (object != nullptr) GraphicsApi_IUnknown_Release_ASync(object, async);
  object = nullptr;
}
// A T*& does not bind to an IUnknown*&, so the pointer goes through a local of the base type. The
// other overload clears only that local, which is why the caller's slot has to be cleared here as
// well.
template <typename T>
void Release(T*& object, int async) {
  win32::IUnknown* unknown = object;
  Release(unknown, async);
  object = nullptr;
}

// Besides an explicit request, a mismatch with the screen calls for a depth surface, since
// Direct3D 9 wants target and depth surface to have the same multisampling. An image with 4
// samples on a screen with 0 gets one, and so does an image with 0 on a screen with 4; with 4 on
// both, only the request decides.
bool WantsOwnDepth(const GraphOriginalImage* original, int samples) {
  const int screenSamples = g_GraphicsDeviceCaps.screenMultisampleCount;
  return original->hasDepthBuffer != 0 || (samples != 0 && screenSamples == 0) || (samples == 0 && screenSamples != 0);
}

// Any kind other than 1 or 2, 0 included, falls back to the 16-bit format.
int DepthFormatOf(const GraphOriginalImage* original) {
  switch (original->depthBufferKind) {
    case 1: return g_D3D9DeviceInfo.depthFormat24;
    case 2: return g_D3D9DeviceInfo.depthFormat32;
    default: return g_D3D9DeviceInfo.depthFormat16;
  }
}

// The request's count and quality are copied into locals because the search below takes their
// addresses; the request itself stays as it was asked for.
int CreateMultisampleSurfaces(const GraphOriginalImage* original, GraphTextureTile* tile, int format, int async) {
  D3D9TextureData* data = Graphics_D3D9_TextureDataOf(tile);
  int samples = original->request.multisampleCount;
  win32::DWORD quality = original->request.multisampleQuality;
  if (samples != 0) GraphicsApi_IDirect3D9_FindMultisampleQuality_ASync(format, &samples, &quality, 0, async);
  // The count is tested again after the search, which may have written to it. A surface from an
  // earlier call is kept.
  if (samples != 0 && data->multisampleSurface == nullptr) {
    if (GraphicsApi_IDirect3DDevice9_CreateRenderTarget_ASync(
            static_cast<win32::UINT>(tile->textureWidth), static_cast<win32::UINT>(tile->textureHeight), format,
            samples, quality, win32::FALSE, &data->multisampleSurface, nullptr, async) < 0) {
      data->multisampleSurface = nullptr;
      return Fail(u"書き込み専用サーフェスの作成に失敗しました\n");
    }
  }
  // Unlike the colour surface, the depth surface is dropped on each call and made again only if
  // still wanted. This part also runs with a count of 0, so a plain render target on a
  // multisampled screen gets its depth surface here.
  Release(data->multisampleDepthSurface, async);
  if (!WantsOwnDepth(original, samples)) return 0;
  if (GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface_ASync(
          static_cast<win32::UINT>(tile->textureWidth), static_cast<win32::UINT>(tile->textureHeight),
          DepthFormatOf(original), samples, quality, win32::FALSE, &data->multisampleDepthSurface, nullptr, async) < 0) {
    data->multisampleDepthSurface = nullptr;
    return Fail(u"書き込み専用マルチサンプル深度サーフェスの作成に失敗しました\n");
  }
  return 0;
}

int CreateTextureObject(const GraphOriginalImage* original, GraphTextureTile* tile, int format, int async) {
  D3D9TextureData* data = Graphics_D3D9_TextureDataOf(tile);
  if (data->texture != nullptr) return 0;
  const int pool = Graphics_D3D9_IsManaged(original) ? d3d9::D3DPOOL_MANAGED : d3d9::D3DPOOL_DEFAULT;
  // Direct3D 9 allows render targets only in the default pool. The pair fits because
  // Graphics_D3D9_IsManaged is false for a drawable image.
  const win32::DWORD usage = original->request.drawable != 0 ? d3d9::D3DUSAGE_RENDERTARGET : 0;
  const win32::UINT levels = static_cast<win32::UINT>(Graphics_D3D9_MipLevelsOf(original));
  // A cube's faces are square, so only the tile's width is passed.
  if (original->request.cubeMap != 0) {
    // The create call needs the derived pointer type. The tile's slot is set only on success, so
    // after a failure it is still null and a later call tries again.
    d3d9::IDirect3DCubeTexture9* cube = nullptr;
    if (GraphicsApi_IDirect3DDevice9_CreateCubeTexture_ASync(static_cast<win32::UINT>(tile->textureWidth), levels,
                                                             usage, format, pool, &cube, nullptr, async) < 0) {
      return Fail(u"キューブマップテクスチャの作成に失敗しました\n");
    }
    data->texture = cube;
    return 0;
  }
  d3d9::IDirect3DTexture9* plain = nullptr;
  if (GraphicsApi_IDirect3DDevice9_CreateTexture_ASync(static_cast<win32::UINT>(tile->textureWidth),
                                                       static_cast<win32::UINT>(tile->textureHeight), levels, usage,
                                                       format, pool, &plain, nullptr, async) < 0) {
    return Fail(u"テクスチャの作成に失敗しました\n");
  }
  data->texture = plain;
  return 0;
}

// Each slot holds a reference of its own that the release code must give back. Filled slots are
// skipped, because fetching again would overwrite the pointer and lose that reference.
int FetchSurfaces(const GraphOriginalImage* original, GraphTextureTile* tile, int async) {
  D3D9TextureData* data = Graphics_D3D9_TextureDataOf(tile);
  if (original->request.cubeMap == 0) {
    if (data->surfaces[0] != nullptr) return 0;
    if (GraphicsApi_IDirect3DTexture9_GetSurfaceLevel_ASync(Graphics_D3D9_PlainTexture(data), 0, &data->surfaces[0],
                                                            async) < 0) {
      data->surfaces[0] = nullptr;
      return Fail(u"テクスチャのサーフェスアドレスの取得に失敗しました\n");
    }
    return 0;
  }
  auto* cube = static_cast<d3d9::IDirect3DCubeTexture9*>(data->texture);
  for (int face = 0; face < kD3D9CubeFaces; ++face) {
    if (data->surfaces[face] != nullptr) continue;
    if (GraphicsApi_IDirect3DCubeTexture9_GetCubeMapSurface_ASync(cube, face, 0, &data->surfaces[face], async) < 0) {
      data->surfaces[face] = nullptr;
      return Fail(u"キューブテクスチャのサーフェスアドレスの取得に失敗しました\n");
    }
  }
  return 0;
}

// Cube maps get no multisample surfaces, even as render targets. The fill at the end also runs
// when the objects existed before, so creating a drawable image again wipes its picture.
int CreateTile(GraphOriginalImage* original, GraphTextureTile* tile, int format, int async) {
  const bool renderTarget = original->request.drawable != 0;
  if (renderTarget && original->request.cubeMap == 0 && CreateMultisampleSurfaces(original, tile, format, async) < 0)
    return -1;
  if (CreateTextureObject(original, tile, format, async) < 0) return -1;
  if (FetchSurfaces(original, tile, async) < 0) return -1;
  if (!renderTarget) return 0;
  // A new drawable image starts transparent black, as a cleared screen.
  D3D9TextureData* data = Graphics_D3D9_TextureDataOf(tile);
  // The null test passes over the face slots that a plain texture leaves empty.
  for (d3d9::IDirect3DSurface9* surface : data->surfaces) {
    if (surface != nullptr) GraphicsApi_IDirect3DDevice9_ColorFill_ASync(surface, nullptr, 0, async);
  }
  if (data->multisampleSurface != nullptr)
    GraphicsApi_IDirect3DDevice9_ColorFill_ASync(data->multisampleSurface, nullptr, 0, async);
  return 0;
}

}  // namespace

// Both tests are needed: a job that happens to run on the main thread has an index of 0 or more
// but still gives 0, so its device calls are made directly.
int Graphics_D3D9_OnLoadingThread() {
  return AsyncJob_GetRunningJobIndex() >= 0 && AsyncJob_IsMainThread() == 0 ? 1 : 0;
}

// The tests run from the outside in, each guarding the next access; the tile count is checked
// last, before tile 0 is addressed.
D3D9TextureData* Graphics_D3D9_FirstTileOf(const GraphHandleData* graph) {
  if (graph == nullptr || graph->original == nullptr || graph->original->request.hardware == 0 ||
      graph->original->store.hardware.tileCount < 1) {
    return nullptr;
  }
  return Graphics_D3D9_TextureDataOf(&Graph_Tiles(graph->original)[0]);
}

// An index outside the table gives the same 0 as a format the device lacks, so callers have one
// value to test.
int Graphics_D3D9_FormatOf(const GraphOriginalImage* original) {
  const int index = original->pixelFormat;
  return index >= 0 && index < kD3D9TextureFormatCount ? g_D3D9TextureFormatTable[index] : 0;
}

// Never below 1, because Direct3D 9 reads a level count of 0 as a request for the full mipmap
// chain.
int Graphics_D3D9_MipLevelsOf(const GraphOriginalImage* original) {
  return original->store.hardware.mipLevels > 0 ? original->store.hardware.mipLevels : 1;
}

bool Graphics_D3D9_IsManaged(const GraphOriginalImage* original) {
  return original->request.managed != 0 && original->request.drawable == 0 && g_Direct3D9ExInUse == 0;
}

int Graphics_D3D9_CreateTexture(GraphOriginalImage* original, const BaseImage* /*reserved*/) {
  if (g_D3D9Device == nullptr || original == nullptr) return -1;
  // An image without hardware storage has nothing to create here, which counts as success.
  if (original->request.hardware == 0) return 0;
  const int format = Graphics_D3D9_FormatOf(original);
  if (format == 0) return Fail(u"指定のフォーマットで作成できるテクスチャフォーマットがありませんでした\n");
  // A 9Ex device has no managed pool.
  if (g_Direct3D9ExInUse != 0) original->request.managed = 0;
  const int async = Graphics_D3D9_OnLoadingThread();
  GraphTextureTile* tiles = Graph_Tiles(original);
  // The first failing tile ends the loop. Tiles made before it keep their objects until
  // Graphics_D3D9_ReleaseTexture, and a repeated call passes over their filled slots.
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    if (CreateTile(original, &tiles[i], format, async) < 0) return -1;
  }
  return 0;
}

// The records stay with the image: a reset device makes their objects
// again into the same places.
int Graphics_D3D9_ReleaseTexture(GraphOriginalImage* original) {
  if (original == nullptr || original->request.hardware == 0) return 0;
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    D3D9TextureData* data = Graphics_D3D9_TextureDataOf(&tiles[i]);
    for (d3d9::IDirect3DSurface9*& surface : data->surfaces) Release(surface, 0);
    Release(data->multisampleSurface, 0);
    Release(data->multisampleDepthSurface, 0);
    // This must come before the release below, which clears the slot and may end the texture's
    // life while its pointer is still remembered elsewhere.
    Graphics_D3D9_ForgetTexture(data->texture);
    Release(data->texture, 0);
  }
  return 0;
}

}  // namespace RuZiv
