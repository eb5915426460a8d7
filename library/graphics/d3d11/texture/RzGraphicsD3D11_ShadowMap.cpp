// The Direct3D 11 side of shadow maps (a one-channel texture that receives
// the depth values, drawn with a depth buffer of its own, and the shader
// constants that say how 3D drawing reads the three shadow-map slots) and
// of vertex- and index-buffer handles.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

// Creates, fills and frees the device objects behind shadow-map and buffer handles, and turns the
// front end's shadow-map slots into shader constants. The handle entries own their objects, and
// the release functions null each pointer so that an entry can be released again or refilled.
// RefreshShadowMapParam writes the factors and the switch for each light, UpdateShadowMapSlots the
// matrices, into two different constant buffers. Both only mark their buffer dirty, leaving the
// upload for later, and both give an empty slot neutral values instead of skipping it.
constexpr win32::HRESULT kOk = 0;
// This and the next value are rows of g_D3D11TextureFormatTable, not DXGI formats; the table
// supplies the real format.
constexpr int kDrawableR16Float = 43;
constexpr int kDrawableR16 = 42;
constexpr d3d11::UINT kBindShaderResource = 0x8;
constexpr d3d11::UINT kBindRenderTarget = 0x20;
constexpr d3d11::UINT kBindDepthStencil = 0x40;
// Each slot's block has two factors at byte 0 and three light switches from byte 8 to 19. The
// remaining bytes are not written here.
constexpr int kSlotBlockBytes = 32;
constexpr int kMatrixBytes = 64;

// Serves both the colour and the depth texture, so their size and sample count agree, as Direct3D
// requires of a target and depth buffer bound together.
d3d11::D3D11_TEXTURE2D_DESC ShadowDesc(const ShadowMapEntry* map, int format, d3d11::UINT bind) {
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  desc.Width = static_cast<d3d11::UINT>(map->width);
  desc.Height = static_cast<d3d11::UINT>(map->height);
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = static_cast<dxgi::DXGI_FORMAT>(format);
  desc.SampleDesc = dxgi::DXGI_SAMPLE_DESC{1, 0};
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  desc.BindFlags = bind;
  return desc;
}

// Returns -1 so that a failing step can log and leave in one statement. The format logged is the
// DXGI number, not the table row.
int FailWithSize(const char16_t* format, int dxgiFormat, const ShadowMapEntry* map) {
  Log_Printf(format, dxgiFormat, map->width, map->height);
  return -1;
}

}  // namespace

// Makes only what is missing, so a map that already has its depth texture or its colour texture
// keeps it. Objects made before a failing step stay in the entry, where ReleaseShadowMap finds
// them.
int Graphics_D3D11_ShadowMap_CreateTexture(ShadowMapEntry* map, int async) {
  if (g_D3D11Device == nullptr || map == nullptr) return -1;
  map->pixelFormat = map->floatFlag != 0 ? kDrawableR16Float : kDrawableR16;
  const int format = g_D3D11TextureFormatTable[map->pixelFormat];
  // A zero in the table means that no usable format exists for this kind, so creation stops before
  // anything is made.
  if (format == 0) {
    Log_Add(u"シャドウマップデータ用のフォーマットで作成できるテクスチャフォーマットがありませんでした\n");
    return -1;
  }
  // An index outside the table falls back to row 0 instead of failing.
  const int row = map->depthFormatIndex >= 0 && map->depthFormatIndex < kD3D11DepthRows ? map->depthFormatIndex : 0;
  if (map->depthTexture == nullptr) {
    const d3d11::D3D11_TEXTURE2D_DESC desc = ShadowDesc(map, g_D3D11DepthFormatTable.texture[row], kBindDepthStencil);
    if (GraphicsApi_ID3D11Device_CreateTexture2D_ASync(&desc, nullptr, &map->depthTexture, async) != kOk) {
      Log_Add(u"シャドウマップ用深度バッファテクスチャの作成に失敗しました\n");
      return -1;
    }
    d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC view{};
    // The table keeps separate formats for the texture and for its depth view, so both must be
    // taken from the same row.
    view.Format = static_cast<dxgi::DXGI_FORMAT>(g_D3D11DepthFormatTable.depthStencilView[row]);
    view.ViewDimension = d3d11::D3D11_DSV_DIMENSION_TEXTURE2D;
    view.Texture2D.MipSlice = 0;
    if (GraphicsApi_ID3D11Device_CreateDepthStencilView_ASync(map->depthTexture, &view, &map->depthView, async) != kOk) {
      Log_Add(u"シャドウマップ用深度ステンシルビューの作成に失敗しました\n");
      return -1;
    }
  }
  if (map->texture != nullptr) return 0;
  // The texture is first drawn into and later sampled by the 3D shaders, so it needs both bind
  // flags; leaving one out would make the matching view creation fail.
  const d3d11::D3D11_TEXTURE2D_DESC desc = ShadowDesc(map, format, kBindShaderResource | kBindRenderTarget);
  if (GraphicsApi_ID3D11Device_CreateTexture2D_ASync(&desc, nullptr, &map->texture, async) != kOk) {
    Log_Add(u"シャドウマップ用テクスチャの作成に失敗しました\n");
    return -1;
  }
  d3d11::D3D11_RENDER_TARGET_VIEW_DESC target{};
  target.Format = static_cast<dxgi::DXGI_FORMAT>(format);
  target.ViewDimension = d3d11::D3D11_RTV_DIMENSION_TEXTURE2D;
  if (GraphicsApi_ID3D11Device_CreateRenderTargetView_ASync(map->texture, &target, &map->targetView, async) != kOk) {
    return FailWithSize(u"シャドウマップ用レンダーターゲットビューの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d \n",
                        format, map);
  }
  d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC resource{};
  resource.Format = static_cast<dxgi::DXGI_FORMAT>(format);
  resource.ViewDimension = d3d11::D3D11_SRV_DIMENSION_TEXTURE2D;
  resource.Texture2D.MostDetailedMip = 0;
  resource.Texture2D.MipLevels = 1;
  if (GraphicsApi_ID3D11Device_CreateShaderResourceView_ASync(map->texture, &resource, &map->resourceView, async) !=
      kOk) {
    return FailWithSize(u"シャドウマップ用シェーダーリソースビューの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d \n",
                        format, map);
  }
  return 0;
}

