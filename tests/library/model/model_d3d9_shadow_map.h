#pragma once
// A Direct3D 9 shadow map for the model pictures, for as long as it lives:
// its record made by hand, its textures by the back end, drawn into by a
// caller's draw (the map the draw target, its depth surface the depth
// buffer, the front end drawing into a shadow map), then held in
// shadow-map slot 0 with light 0 casting into it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/model/model_shadow_map_record.h"

namespace model_test {

class D3D9ShadowMapInSlot : public HandMadeShadowMap {
 public:
  // A map of `size` x `size` texels whose matrix `viewProjection` takes a
  // world position (as a row) to its clip space; cleared to the far depth
  // and drawn into by `drawInto`. The render target the caller had comes
  // back afterwards.
  D3D9ShadowMapInSlot(const float (&viewProjection)[4][4], int size, const std::function<void()>& drawInto)
      : HandMadeShadowMap(viewProjection, size, &RuZiv::Graphics_D3D9_ReleaseShadowMap, [] {
          RuZiv::Graphics_D3D9_UpdateShadowMapSlots();
          RuZiv::Graphics_D3D9_RefreshShadowMapParam();
          RuZiv::Graphics_D3D9_ApplyShadowMaps();
        }) {
    using namespace RuZiv;
    if (map() == nullptr) return;
    EXPECT_EQ(Graphics_D3D9_ShadowMap_CreateTexture(map(), 0), 0);
    if (map()->d3d9Surface == nullptr) return;

    GraphicsState& g = g_GraphicsState;
    d3d9::IDirect3DSurface9* const callersTarget = g_D3D9StateCache.renderTargets[0];
    const ObjectHandle callersHandle = g.drawTargets[0];
    g.drawTargets[0] = handle();
    const DrawTargetSwitch into{handle(), 0, 0, nullptr, nullptr, map(), nullptr};
    EXPECT_EQ(Graphics_D3D9_SetDrawTarget(&into), 0);
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET | d3d9::D3DCLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f,
                                       0);
    // The back end takes its shader variants for drawing into a map.
    g.shadowMapDrawing = 1;
    Graphics_D3D9_ResetShadowMapState();
    drawInto();
    g.shadowMapDrawing = 0;
    Graphics_D3D9_ResetShadowMapState();
    depths_ = ReadDepths();
    g.drawTargets[0] = callersHandle;
    const DrawTargetSwitch back{callersHandle, 0, 0, nullptr, nullptr, nullptr, map()};
    EXPECT_EQ(Graphics_D3D9_SetDrawTarget(&back), 0);
    Graphics_D3D9_StateCache_SetRenderTarget(callersTarget, 0);
    PutInSlotZero();
  }

  // The depths the draw left in the map, row by row (empty when it could
  // not be read).
  const std::vector<float>& depths() const { return depths_; }

 private:
  // A 16-bit float as a float.
  static float FromHalf(std::uint16_t h) {
    const int exponent = h >> 10 & 0x1F;
    const float mantissa = static_cast<float>(h & 0x3FF);
    const float magnitude = exponent == 0 ? mantissa * 0x1p-24f : (1024.0f + mantissa) * std::ldexp(1.0f, exponent - 25);
    return (h & 0x8000) != 0 ? -magnitude : magnitude;
  }

  std::vector<float> ReadDepths() const {
    using namespace RuZiv;
    std::vector<float> out;
    d3d9::D3DSURFACE_DESC desc{};
    d3d9::IDirect3DSurface9* copy = nullptr;
    d3d9::D3DLOCKED_RECT locked{};
    if (GraphicsApi_IDirect3DSurface9_GetDesc(map()->d3d9Surface, &desc) == win32::S_OK &&
        desc.Format == d3d9::D3DFMT_R16F &&
        GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                                 d3d9::D3DPOOL_SYSTEMMEM, &copy, nullptr) == win32::S_OK &&
        GraphicsApi_IDirect3DDevice9_GetRenderTargetData(map()->d3d9Surface, copy) == win32::S_OK &&
        GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
      for (win32::UINT y = 0; y < desc.Height; ++y) {
        for (win32::UINT x = 0; x < desc.Width; ++x) {
          std::uint16_t half = 0;
          std::memcpy(&half, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + 2 * x, 2);
          out.push_back(FromHalf(half));
        }
      }
      GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
    }
    if (copy != nullptr) GraphicsApi_IUnknown_Release(copy);
    return out;
  }

  std::vector<float> depths_;
};

}  // namespace model_test
