// Shadow maps in the Direct3D 9 draw state on the OpenGL device (llvmpipe,
// no window): a shadow-map handle in an outside renderer's record samples
// the map's texture, and the maps in the front end's slots sit at stages
// 8-10, clamped and filtered linearly, also after the draw's own filter
// went to every sampler.

#include <gtest/gtest.h>

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
using namespace d3d9;

constexpr int kMapSide = 16;

class D3D9ShadowMapStagesTest : public D3D9StartedTest {
 protected:
  D3D9ShadowMapStagesTest() : D3D9StartedTest(kTestScreenWidth, kTestScreenHeight) {}
  ~D3D9ShadowMapStagesTest() override {
    for (ObjectHandle& slot : g_GraphicsState.shadowMapSlots) slot = 0;
    g_GraphicsState.shadowMapsInUse = 0;
    // The state cache outlives the device, and the next start sends its
    // filter mode: point filtering back in every sampler, and the mode as
    // the start left it.
    Graphics_D3D9_SetFilter(0);
    g_D3D9StateCache.filterMode = startFilterMode_;
  }

  const int startFilterMode_ = g_D3D9StateCache.filterMode;

  // A map with its texture, every depth `red` (of 255).
  static ObjectHandle MakeMap(int red) {
    const ObjectHandle handle = Handle_Create(kHandleType_ShadowMap, 0, -1);
    ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
    if (map == nullptr) return -1;
    map->width = map->height = kMapSide;
    if (Graphics_D3D9_ShadowMap_CreateTexture(map, 0) != 0) return -1;
    GraphicsApi_IDirect3DDevice9_SetRenderTarget(0, map->d3d9Surface);
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, D3DCLEAR_TARGET, static_cast<DWORD>(red) << 16, 1.0f, 0);
    GraphicsApi_IDirect3DDevice9_SetRenderTarget(0, Graphics_D3D9_ScreenSurface());
    return handle;
  }
  static const void* TextureOf(ObjectHandle handle) {
    return Graphics_ShadowMap_Lookup(handle, 0)->d3d9Texture;
  }

  // An outside record that shows stage 0's texture as it is.
  static D3D9DrawStateRecord ShowStageZero(const void* texture) {
    D3D9DrawStateRecord r{};
    r.sourceBlend = r.destinationBlend = r.blendOperation = -1;
    r.sourceBlendAlpha = r.destinationBlendAlpha = r.blendOperationAlpha = -1;
    r.textureFactor = 0xFFFFFFFFu;
    r.stageCount = 1;
    const auto op = [](DWORD v) { return static_cast<std::int16_t>(v); };
    r.stages[0] = D3D9TextureStage{texture,           0, 0,
                                   op(D3DTA_DIFFUSE), 0, op(D3DTOP_SELECTARG1),
                                   op(D3DTA_TEXTURE), 0, op(D3DTOP_SELECTARG1)};
    r.stages[1] = D3D9TextureStage{nullptr, 1, 0, 0, 0, op(D3DTOP_DISABLE), 0, 0, op(D3DTOP_DISABLE)};
    return r;
  }
};

// x, y, z, rhw, diffuse, u, v.
struct QuadVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};

TEST_F(D3D9ShadowMapStagesTest, AShadowMapHandleInAnOutsideRecordDrawsTheMapsDepths) {
  const ObjectHandle handle = MakeMap(128);
  ASSERT_GT(handle, 0);
  const D3D9DrawStateRecord record =
      ShowStageZero(reinterpret_cast<const void*>(static_cast<std::intptr_t>(handle)));
  Graphics_D3D9_DrawState_SetupExternal(&record, 0, /*handles=*/1, 0);
  EXPECT_EQ(g_D3D9DrawStateCurrent.stages[0].texture, TextureOf(handle));
  Graphics_D3D9_StateCache_SetVertexShader(nullptr, 0);
  Graphics_D3D9_SetVertexFormatForDraw(2);
  const float e = kMapSide - 0.5f;
  const QuadVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0},
                              {e, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0},
                              {-0.5f, e, 0, 1, 0xFFFFFFFFu, 0, 1},
                              {e, e, 0, 1, 0xFFFFFFFFu, 1, 1}};
  Graphics_D3D9_BeginScene();
  ASSERT_EQ(GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex)),
            win32::S_OK);
  // The depth is the map's first channel: red on the screen.
  for (const int at : {0, 7, 15}) {
    unsigned rgb = 0;
    ASSERT_TRUE(Graphics_D3D9_ReadPixel(at, at, &rgb));
    EXPECT_NEAR(static_cast<int>(rgb >> 16), 128, 1) << at;
  }
}

