// The Direct3D 9 objects behind a shadow map: a one-level render-target
// texture holding the depths as 16-bit values (integer or float), its
// level-0 surface, and the depth surface used while drawing into it.

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

namespace {

// Drawable pixel formats of the depth values.
constexpr int kDrawableR16 = 42;
constexpr int kDrawableR16Float = 43;
// The depth-format row of 16-bit maps.
constexpr int kDepth16 = 0;

// Takes the pointer by reference so that the caller's own field is cleared; a second release of
// the same field then does nothing.
void Release(auto*& object) {
  if (object == nullptr) return;
  GraphicsApi_IUnknown_Release(object);
  object = nullptr;
}

}  // namespace

// Returns 0 on success and -1 on failure. Objects made before a failing step stay in the map, for
// Graphics_D3D9_ReleaseShadowMap to release.
int Graphics_D3D9_ShadowMap_CreateTexture(ShadowMapEntry* map, int fromLoadingThread) {
  if (g_D3D9Device == nullptr || map == nullptr) return -1;
  map->pixelFormat = map->floatFlag != 0 ? kDrawableR16Float : kDrawableR16;
  map->depthFormatIndex = kDepth16;
  // A 0 in the table means the device offers no texture format for this pixel format, so the map
  // fails before anything is created.
  const int format = g_D3D9TextureFormatTable[map->pixelFormat];
  if (format == 0) {
    Log_Add(u"シャドウマップデータ用のフォーマットで作成できるテクスチャフォーマットがありませんでした\n");
    return -1;
  }
  const auto width = static_cast<win32::UINT>(map->width);
  const auto height = static_cast<win32::UINT>(map->height);
  // Same size as the texture and no multisampling, since Direct3D 9 wants the depth surface at
  // least as large as the render target and of the same multisample type. An existing surface is
  // kept.
  if (map->d3d9DepthSurface == nullptr &&
      GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface_ASync(
          width, height, g_D3D9DeviceInfo.depthFormat16, d3d9::D3DMULTISAMPLE_NONE, 0, 0,
          &map->d3d9DepthSurface, nullptr, fromLoadingThread) != win32::S_OK) {
    map->d3d9DepthSurface = nullptr;
    Log_Add(u"シャドウマップ用深度サーフェスの作成に失敗しました\n");
    return -1;
  }
  if (map->d3d9Texture != nullptr) return 0;
  // Render-target textures must live in the default pool, so this one has to be released before a
  // device reset.
  if (GraphicsApi_IDirect3DDevice9_CreateTexture_ASync(width, height, 1, d3d9::D3DUSAGE_RENDERTARGET, format,
                                                       d3d9::D3DPOOL_DEFAULT, &map->d3d9Texture, nullptr,
                                                       fromLoadingThread) != win32::S_OK) {
    map->d3d9Texture = nullptr;
    Log_Add(u"シャドウマップ用テクスチャの作成に失敗しました\n");
    return -1;
  }
  // GetSurfaceLevel adds a reference, which is why the surface is released separately from its
  // texture.
  if (GraphicsApi_IDirect3DTexture9_GetSurfaceLevel_ASync(map->d3d9Texture, 0, &map->d3d9Surface,
                                                          fromLoadingThread) != win32::S_OK) {
    map->d3d9Surface = nullptr;
    Log_Add(u"シャドウマップ用テクスチャのサーフェスアドレスの取得に失敗しました\n");
    return -1;
  }
  return 0;
}

// Frees the Direct3D objects only, not the map entry, and copes with a partly built map because
// null fields are skipped.
int Graphics_D3D9_ReleaseShadowMap(ShadowMapEntry* map) {
  if (map == nullptr) return 0;
  Release(map->d3d9DepthSurface);
  Release(map->d3d9Surface);
  Release(map->d3d9Texture);
  return 0;
}

}  // namespace RuZiv
