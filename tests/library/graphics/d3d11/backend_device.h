/*
 * Gives a test a Direct3D 11 device and afterwards puts the changed globals back. SetUp takes a
 * snapshot of those globals, then creates a device and context straight into the library's own
 * pointers, so back-end code run by the test uses them with nothing passed in. TearDown goes the
 * other way: back-end objects, then context and device, then the snapshot. Between the two,
 * helpers let a test start the shaders, search the log text or swap the device.
 */
#pragma once
// A Direct3D 11 device of the stand-in put where the back end's calls find
// it: drawing with OpenGL (the test is skipped where the machine has no
// context) or recording only. Everything the back end made on it is
// released and the call layer's globals are put back afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_CommonBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"

namespace graphics_test {

class BackEndDevice : public ::testing::Test {
 protected:
  explicit BackEndDevice(bool drawing) : drawing_(drawing) {}

  // Save comes before MakeDevice because creating a device overwrites the feature level.
  // GoogleTest runs TearDown even after the skip or failure below, so the cleanup has to cope with
  // there being no device.
  void SetUp() override {
    if (!saved_) Save();
    RuZiv::Log_ClearMemoryText();
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(!drawing_);
    if (!MakeDevice()) {
      if (drawing_) GTEST_SKIP() << "no OpenGL context: " << d3d11::LastDeviceFailure();
      FAIL() << "no recording device";
    }
  }
  // ReleaseBackEnd returns at once when the device pointer is null, so it has to run before
  // ReleaseDevice. Restore follows both, overwriting whatever the releases wrote to the saved
  // globals.
  void TearDown() override {
    ReleaseBackEnd();
    ReleaseDevice();
    Restore();
    d3d11::RestoreDeviceSwitches();
    directx::RestoreAvailability();
  }

  // Overwrites both pointers without releasing what they held, so a test that wants a second
  // device calls ReleaseDevice first. After a failure both are null, which the release functions
  // take as nothing to do.
  bool MakeDevice() {
    const d3d11::D3D_FEATURE_LEVEL level = d3d11::D3D_FEATURE_LEVEL_11_0;
    if (d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, &level, 1, d3d11::D3D11_SDK_VERSION,
                                 &RuZiv::g_D3D11Device, &RuZiv::g_D3D11FeatureLevel,
                                 &RuZiv::g_D3D11DeviceContext) != win32::S_OK) {
      RuZiv::g_D3D11Device = nullptr;
      RuZiv::g_D3D11DeviceContext = nullptr;
      return false;
    }
    return true;
  }
  void ReleaseDevice() {
    if (RuZiv::g_D3D11DeviceContext != nullptr) RuZiv::g_D3D11DeviceContext->Release();
    if (RuZiv::g_D3D11Device != nullptr) RuZiv::g_D3D11Device->Release();
    RuZiv::g_D3D11DeviceContext = nullptr;
    RuZiv::g_D3D11Device = nullptr;
  }
  // What the back end's start makes from the shader packages.
  static int StartShaders() {
    // A failure leaves what was already made in place for ReleaseBackEnd to free.
    if (RuZiv::Graphics_D3D11_Shader_CreateAll() != 0) return -1;
    if (RuZiv::Graphics_D3D11_ConstantBuffers_Create() != 0) return -1;
    return RuZiv::Graphics_D3D11_InputLayout_Base_Create();
  }
  static void ReleaseBackEnd() {
    if (RuZiv::g_D3D11Device == nullptr) return;
    RuZiv::Graphics_D3D11_InputLayout_Base_Release();
    RuZiv::Graphics_D3D11_InputLayout_Model_Release();
    RuZiv::Graphics_D3D11_Shader_ReleaseAll();
    RuZiv::Graphics_D3D11_ConstantBuffers_Release();
    RuZiv::Graphics_D3D11_CommonVertexBuffer_Release();
    RuZiv::Graphics_D3D11_CommonIndexBuffer_Release();
    RuZiv::Graphics_D3D11_ShaderCode_ReleaseBase();
    RuZiv::Graphics_D3D11_ShaderCode_ReleaseNormal3D();
    RuZiv::Graphics_D3D11_ShaderCode_ReleaseModel();
  }
  static bool LogHas(const std::u16string& text) {
    return RuZiv::Log_GetMemoryText().find(text) != std::u16string::npos;
  }

 private:
  // The back end's globals the tests change: the state cache's record,
  // the standard constant buffers' memory copies, the feature level and the
  // front end's shaders-available flag.
  void Save() {
    // Stays true for the life of the fixture, so a repeated SetUp keeps the first snapshot.
    saved_ = true;
    cache_ = std::make_unique<RuZiv::D3D11StateCache>(RuZiv::g_D3D11StateCache);
    for (int i = 0; i < RuZiv::kD3D11StandardConstBufferCount; ++i) {
      const RuZiv::D3D11ConstBufferInfo* info = RuZiv::g_D3D11StandardConstBuffers[i];
      memories_[i].assign(info->memory, info->memory + info->size);
      dirty_[i] = info->dirty;
    }
    featureLevel_ = RuZiv::g_D3D11FeatureLevel;
    shadersAvailable_ = RuZiv::g_GraphicsState.shadersAvailable;
  }
  // The copy writes back as many elements as Save took, so each constant buffer's memory must not
  // have shrunk since.
  void Restore() {
    if (!saved_) return;
    RuZiv::g_D3D11StateCache = *cache_;
    for (int i = 0; i < RuZiv::kD3D11StandardConstBufferCount; ++i) {
      RuZiv::D3D11ConstBufferInfo* info = RuZiv::g_D3D11StandardConstBuffers[i];
      std::copy(memories_[i].begin(), memories_[i].end(), info->memory);
      info->dirty = dirty_[i];
    }
    RuZiv::g_D3D11FeatureLevel = featureLevel_;
    RuZiv::g_GraphicsState.shadersAvailable = shadersAvailable_;
  }

  bool drawing_;
  bool saved_ = false;
  std::unique_ptr<RuZiv::D3D11StateCache> cache_;
  std::vector<unsigned char> memories_[RuZiv::kD3D11StandardConstBufferCount];
  int dirty_[RuZiv::kD3D11StandardConstBufferCount] = {};
  d3d11::D3D_FEATURE_LEVEL featureLevel_ = 0;
  int shadersAvailable_ = 0;
  // Built with the fixture before SetUp and destroyed after TearDown, so its lifetime encloses
  // both.
  dxcalls_test::DxGlobalsGuard guard_;
};

}  // namespace graphics_test
