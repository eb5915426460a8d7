#pragma once
// The model layer on a Direct3D 9 device, in two forms. ModelD3D9DeviceTest:
// a recording device placed where the back end's calls find it, as a
// device with shader model 2.0 and programmable shaders in use (a test may
// take either away); the back end's device knowledge, state and constant
// caches and the front end's state are put back afterwards, and every
// buffer the renderer made must be gone by then. d3d9_pixels::
// ModelD3D9Pixels: a device drawing on OpenGL (llvmpipe, no window) into a
// 96 x 80 render target, the view the identity, a projection from units to
// pixels, depth test off, the background cleared; Shaders() picks the
// card: with programmable shaders, or fixed function only. Pixel centres
// sit on whole coordinates, as on Direct3D 9; the helpers paint reference
// pictures and count pixels equal / within 2 per channel / beyond. Both
// keep the hand-built model geometry at hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/model/model_hand_model.h"
#include "tests/library/model/model_fixture.h"
#include "tests/library/model/model_pixel_reference.h"

namespace model_test {

class ModelD3D9DeviceTest : public HandModelLayerTest {
 protected:
  ModelD3D9DeviceTest() : HandModelLayerTest(1) {}

  void SetUp() override {
    info_ = std::make_unique<RuZiv::D3D9DeviceInfo>(RuZiv::g_D3D9DeviceInfo);
    cache_ = std::make_unique<RuZiv::D3D9StateCache>(RuZiv::g_D3D9StateCache);
    constants_ = std::make_unique<RuZiv::D3D9ShaderConstantCache>(RuZiv::g_D3D9ShaderConstantCache);
    state_ = std::make_unique<RuZiv::GraphicsState>(RuZiv::g_GraphicsState);
    shadersInUse_ = RuZiv::g_D3D9ProgrammableShadersInUse;
    sceneBegun_ = RuZiv::g_D3D9SceneBegun;
    RuZiv::g_D3D9SceneBegun = 0;
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    d3d9::UseRecordingDevices(true);
    object_ = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
    ASSERT_NE(object_, nullptr);
    RuZiv::g_D3D9Object = object_;
    d3d9::D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 64;
    ASSERT_EQ(object_->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr, 0, &parameters, &RuZiv::g_D3D9Device),
              win32::S_OK);
    RuZiv::g_D3D9DeviceInfo.mixedVertexProcessing = 1;
    RuZiv::g_D3D9DeviceInfo.vertexShader20 = 1;
    RuZiv::g_D3D9DeviceInfo.pixelShader20 = 1;
    RuZiv::g_D3D9ProgrammableShadersInUse = 1;
    buffersBefore_ = d3d9::RecordingBuffersAlive();
  }
  void TearDown() override {
    RuZiv::Model_DeleteAll();
    RuZiv::Model_DeleteAllBases();
    EXPECT_EQ(LiveBuffers(), 0) << "buffers left alive";
    // Model shaders a test had the device make go with the device.
    RuZiv::Graphics_D3D9_ModelShaders_Release();
    RuZiv::g_D3D9Device->Release();
    object_->Release();
    d3d9::RestoreDeviceSwitches();
    directx::RestoreAvailability();
    RuZiv::g_D3D9DeviceInfo = *info_;
    RuZiv::g_D3D9StateCache = *cache_;
    RuZiv::g_D3D9ShaderConstantCache = *constants_;
    RuZiv::g_GraphicsState = *state_;
    RuZiv::g_D3D9ProgrammableShadersInUse = shadersInUse_;
    RuZiv::g_D3D9SceneBegun = sceneBegun_;
  }
  int LiveBuffers() const { return d3d9::RecordingBuffersAlive() - buffersBefore_; }
  static d3d9::DeviceRecord Sent() { return d3d9::RecordOf(RuZiv::g_D3D9Device); }

  // A device that draws only through the fixed-function pipeline: below
  // shader model 2.0 and no programmable shaders.
  static void TakeShadersAway() {
    RuZiv::g_D3D9DeviceInfo.mixedVertexProcessing = 0;
    RuZiv::g_D3D9DeviceInfo.vertexShader20 = 0;
    RuZiv::g_D3D9DeviceInfo.pixelShader20 = 0;
    RuZiv::g_D3D9ProgrammableShadersInUse = 0;
  }

 private:
  dxcalls_test::DxGlobalsGuard guard_;
  d3d9::IDirect3D9* object_ = nullptr;
  int buffersBefore_ = 0;
  int shadersInUse_ = 0;
  int sceneBegun_ = 0;
  std::unique_ptr<RuZiv::D3D9DeviceInfo> info_;
  std::unique_ptr<RuZiv::D3D9StateCache> cache_;
  std::unique_ptr<RuZiv::D3D9ShaderConstantCache> constants_;
  std::unique_ptr<RuZiv::GraphicsState> state_;
};

