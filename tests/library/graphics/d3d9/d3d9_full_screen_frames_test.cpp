// Frames drawn in full screen on the Direct3D 9 back end (the OpenGL
// device, llvmpipe, no window): the present copies the sub back buffer onto
// the back buffer with a textured quad, and the next frame, drawn with the
// same settings as the one before, must come out as that one did: blended,
// tinted and from its own texture, whatever state the copy left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/draw_paths_compare.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kFullScreenSide = 64;
constexpr std::uint32_t kFullScreenBackground = 0xFF1E2832u;

struct FullScreenFrameCase {
  const char* name;
  // A device without shaders draws through the fixed stages.
  bool shaders;
  int blend;
  int blendParameter;
  bool tinted;
};

class D3D9FullScreenFramesTest : public GraphicsTest {
 protected:
  D3D9FullScreenFramesTest() {
    d3d9::UseRecordingDevices(false);
    savedCaps_ = g_GraphicsDeviceCaps;
  }
  ~D3D9FullScreenFramesTest() override {
    g_GraphicsDeviceCaps = savedCaps_;
    d3d9::SetCapsProfile(d3d9::CapsProfile::Current);
  }

  // One frame on the background: the graph drawn under the case's blend
  // and tint; the screen as drawn (the sub back buffer, before the present).
  static PathPicture DrawFrame(const FullScreenFrameCase& c, ObjectHandle graph) {
    Graphics_Hardware_FlushBatch(0);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, kFullScreenBackground, 1.0f, 0),
              win32::S_OK);
    g_SystemWin.started = 1;
    Graphics_DrawState_SetBlend(c.blend, c.blendParameter);
    if (c.tinted) Graphics_DrawState_SetTint(255, 128, 64);
    EXPECT_EQ(Graphics_Graph_DrawAt(8, 10, graph, 1), 0);
    EXPECT_EQ(Graphics_Graph_DrawAt(30, 20, graph, 1), 0);
    g_SystemWin.started = 0;
    Graphics_Hardware_FlushBatch(0);
    return ReadRenderTargetRgb(g_D3D9DeviceInfo.subSurface, kFullScreenSide, kFullScreenSide);
  }

 private:
  GraphicsDeviceCaps savedCaps_;
};

// Every frame after the first has gone through a present's copy: each must
// equal the first, pixel for pixel.
TEST_F(D3D9FullScreenFramesTest, AFrameAfterThePresentLooksAsTheFrameBeforeIt) {
  const FullScreenFrameCase cases[] = {
      {"shaders, half alpha", true, kBlendAlpha, 128, false},
      {"shaders, opaque and tinted", true, kBlendNone, 255, true},
      {"shaders, added", true, kBlendAdd, 200, false},
      {"fixed stages, half alpha", false, kBlendAlpha, 128, false},
      {"fixed stages, opaque and tinted", false, kBlendNone, 255, true},
  };
  for (const FullScreenFrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.shaders) d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
    PrepareGraphicsStart(kGraphicsApiD3D9);
    Graphics_Screen_SetSize(kFullScreenSide, kFullScreenSide);
    g_WindowState.windowMode = 0;
    ASSERT_EQ(Graphics_Initialize(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
    // The screen shown twice as large: the copy is the textured quad.
    g_GraphicsScreen.scaleModeActive = kScaleModeLargestMode;
    g_GraphicsScreen.chosenModeWidth = kFullScreenSide * 2;
    g_GraphicsScreen.chosenModeHeight = kFullScreenSide * 2;
    ASSERT_EQ(Graphics_D3D9_Present(), 0);
    ASSERT_NE(g_D3D9DeviceInfo.subTexture, nullptr);
    // Half see-through texels: the blend and the alpha both show.
    const ObjectHandle graph = MakeGraphOf(24, 16, false, [](int x, int y) {
      return (x < 12 ? 0xFF000000u : 0x80000000u) | static_cast<std::uint32_t>(x * 10) << 16 |
             static_cast<std::uint32_t>(y * 15) << 8 | 0x60u;
    });

    const PathPicture first = DrawFrame(c, graph);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFullScreenSide * kFullScreenSide));
    for (int frame = 2; frame <= 3; ++frame) {
      SCOPED_TRACE(frame);
      ASSERT_EQ(Graphics_D3D9_Present(), 0);
      const PathPicture again = DrawFrame(c, graph);
      const PathDifference d = ComparePictures(first, again, kFullScreenSide);
      EXPECT_EQ(d.equal, kFullScreenSide * kFullScreenSide) << "first differing: " << d.first << ", " << d.near << " within 2, "
                                            << d.beyond << " beyond";
    }
    Graphics_Terminate();
    BaseImage_Terminate();
    ResetGraphics();
    d3d9::SetCapsProfile(d3d9::CapsProfile::Current);
  }
}

}  // namespace
}  // namespace graphics_test
