#pragma once
// A Direct3D 11 shadow map for the model pictures, for as long as it
// lives: its record made by hand, its depth texture cleared to one depth,
// held in shadow-map slot 0 with light 0 casting into it, the back end's
// shadow-map constants sent. The end puts the slot and the light's switch
// back and frees the map.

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

namespace model_test {

class D3D11ShadowMapInSlot {
 public:
  // `viewProjection` takes a world position (as a row) to the map's clip
  // space; every texel of the map holds `depth`.
  D3D11ShadowMapInSlot(const float (&viewProjection)[4][4], float depth) {
    using namespace RuZiv;
    handle_ = Handle_Create(kHandleType_ShadowMap, 0, -1);
    map_ = Graphics_ShadowMap_Lookup(handle_, 0);
    EXPECT_NE(map_, nullptr);
    if (map_ == nullptr) return;
    map_->floatFlag = 1;
    map_->width = map_->height = 4;
    map_->firstFactor = 0.002f;
    map_->secondFactor = 0.0007f;
    for (int r = 0; r < 4; ++r) std::copy(viewProjection[r], viewProjection[r] + 4, map_->viewProjection[r]);
    EXPECT_EQ(Graphics_D3D11_ShadowMap_CreateTexture(map_, 0), 0);
    if (map_->targetView != nullptr) {
      const float depths[4] = {depth, depth, depth, depth};
      g_D3D11DeviceContext->ClearRenderTargetView(map_->targetView, depths);
    }
    GraphicsState& g = g_GraphicsState;
    savedCasts_ = g.lightCastsShadow[0][0];
    g.shadowMapSlots[0] = handle_;
    g.shadowMapsInUse = 1;
    g.lightCastsShadow[0][0] = 1;
    Graphics_D3D11_UpdateShadowMapSlots();
    Graphics_D3D11_RefreshShadowMapParam();
  }
  ~D3D11ShadowMapInSlot() {
    using namespace RuZiv;
    GraphicsState& g = g_GraphicsState;
    g.shadowMapSlots[0] = 0;
    g.shadowMapsInUse = 0;
    g.lightCastsShadow[0][0] = savedCasts_;
    Graphics_D3D11_UpdateShadowMapSlots();
    Graphics_D3D11_RefreshShadowMapParam();
    if (map_ != nullptr) Graphics_D3D11_ReleaseShadowMap(map_);
    Handle_Delete(handle_);
  }
  D3D11ShadowMapInSlot(const D3D11ShadowMapInSlot&) = delete;
  D3D11ShadowMapInSlot& operator=(const D3D11ShadowMapInSlot&) = delete;

  RuZiv::ShadowMapEntry* map() const { return map_; }

 private:
  RuZiv::ObjectHandle handle_ = 0;
  RuZiv::ShadowMapEntry* map_ = nullptr;
  int savedCasts_ = 0;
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