TEST_F(D3D9ShadowMapStagesTest, TheMapsInTheSlotsSitAtStagesEightToTenClampedAndLinear) {
  const ObjectHandle first = MakeMap(64);
  const ObjectHandle third = MakeMap(192);
  ASSERT_GT(first, 0);
  ASSERT_GT(third, 0);
  // Slot 1 names a map that is gone.
  const ObjectHandle gone = MakeMap(0);
  ASSERT_EQ(Handle_Delete(gone), 0);
  const ObjectHandle slots[3] = {first, gone, third};
  struct Case {
    const char* name;
    bool outside;
  };
  for (const Case& c : {Case{"an outside record", true}, Case{"the 2D settings", false}}) {
    SCOPED_TRACE(c.name);
    // Sampled as a 2D draw samples, before.
    for (int stage = 8; stage < 11; ++stage) {
      Graphics_D3D9_StateCache_SetTextureAddress(D3DTADDRESS_WRAP, stage);
      for (int kind = 16; kind <= 18; ++kind)
        Graphics_D3D9_StateCache_SetSampleFilter(stage, kind, D3DTEXF_POINT);
    }
    Graphics_D3D9_SetFilter(0);
    for (int slot = 0; slot < 3; ++slot) g_GraphicsState.shadowMapSlots[slot] = slots[slot];
    g_GraphicsState.shadowMapsInUse = 2;
    if (c.outside) {
      const D3D9DrawStateRecord record = ShowStageZero(nullptr);
      Graphics_D3D9_DrawState_SetupExternal(&record, 0, 1, 0);
    } else {
      g_D3D9DrawSetting2D.settingDirty = 1;
      ASSERT_EQ(Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 1), 0);
    }
    const D3D9StateCache& cache = g_D3D9StateCache;
    EXPECT_EQ(cache.textureStages[8].texture, TextureOf(first));
    EXPECT_EQ(cache.textureStages[9].texture, nullptr);
    EXPECT_EQ(cache.textureStages[10].texture, TextureOf(third));
    for (const int stage : {8, 10}) {
      SCOPED_TRACE(stage);
      for (const DWORD type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
        EXPECT_EQ(cache.samplerStates[stage][type], D3DTADDRESS_CLAMP);
      for (const DWORD type : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER})
        EXPECT_EQ(cache.samplerStates[stage][type], D3DTEXF_LINEAR);
    }
    // No map there: the stage keeps its sampling.
    EXPECT_EQ(cache.samplerStates[9][D3DSAMP_ADDRESSU], D3DTADDRESS_WRAP);
    EXPECT_EQ(cache.samplerStates[9][D3DSAMP_MAGFILTER], D3DTEXF_POINT);
    // Set one by one: the next draw's filter goes to every stage again.
    EXPECT_EQ(cache.filterMode, 3);
    // Without maps in use the stages are emptied.
    g_GraphicsState.shadowMapsInUse = 0;
    for (ObjectHandle& slot : g_GraphicsState.shadowMapSlots) slot = 0;
    g_D3D9DrawSetting2D.settingDirty = 1;
    ASSERT_EQ(Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 1), 0);
    EXPECT_EQ(cache.textureStages[8].texture, nullptr);
    EXPECT_EQ(cache.textureStages[10].texture, nullptr);
  }
}

// A whole hand-over of the draw state: the setup filters the maps
// linearly, then the draw's filter goes to every sampler; the maps' stages
// must end linear whatever that filter, and stay so at the next hand-over,
// while a stage without a map takes the draw's filter.
TEST_F(D3D9ShadowMapStagesTest, AWholeHandOverLeavesTheMapsLinearWhateverTheDrawsFilter) {
  namespace f = d3d9_draw_flags;
  const ObjectHandle first = MakeMap(64);
  const ObjectHandle third = MakeMap(192);
  ASSERT_GT(first, 0);
  ASSERT_GT(third, 0);
  struct Case {
    const char* name;
    int drawMode;
    int flags;
    DWORD drawFilters[3];  // mag, min, mip
  };
  const Case cases[] = {
      {"nearest, 2D", 0, f::kTextured | f::kTransparent, {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT}},
      {"nearest, lit 3D", 0, f::kTextured | f::kLighting | f::kDepth3D, {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT}},
      {"anisotropic, 2D", 2, f::kTextured, {D3DTEXF_ANISOTROPIC, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR}},
  };
  const int savedMode = g_GraphicsState.drawMode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GraphicsState.shadowMapSlots[0] = first;
    g_GraphicsState.shadowMapSlots[1] = 0;
    g_GraphicsState.shadowMapSlots[2] = third;
    g_GraphicsState.shadowMapsInUse = 2;
    g_GraphicsState.drawMode = c.drawMode;
    g_D3D9DrawSetting2D.settingDirty = 1;
    for (int handOver = 0; handOver < 2; ++handOver) {
      SCOPED_TRACE(handOver == 0 ? "the first hand-over" : "the next");
      g_GraphicsState.stateChanged = 1;
      Graphics_D3D9_ApplyDrawSettings(c.flags);
      const D3D9StateCache& cache = g_D3D9StateCache;
      for (int i = 0; i < 3; ++i) {
        const DWORD type = D3DSAMP_MAGFILTER + static_cast<DWORD>(i);
        EXPECT_EQ(cache.samplerStates[8][type], D3DTEXF_LINEAR) << type;
        EXPECT_EQ(cache.samplerStates[10][type], D3DTEXF_LINEAR) << type;
        EXPECT_EQ(cache.samplerStates[0][type], c.drawFilters[i]) << type;
        EXPECT_EQ(cache.samplerStates[9][type], c.drawFilters[i]) << type;
      }
      EXPECT_EQ(cache.filterMode, c.drawMode);
    }
  }
  g_GraphicsState.drawMode = savedMode;
}

}  // namespace
}  // namespace graphics_test
