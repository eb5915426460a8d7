// Drawing through the mask on the Direct3D 9 back end (OpenGL, llvmpipe):
// while the mask is active and its colour buffer exists, every draw target
// of the front end is drawn into that colour buffer with the Z buffer; a
// clear still reaches the front end's target and leaves the colour buffer
// as it was; the mask's release gives the colour buffer back. The player
// never makes a mask screen, so the colour buffer is made here by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/mask/RzMask.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/d3d9/d3d9_target_helpers.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kWidth = kTestScreenWidth;
constexpr int kHeight = kTestScreenHeight;
constexpr std::uint32_t kBoxColour = 0xFFC08040u;

class D3D9MaskTargetTest : public D3D9StartedTest {
 protected:
  D3D9MaskTargetTest() : D3D9StartedTest(kWidth, kHeight) {}
  ~D3D9MaskTargetTest() override {
    g_MaskState.active = 0;
    Graphics_D3D9_Mask_ReleaseSurfaces();
  }

  // The mask's colour buffer, screen-sized and black, with the mask on.
  static d3d9::IDirect3DSurface9* MaskOn() {
    d3d9::IDirect3DSurface9* surface = nullptr;
    if (GraphicsApi_IDirect3DDevice9_CreateRenderTarget(kWidth, kHeight, g_D3D9DeviceInfo.backBufferFormat,
                                                        d3d9::D3DMULTISAMPLE_NONE, 0, 0, &surface,
                                                        nullptr) != win32::S_OK)
      return nullptr;
    GraphicsApi_IDirect3DDevice9_ColorFill(surface, nullptr, 0xFF000000u);
    g_MaskState.d3d9ColourSurface = surface;
    g_MaskState.active = 1;
    return surface;
  }
  static d3d9::IDirect3DSurface9* SurfaceOf(ObjectHandle graph) {
    return Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(graph))->surfaces[0];
  }
  static std::vector<std::uint32_t> Read(d3d9::IDirect3DSurface9* surface, int width, int height) {
    Graphics_Hardware_FlushAll();
    Graphics_D3D9_EndScene();
    return ReadRenderTargetRgb(surface, width, height);
  }
};

// Whichever target the front end chooses, render target 0 is the colour
// buffer and the depth surface the Z buffer while the mask is on; off,
// each target has its own surfaces again.
TEST_F(D3D9MaskTargetTest, EveryTargetDrawsIntoTheColourBufferWithTheZBuffer) {
  const ObjectHandle graph = RenderTarget(20, 12, true);
  ASSERT_GT(graph, 0);
  ASSERT_NE(OwnDepthOf(graph), nullptr);
  d3d9::IDirect3DSurface9* const zBuffer = g_D3D9DeviceInfo.depthSurface;
  d3d9::IDirect3DSurface9* const mask = MaskOn();
  ASSERT_NE(mask, nullptr);
  struct Case {
    const char* name;
    ObjectHandle target;
    d3d9::IDirect3DSurface9* surface;
    d3d9::IDirect3DSurface9* depth;
  };
  const Case cases[] = {
      {"the screen", kDrawTargetBackScreen, g_D3D9BackBuffer, zBuffer},
      {"a graph with its own depth surface", graph, SurfaceOf(graph), OwnDepthOf(graph)},
  };
  for (const int active : {1, 0}) {
    g_MaskState.active = active;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (active != 0 ? ", masked" : ", not masked"));
      ASSERT_EQ(Graphics_DrawTarget_Set(c.target), 0);
      EXPECT_EQ(g_D3D9StateCache.renderTargets[0], active != 0 ? mask : c.surface);
      EXPECT_EQ(BoundDepthSurface(), active != 0 ? zBuffer : c.depth);
    }
  }
}

// A box drawn while the mask is on lands in the colour buffer, not in the
// graph that is the target; a clear then reaches the graph (also beyond
// the draw area) and leaves the colour buffer, which stays render target 0.
TEST_F(D3D9MaskTargetTest, DrawsGoToTheColourBufferAndClearsToTheTarget) {
  const ObjectHandle graph = RenderTarget(20, 12, true);
  ASSERT_GT(graph, 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(graph), 0);
  SetBackground(0x40, 0x50, 0x60);
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);

  d3d9::IDirect3DSurface9* const mask = MaskOn();
  ASSERT_NE(mask, nullptr);
  ASSERT_EQ(Graphics_DrawTarget_Set(graph), 0);
  ASSERT_EQ(Graphics_Prim_FillBox(2, 1, 6, 4, kBoxColour), 0);
  const std::vector<std::uint32_t> box = ClearedRect(kWidth, kHeight, win32::RECT{2, 1, 6, 4}, 0xC08040u, 0u);
  EXPECT_EQ(Read(mask, kWidth, kHeight), box);
  EXPECT_EQ(Read(SurfaceOf(graph), 20, 12), ClearedRect(20, 12, win32::RECT{}, 0u, 0x405060u));

  ASSERT_EQ(Graphics_DrawArea_Apply(4, 4, 8, 8), 0);
  const win32::RECT part{5, 2, 15, 10};
  SetBackground(0xA0, 0xB0, 0xC0);
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(&part), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[0], mask);
  const d3d9::D3DVIEWPORT9& viewport = g_D3D9StateCache.viewport;
  EXPECT_EQ((std::vector<unsigned>{viewport.X, viewport.Y, viewport.Width, viewport.Height}),
            (std::vector<unsigned>{4, 4, 4, 4}));
  EXPECT_EQ(Read(SurfaceOf(graph), 20, 12), ClearedRect(20, 12, part, 0xA0B0C0u, 0x405060u));
  EXPECT_EQ(Read(mask, kWidth, kHeight), box);
}

// The mask's release lets go of its colour buffer.
TEST_F(D3D9MaskTargetTest, TheReleaseGivesTheColourBufferBack) {
  d3d9::IDirect3DSurface9* const mask = MaskOn();
  ASSERT_NE(mask, nullptr);
  // A reference of the test's own shows what the release leaves.
  EXPECT_EQ(mask->AddRef(), 2u);
  EXPECT_EQ(Mask_ReleaseScreen(), 0);
  EXPECT_EQ(g_MaskState.d3d9ColourSurface, nullptr);
  EXPECT_EQ(GraphicsApi_IUnknown_Release(mask), 0u);
}

}  // namespace
}  // namespace graphics_test