// The textures may go before their views because a Direct3D view holds its own reference to its
// resource. A null map or a partly built one is accepted.
int Graphics_D3D11_ReleaseShadowMap(ShadowMapEntry* map) {
  if (map == nullptr) return 0;
  if (map->texture != nullptr) GraphicsApi_ID3D11Texture2D_Release(map->texture);
  map->texture = nullptr;
  if (map->resourceView != nullptr) GraphicsApi_ID3D11ShaderResourceView_Release(map->resourceView);
  map->resourceView = nullptr;
  if (map->targetView != nullptr) GraphicsApi_ID3D11RenderTargetView_Release(map->targetView);
  map->targetView = nullptr;
  if (map->depthTexture != nullptr) GraphicsApi_ID3D11Texture2D_Release(map->depthTexture);
  map->depthTexture = nullptr;
  if (map->depthView != nullptr) GraphicsApi_ID3D11DepthStencilView_Release(map->depthView);
  map->depthView = nullptr;
  return 0;
}

int Graphics_D3D11_RefreshShadowMapParam() {
  if (g_D3D11Device == nullptr) return 0;
  const GraphicsState& g = g_GraphicsState;
  // Caps the lights at the number of slots, which keeps the switch writes inside the three floats
  // reserved for them in a block.
  const int lights = g.activeLightCount < kShadowMapSlots ? g.activeLightCount : kShadowMapSlots;
  for (int slot = 0; slot < kShadowMapSlots; ++slot) {
    const int block = slot * kSlotBlockBytes;
    // All switches start at 1 and only lights that cast no shadow in this slot are turned off
    // below. Lights beyond the active count therefore keep 1, and nothing is left over from an
    // earlier setup.
    const float on[3] = {1.0f, 1.0f, 1.0f};
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBShadowMap, block + 8, on, 3);
    const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(g.shadowMapSlots[slot]);
    if (map == nullptr) {
      const float unused[2] = {1.0f, 0.0f};
      Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBShadowMap, block, unused, 2);
      continue;
    }
    const float factors[2] = {map->firstFactor, map->secondFactor};
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBShadowMap, block, factors, 2);
    for (int light = 0; light < lights; ++light) {
      if (g.lightCastsShadow[light][slot] != 0) continue;
      const float off = 0.0f;
      // For slot 1 and light 2 the offset is 32 + 8 + 2 * 4 = 48.
      Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBShadowMap, block + 8 + light * 4, &off, 1);
    }
  }
  g_D3D11CBShadowMap->dirty = 1;
  return 0;
}

int Graphics_D3D11_UpdateShadowMapSlots() {
  if (g_D3D11Device == nullptr) return 0;
  for (int slot = 0; slot < kShadowMapSlots; ++slot) {
    float rows[4][4];
    if (const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(g_GraphicsState.shadowMapSlots[slot]); map != nullptr) {
      for (int r = 0; r < 4; ++r) {
        // Swaps rows and columns, as the shaders read their matrices transposed.
        for (int c = 0; c < 4; ++c) rows[r][c] = map->viewProjection[c][r];
      }
    } else {
      // Every position projects behind the map: nothing is in shadow.
      for (auto& row : rows) {
        // With an input w of 1, every component of the product is -1, whatever the position.
        row[0] = row[1] = row[2] = 0.0f;
        row[3] = -1.0f;
      }
    }
    // One matrix takes 16 floats or 64 bytes, so slot 2 starts at byte 128 of the buffer.
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBTexTransform, slot * kMatrixBytes, &rows[0][0], 16);
  }
  g_D3D11CBTexTransform->dirty = 1;
  return 0;
}

// Touches no constants; it only flags the draw settings as changed.
int Graphics_D3D11_ResetShadowMapState() {
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

// Both first and count are in elements, not bytes. A missing device or entry is an error, while an
// entry without a buffer counts as done.
int Graphics_D3D11_BufferSetData(BufferHandleEntry* buffer, int first, const void* data, int count) {
  if (g_D3D11Device == nullptr || buffer == nullptr) return -1;
  // A handle whose buffer could not be made after a reset has nothing to
  // write into.
  if (buffer->buffer == nullptr) return 0;
  // For a buffer the box counts bytes from left to right, with the right edge excluded, and the
  // other two axes must span 0 to 1. With 32-byte elements, first 10 and count 4 cover bytes 320
  // to 448.
  const d3d11::D3D11_BOX box{static_cast<d3d11::UINT>(first * buffer->elementSize), 0, 0,
                             static_cast<d3d11::UINT>((first + count) * buffer->elementSize), 1, 1};
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(buffer->buffer, 0, &box, data, 0, 0, 0);
  return 0;
}

// The entry itself stays. With its pointer cleared, a later BufferSetData returns 0 without
// writing, as long as the device exists.
int Graphics_D3D11_ReleaseBuffer(BufferHandleEntry* buffer) {
  if (buffer == nullptr) return 0;
  if (buffer->buffer != nullptr) GraphicsApi_ID3D11Buffer_Release(buffer->buffer);
  buffer->buffer = nullptr;
  return 0;
}

}  // namespace RuZiv
