#pragma once
// The Direct3D 9 back end started under the front end on a 32-bit screen
// of the given size: on the OpenGL device (llvmpipe, no window), so that
// draws show what they did, or on the recording devices.

#include <gtest/gtest.h>

#include <cstring>

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {

// Makes Direct3D 9 the back end the next start chooses: the OpenGL device
// when drawing, else the recording devices.
inline void SelectDirect3D9(bool drawing) {
  d3d9::UseRecordingDevices(!drawing);
  directx::SetAvailable(directx::Interface::Direct3D11, false);
  directx::SetAvailable(directx::Interface::Direct3D9, true);
  RuZiv::Graphics_Hardware_SelectApi(1);
}

class D3D9StartedTest : public GraphicsTest {
 protected:
  D3D9StartedTest(int screenWidth, int screenHeight, bool drawing = true) {
    using namespace RuZiv;
    BaseImage_Initialize();
    SelectDirect3D9(drawing);
    Graphics_Screen_SetSize(screenWidth, screenHeight);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
  }
  ~D3D9StartedTest() override {
    RuZiv::Graphics_Terminate();
    RuZiv::BaseImage_Terminate();
  }
};

// Register r of the Direct3D 9 device image of a float file.
inline float D3D9Register(int file, int r, int component) {
  float value = 0;
  std::memcpy(&value, RuZiv::g_D3D9ShaderConstantCache.deviceImage[file].data + r * 16 + component * 4, 4);
  return value;
}

}  // namespace graphics_test
