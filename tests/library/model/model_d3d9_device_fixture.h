#pragma once
// The model layer on a Direct3D 9 recording device placed where the back
// end's calls find it, as a device with shader model 2.0 and programmable
// shaders in use (a test may take either away), with the hand-built model
// geometry at hand. The back end's device knowledge, state and constant
// caches and the front end's state are put back afterwards, and every
// buffer the renderer made must be gone by then.

#include <gtest/gtest.h>

#include <memory>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/model/RzModel.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/model/model_d3d11_hand_model.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {

class ModelD3D9DeviceTest : public ModelLayerTest {
 protected:
  ModelD3D9DeviceTest() : ModelLayerTest(1) {}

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

  // The hand-built base: meshes 0 (rigid quad, two sets), 1 (four-bone
  // triangle, normal-mapped material 1, one set) and 2 (eight-bone
  // triangle, no sets).
  RuZiv::ObjectHandle MakeHandBase(int copyDrawMode = 0) {
    BaseLayout layout;
    layout.meshes = {MeshLayout{0, 0}, MeshLayout{0, 1}, MeshLayout{0, 0}};
    layout.materialCount = 2;
    layout.copyDrawMode = copyDrawMode;
    const RuZiv::ObjectHandle base = MakeBase(layout);
    geometry_.Attach(Base(base));
    return base;
  }

  HandModelGeometry geometry_;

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

}  // namespace model_test
