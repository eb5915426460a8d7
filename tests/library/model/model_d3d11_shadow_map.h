#pragma once
// A Direct3D 11 shadow map for the model pictures, for as long as it
// lives: its record made by hand, its depth texture cleared to one depth,
// held in shadow-map slot 0 with light 0 casting into it.

#include <gtest/gtest.h>

#include <algorithm>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/model/model_shadow_map_record.h"

namespace model_test {

class D3D11ShadowMapInSlot : public HandMadeShadowMap {
 public:
  // `viewProjection` takes a world position (as a row) to the map's clip
  // space; every texel of the map holds `depth`.
  D3D11ShadowMapInSlot(const float (&viewProjection)[4][4], float depth)
      : HandMadeShadowMap(viewProjection, 4, &RuZiv::Graphics_D3D11_ReleaseShadowMap, [] {
          RuZiv::Graphics_D3D11_UpdateShadowMapSlots();
          RuZiv::Graphics_D3D11_RefreshShadowMapParam();
        }) {
    using namespace RuZiv;
    if (map() == nullptr) return;
    EXPECT_EQ(Graphics_D3D11_ShadowMap_CreateTexture(map(), 0), 0);
    if (map()->targetView != nullptr) {
      const float depths[4] = {depth, depth, depth, depth};
      g_D3D11DeviceContext->ClearRenderTargetView(map()->targetView, depths);
    }
    PutInSlotZero();
  }
};

// A shadow over world x from `edge` - 2000 to `edge` (every y) at depth
// 0.9: the map's clip x runs from -1 to 1 across that span.
struct ShadowLeftOf {
  float rows[4][4];
  explicit ShadowLeftOf(double edge) : rows{} {
    constexpr double kHalfSpan = 1000.0;
    rows[0][0] = static_cast<float>(1.0 / kHalfSpan);
    rows[3][0] = static_cast<float>(-(edge - kHalfSpan) / kHalfSpan);
    rows[3][2] = 0.9f;
    rows[3][3] = 1.0f;
  }
};

}  // namespace model_test