namespace d3d9_pixels {

using namespace RuZiv;
using namespace d3d9;

class ModelD3D9Builder : public ModelLayerTest {
 public:
  ModelD3D9Builder() : ModelLayerTest(kGraphicsApiD3D9) {}
  void TestBody() override {}
  using ModelLayerTest::Base;
  using ModelLayerTest::MakeBase;
  using ModelLayerTest::MakeModel;
  using ModelLayerTest::Model;
};

class ModelD3D9Pixels : public graphics_test::GraphTest {
 protected:
  virtual bool Shaders() const = 0;
  void SetUp() override {
    builder_ = std::make_unique<ModelD3D9Builder>();
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    if (!Shaders()) d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D9)
      GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    ASSERT_EQ(g_D3D9ProgrammableShadersInUse, Shaders() ? 1 : 0);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, 0, 0, 0, &target_,
                                                              nullptr),
              win32::S_OK);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8,
                                                                       D3DPOOL_SYSTEMMEM, &readBack_, nullptr),
              win32::S_OK);
    ASSERT_EQ(Graphics_D3D9_StateCache_SetRenderTarget(target_, 0), 0);
    ASSERT_EQ(Graphics_D3D9_StateCache_SetViewportRect(0, 0, kWidth, kHeight), 0);
    Graphics_D3D9_StateCache_SetDepthEnable(0);
    Graphics_D3D9_StateCache_SetShadeMode(static_cast<int>(D3DSHADE_GOURAUD));
    ASSERT_EQ(graphics_test::SendPixelCamera(kWidth, kHeight), 0);
    g_GraphicsState.lightingOff = 1;
    g_ModelSystem.worldIsIdentity = 0;
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | kBackground, 1.0f, 0);
    GraphicsApi_IDirect3DDevice9_BeginScene();
  }
  void TearDown() override {
    if (builder_ != nullptr) {
      Model_DeleteAll();
      Model_DeleteAllBases();
    }
    if (target_ != nullptr) GraphicsApi_IUnknown_Release(target_);
    if (readBack_ != nullptr) GraphicsApi_IUnknown_Release(readBack_);
    target_ = readBack_ = nullptr;
    Graphics_Graph_DeleteAll();
    Graphics_D3D9_Shader_ReleaseAll();
    Graphics_Hardware_Terminate();
    builder_.reset();
  }

  std::vector<std::uint32_t> ReadBack() {
    GraphicsApi_IDirect3DDevice9_EndScene();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(target_, readBack_), win32::S_OK);
    D3DLOCKED_RECT locked{};
    if (readBack_->LockRect(&locked, nullptr, D3DLOCK_READONLY) == win32::S_OK) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          pixels[static_cast<std::size_t>(y) * kWidth + x] = reinterpret_cast<const std::uint32_t*>(
              static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] & 0xFFFFFFu;
      readBack_->UnlockRect();
    }
    return pixels;
  }


  // The hand-built base (meshes 0 rigid quad, 1 four-bone triangle, 2
  // eight-bone triangle) and a model of it.
  RuZiv::ModelHandleData* MakeHandModel(int textureCount = 0) {
    base_ = builder_->MakeBase(HandModelLayout(0, textureCount));
    geometry_.Attach(ModelD3D9Builder::Base(base_));
    return ModelD3D9Builder::Model(builder_->MakeModel(base_));
  }
  RuZiv::ModelBaseHandleData* HandBase() const { return ModelD3D9Builder::Base(base_); }

  // As a model draw begins: constant areas 0 and 2 active; the 3D state's
  // world registers in place.
  static void BeginModelDraw() {
    RuZiv::Matrix4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
    ASSERT_EQ(RuZiv::Graphics_D3D9_SetWorldMatrix(&identity), 0);
    ASSERT_EQ(RuZiv::Graphics_D3D9_ShaderConstant_SetUseArea(&RuZiv::g_D3D9ShaderConstantCache, 5), 0);
  }

  // Draws one index group of a rigid list through the built-in shaders as
  // the device path draws a list: from a vertex image in the model layout
  // (the declaration with no skin, no tangent frame and n + 2 sets), the
  // world rows in c94-c96. The shaders and stages are set by the caller.
  void DrawThroughShaders(const RuZiv::ModelMesh& mesh, RuZiv::ModelBaseTriangleList* list,
                          const RuZiv::ModelIndexGroup& group, const float world[3][4]) {
    ASSERT_TRUE(RuZiv::MDL_D3D9_CreateFixedVertexImage(HandBase(), list));
    ASSERT_EQ(RuZiv::Graphics_D3D9_StateCache_SetVertexDeclaration(
                  RuZiv::g_D3D9ModelDeclarations[0][0][mesh.base->texCoordSetCount + 2]),
              0);
    ASSERT_EQ(RuZiv::Graphics_D3D9_ShaderConstant_Set(&RuZiv::g_D3D9ShaderConstantCache, 0, 0, 94, world, 3, 0), 0);
    EXPECT_EQ(RuZiv::GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(
                  d3d9::D3DPT_TRIANGLELIST, 0, static_cast<win32::UINT>(list->vertexCount), group.count / 3u,
                  group.indices, d3d9::D3DFMT_INDEX16, list->d3d9SystemVertices,
                  static_cast<win32::UINT>(list->d3d9SystemVertexStride)),
              win32::S_OK);
  }

  std::unique_ptr<ModelD3D9Builder> builder_;
  RuZiv::ObjectHandle base_ = -1;
  HandModelGeometry geometry_;
  IDirect3DSurface9* target_ = nullptr;
  IDirect3DSurface9* readBack_ = nullptr;
};

// Paints `rgb` where a pixel centre lies inside one of the triangles.
inline int Paint(std::vector<std::uint32_t>* picture, const std::vector<Point>& at, const std::uint16_t* indices,
                 int triangles, std::uint32_t rgb) {
  return PaintEach(picture, at, indices, triangles, 0.0, Solid(rgb));
}

}  // namespace d3d9_pixels

}  // namespace model_test
