#pragma once
// The model layer on a Direct3D 11 recording device placed where the
// back end's calls find it, with the hand-built model geometry at hand.
// The back end's state cache, standard constant-buffer memories, the front
// end's state and the renderer's scratch buffer are put back afterwards,
// and every device buffer the renderer made must be gone by then.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelRendererD3D11.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/model/model_hand_model.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {

class ModelD3D11DeviceTest : public HandModelLayerTest {
 protected:
  void SetUp() override {
    cache_ = std::make_unique<RuZiv::D3D11StateCache>(RuZiv::g_D3D11StateCache);
    state_ = std::make_unique<RuZiv::GraphicsState>(RuZiv::g_GraphicsState);
    for (int i = 0; i < RuZiv::kD3D11StandardConstBufferCount; ++i) {
      const RuZiv::D3D11ConstBufferInfo* info = RuZiv::g_D3D11StandardConstBuffers[i];
      memories_[i].assign(info->memory, info->memory + info->size);
    }
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(true);
    const d3d11::D3D_FEATURE_LEVEL level = d3d11::D3D_FEATURE_LEVEL_11_0;
    ASSERT_EQ(d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, &level, 1, d3d11::D3D11_SDK_VERSION,
                                       &RuZiv::g_D3D11Device, nullptr, &RuZiv::g_D3D11DeviceContext),
              win32::S_OK);
    buffersBefore_ = RuZiv::g_D3D11ObjectCount[static_cast<int>(RuZiv::D3D11ObjectKind::Buffer)];
  }
  void TearDown() override {
    RuZiv::Model_DeleteAll();
    RuZiv::Model_DeleteAllBases();
    EXPECT_EQ(LiveBuffers(), 0) << "buffers left alive";
    RuZiv::Memory_Free(RuZiv::g_ModelD3D11WorkBuffer.data);
    RuZiv::g_ModelD3D11WorkBuffer = {};
    // The state objects the draws made, before the record is put back.
    RuZiv::Graphics_D3D11_StateCache_Release();
    RuZiv::g_D3D11DeviceContext->Release();
    RuZiv::g_D3D11Device->Release();
    d3d11::RestoreDeviceSwitches();
    directx::RestoreAvailability();
    RuZiv::g_D3D11StateCache = *cache_;
    RuZiv::g_GraphicsState = *state_;
    for (int i = 0; i < RuZiv::kD3D11StandardConstBufferCount; ++i) {
      RuZiv::D3D11ConstBufferInfo* info = RuZiv::g_D3D11StandardConstBuffers[i];
      std::copy(memories_[i].begin(), memories_[i].end(), info->memory);
    }
  }
  int LiveBuffers() const {
    return RuZiv::g_D3D11ObjectCount[static_cast<int>(RuZiv::D3D11ObjectKind::Buffer)] - buffersBefore_;
  }

 private:
  dxcalls_test::DxGlobalsGuard guard_;
  int buffersBefore_ = 0;
  std::unique_ptr<RuZiv::D3D11StateCache> cache_;
  std::unique_ptr<RuZiv::GraphicsState> state_;
  std::vector<unsigned char> memories_[RuZiv::kD3D11StandardConstBufferCount];
};

}  // namespace model_test
