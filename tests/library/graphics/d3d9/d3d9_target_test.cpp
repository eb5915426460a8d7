// The draw targets of the Direct3D 9 back end on the OpenGL device
// (llvmpipe) with the front end running: clears of the screen, the sub back
// buffer and render-target graphs read back pixel for pixel by both ways of
// reading (in place and through a pooled memory surface), the depth buffer
// that goes with a target and its clear, the extra targets of a multiple
// target draw, one pixel of a float target, and the draw area's viewport.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/d3d9/d3d9_target_helpers.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/log_lines.h"
#include "tests/library/graphics/unread_pixels.h"
#include "tests/support/fake_clock.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class D3D9TargetTest : public D3D9StartedTest {
 protected:
  D3D9TargetTest() : D3D9StartedTest(kTestScreenWidth, kTestScreenHeight) {
    savedReadByLock_ = g_D3D9DeviceInfo.backBufferReadByLock;
  }
  ~D3D9TargetTest() override {
    g_D3D9DeviceInfo.backBufferReadByLock = savedReadByLock_;
  }

  // Every pixel of the target (`target` -1: the current one) as 0x00RRGGBB.
  static std::vector<std::uint32_t> Read(ObjectHandle target, int width, int height) {
    const win32::RECT rect{0, 0, width, height};
    BaseImage image{};
    if (Graphics_DrawTarget_LockRead(&rect, &image, target, -1, -1, 1, 0) < 0) return {};
    std::vector<std::uint32_t> out = RgbOf(image);
    Graphics_DrawTarget_Unlock();
    return out;
  }
  static std::vector<std::uint32_t> Filled(int width, int height, std::uint32_t rgb) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, rgb);
  }

 private:
  int savedReadByLock_ = 0;
};

// The whole screen is cleared even when the draw area is smaller, and the
// viewport holds the draw area afterwards; a clear of a rectangle changes
// only it. Both ways of reading the screen back give the same pixels.
TEST_F(D3D9TargetTest, TheScreenIsClearedWhollyOrInTheRectangleAndReadBackEitherWay) {
  for (const int readByLock : {0, 1}) {
    SCOPED_TRACE(readByLock);
    g_D3D9DeviceInfo.backBufferReadByLock = readByLock;
    ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
    ASSERT_EQ(Graphics_DrawArea_Apply(10, 8, 30, 20), 0);
    SetBackground(0x20, 0x80, 0xC0);
    EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
    EXPECT_EQ(Read(-1, kTestScreenWidth, kTestScreenHeight),
              Filled(kTestScreenWidth, kTestScreenHeight, 0x2080C0u));
    const d3d9::D3DVIEWPORT9& viewport = g_D3D9StateCache.viewport;
    EXPECT_EQ((std::vector<unsigned>{viewport.X, viewport.Y, viewport.Width, viewport.Height}),
              (std::vector<unsigned>{10, 8, 20, 12}));

    // The rectangle reaches outside the draw area: the clear is not cut to it.
    const win32::RECT part{3, 5, 40, 30};
    SetBackground(0xFF, 0x10, 0x00);
    EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(&part), 0);
    EXPECT_EQ(Read(-1, kTestScreenWidth, kTestScreenHeight),
              ClearedRect(kTestScreenWidth, kTestScreenHeight, part, 0xFF1000u, 0x2080C0u));
    // A part of the screen read on its own.
    const win32::RECT corner{38, 28, 42, 32};
    BaseImage image{};
    ASSERT_EQ(Graphics_DrawTarget_LockRead(&corner, &image, -1, -1, -1, 1, 0), 0);
    // Locked in place only when the start-up chose that.
    EXPECT_EQ(g_D3D9TargetLock.directSurface != nullptr, readByLock == 1);
    EXPECT_EQ(g_D3D9TargetLock.memorySurface != nullptr, readByLock == 0);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 4);
    EXPECT_EQ(RgbOf(image), (std::vector<std::uint32_t>{0xFF1000, 0xFF1000, 0x2080C0, 0x2080C0,  //
                                                        0xFF1000, 0xFF1000, 0x2080C0, 0x2080C0,  //
                                                        0x2080C0, 0x2080C0, 0x2080C0, 0x2080C0,  //
                                                        0x2080C0, 0x2080C0, 0x2080C0, 0x2080C0}));
    Graphics_DrawTarget_Unlock();
    EXPECT_EQ(Graphics_Screen_GetPixel(39, 29), static_cast<int>(0xFFFF1000u));
    EXPECT_EQ(Graphics_Screen_GetPixel(40, 29), static_cast<int>(0xFF2080C0u));
  }
}

// Reading by a memory surface takes one from the pool and gives it back
// with the time on unlock; it is released once it has lain unused 2000 ms.
TEST_F(D3D9TargetTest, AMemorySurfaceLockIsGivenBackAndAgesOut) {
  test_support::FakeClock clock(50'000);
  g_D3D9DeviceInfo.backBufferReadByLock = 0;
  const win32::RECT rect{0, 0, 8, 4};
  BaseImage image{};
  ASSERT_EQ(Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0), 0);
  const int index = g_D3D9TargetLock.memorySurfaceIndex;
  ASSERT_GE(index, 0);
  EXPECT_EQ(g_D3D9TargetLock.directSurface, nullptr);
  EXPECT_EQ(g_D3D9MemorySurfaces.entries[index].busy, 1);
  clock.AdvanceMilliseconds(30);
  Graphics_DrawTarget_Unlock();
  EXPECT_EQ(g_D3D9TargetLock.memorySurfaceIndex, -1);
  EXPECT_EQ(g_D3D9TargetLock.memorySurface, nullptr);
  EXPECT_EQ(g_D3D9MemorySurfaces.entries[index].busy, 0);
  EXPECT_EQ(g_D3D9MemorySurfaces.entries[index].lastGivenBack, 50'030);
  clock.AdvanceMilliseconds(1999);
  Graphics_D3D9_MemorySurface_ReleaseUnused();
  EXPECT_EQ(g_D3D9MemorySurfaces.entries[index].valid, 1);
  clock.AdvanceMilliseconds(2);
  Graphics_D3D9_MemorySurface_ReleaseUnused();
  EXPECT_EQ(g_D3D9MemorySurfaces.entries[index].valid, 0);
}

// While the pool holds 16 busy surfaces of the rectangle's size and
// format, a read waits, pumping messages; when the pump reports the end it
// gives up with its message, releases its drawable surface and leaves no
// lock open. A surface given back lets the next read through.
TEST_F(D3D9TargetTest, AReadWaitingForAMemorySurfaceGivesUpAtTheEnd) {
  g_D3D9DeviceInfo.backBufferReadByLock = 0;
  const int format = g_D3D9DeviceInfo.backBufferFormat;
  std::vector<int> taken;
  for (int i = 0; i < 16; ++i) taken.push_back(Graphics_D3D9_MemorySurface_Get(4, 4, format, 0));
  for (const int index : taken) ASSERT_GE(index, 0);
  g_WindowState.quit = 1;
  Log_ClearMemoryText();
  d3d9::ClearDeviceLifeLog();
  const win32::RECT rect{0, 0, 4, 4};
  BaseImage image{};
  EXPECT_EQ(Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0), -1);
  EXPECT_NE(LogBytes().find("バックバッファロック用システムメモリサーフェスの作成に失敗しました\n"),
            std::string::npos);
  EXPECT_EQ(d3d9::DeviceLifeLog(), (std::vector<std::string>{"CreateRenderTarget", "ReleaseSurface"}));
  EXPECT_EQ(g_D3D9TargetLock.memorySurfaceIndex, -1);
  EXPECT_EQ(g_D3D9TargetLock.memorySurface, nullptr);
  EXPECT_EQ(g_GraphicsState.targetLocked, 0);

  g_WindowState.quit = 0;
  Graphics_D3D9_MemorySurface_Unuse(taken[5], 0);
  ASSERT_EQ(Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0), 0);
  EXPECT_EQ(g_D3D9TargetLock.memorySurfaceIndex, taken[5]);
  Graphics_DrawTarget_Unlock();
  for (const int index : taken) Graphics_D3D9_MemorySurface_Unuse(index, 0);
}

// While the sub back buffer exists the screen target is it: the clear and
// the read-back go there, and the back buffer keeps what it had.
TEST_F(D3D9TargetTest, TheSubBackBufferIsTheScreenWhileItExists) {
  ASSERT_EQ(Graphics_D3D9_SubBackBuffer_Setup(), 0);
  ASSERT_NE(g_D3D9DeviceInfo.subSurface, nullptr);
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[0], g_D3D9DeviceInfo.subSurface);
  for (const int readByLock : {0, 1}) {
    SCOPED_TRACE(readByLock);
    g_D3D9DeviceInfo.backBufferReadByLock = readByLock;
    SetBackground(0x11, 0x22, 0x33 + readByLock);
    EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
    EXPECT_EQ(
        Read(-1, kTestScreenWidth, kTestScreenHeight),
        Filled(kTestScreenWidth, kTestScreenHeight, 0x112233u + static_cast<std::uint32_t>(readByLock)));
  }
  // The back buffer itself was not cleared (the sub back buffer's set-up
  // left it black).
  g_D3D9DeviceInfo.subSurface = nullptr;
  g_D3D9DeviceInfo.backBufferReadByLock = 0;
  EXPECT_EQ(Read(-1, kTestScreenWidth, kTestScreenHeight), Filled(kTestScreenWidth, kTestScreenHeight, 0u));
  g_D3D9DeviceInfo.subSurface = g_D3D9StateCache.renderTargets[0];
}

// A render-target graph as the draw target: cleared in its own size, read
// back through the front end, and the screen left as it was.
TEST_F(D3D9TargetTest, ARenderTargetGraphIsClearedAndReadBack) {
  SetBackground(0, 0, 0);
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  const ObjectHandle graph = RenderTarget(20, 12);
  ASSERT_GT(graph, 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(graph), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[0],
            Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(graph))->surfaces[0]);
  SetBackground(0x40, 0x50, 0x60);
  EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  const win32::RECT part{5, 2, 9, 7};
  SetBackground(0xA0, 0xB0, 0xC0);
  EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(&part), 0);
  EXPECT_EQ(Read(-1, 20, 12), ClearedRect(20, 12, part, 0xA0B0C0u, 0x405060u));
  EXPECT_EQ(Graphics_Screen_GetPixel(5, 2), static_cast<int>(0xFFA0B0C0u));
  EXPECT_EQ(Graphics_Screen_GetPixel(9, 2), static_cast<int>(0xFF405060u));
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[0], g_D3D9BackBuffer);
  EXPECT_EQ(Read(-1, kTestScreenWidth, kTestScreenHeight), Filled(kTestScreenWidth, kTestScreenHeight, 0u));
  // A graph read while it is not the target.
  EXPECT_EQ(Read(graph, 20, 12), ClearedRect(20, 12, part, 0xA0B0C0u, 0x405060u));
}

// The depth surface a target draws with, by the target's size, its own
// depth surface, the depth-buffer graph and the Z buffer's size.
TEST_F(D3D9TargetTest, TheDepthSurfaceThatFitsTheTargetIsBound) {
  d3d9::IDirect3DSurface9* const zBuffer = g_D3D9DeviceInfo.depthSurface;
  ASSERT_NE(zBuffer, nullptr);
  const int savedWidth = g_D3D9DeviceInfo.depthWidth;
  const int savedHeight = g_D3D9DeviceInfo.depthHeight;
  // The sizes are compared with the Z buffer's recorded size.
  g_D3D9DeviceInfo.depthWidth = 640;
  g_D3D9DeviceInfo.depthHeight = 480;
  const ObjectHandle wide = RenderTarget(512, 512);
  const ObjectHandle fits = RenderTarget(480, 480);
  const ObjectHandle withOwn = RenderTarget(700, 16, true);
  const ObjectHandle depth256 = RenderTarget(256, 256, true);
  const ObjectHandle square256 = RenderTarget(256, 256);
  const ObjectHandle wider257 = RenderTarget(257, 256);
  const ObjectHandle depth32 = RenderTarget(32, 32, true);
  ASSERT_NE(OwnDepthOf(withOwn), nullptr);
  ASSERT_NE(OwnDepthOf(depth256), nullptr);
  ASSERT_EQ(OwnDepthOf(wide), nullptr);

  struct Case {
    const char* name;
    ObjectHandle target;
    ObjectHandle depthGraph;
    d3d9::IDirect3DSurface9* expected;
  };
  const Case cases[] = {
      {"larger than the Z buffer, no depth of its own", wide, kDefaultDepthGraph, nullptr},
      {"inside the Z buffer", fits, kDefaultDepthGraph, zBuffer},
      {"its own depth surface", withOwn, kDefaultDepthGraph, OwnDepthOf(withOwn)},
      {"depth graph as large as the target", square256, depth256, OwnDepthOf(depth256)},
      {"depth graph narrower than the target", wider257, depth256, zBuffer},
      {"the screen with a depth graph at least its size", kDrawTargetBackScreen, depth256,
       OwnDepthOf(depth256)},
      {"the screen with a depth graph smaller than it", kDrawTargetBackScreen, depth32, zBuffer},
      {"the screen", kDrawTargetBackScreen, kDefaultDepthGraph, zBuffer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Graphics_DrawTarget_SetDepthGraph(c.depthGraph), 0);
    ASSERT_EQ(Graphics_DrawTarget_Set(c.target), 0);
    EXPECT_EQ(BoundDepthSurface(), c.expected);
  }
  // Choosing a depth graph binds it at once.
  ASSERT_EQ(Graphics_DrawTarget_SetDepthGraph(depth256), 0);
  EXPECT_EQ(BoundDepthSurface(), OwnDepthOf(depth256));
  // Only a render target with its own depth surface may be the depth graph.
  EXPECT_EQ(Graphics_DrawTarget_SetDepthGraph(wide), -1);
  GraphCreateParams plain;
  Graphics_GraphCreateParams_Init(&plain, 32, 1, 0);
  EXPECT_EQ(Graphics_DrawTarget_SetDepthGraph(Graphics_Graph_MakeEmpty(&plain, 8, 8, 0, 0, 0, 0, 0)), -1);
  EXPECT_EQ(Graphics_DrawTarget_GetDepthGraph(), depth256);
  EXPECT_EQ(Graphics_DrawTarget_SetDepthGraph(kDefaultDepthGraph), 0);
  g_D3D9DeviceInfo.depthWidth = savedWidth;
  g_D3D9DeviceInfo.depthHeight = savedHeight;
}

// The clear sets the bound depth surface to the far value: a quad at depth
// 0.5 drawn with the depth test "less" shows only where the clear reached.
TEST_F(D3D9TargetTest, TheClearSetsTheDepthToTheFarValue) {
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  SetBackground(0, 0, 0);
  // Near depth everywhere first, so nothing at 0.5 would pass.
  ASSERT_EQ(GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_ZBUFFER, 0, 0.0f, 0), 0);
  const win32::RECT part{8, 4, 24, 20};
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(&part), 0);

  struct Vertex {
    float x, y, z, rhw;
    std::uint32_t colour;
  };
  const std::uint32_t white = 0xFFFFFFFFu;
  const float w = kTestScreenWidth;
  const float h = kTestScreenHeight;
  const Vertex quad[4] = {
      {0, 0, 0.5f, 1, white}, {w, 0, 0.5f, 1, white}, {0, h, 0.5f, 1, white}, {w, h, 0.5f, 1, white}};
  Graphics_D3D9_StateCache_SetViewportRect(0, 0, kTestScreenWidth, kTestScreenHeight);
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_ZENABLE, 1);
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_ZFUNC, d3d9::D3DCMP_LESS);
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_LIGHTING, 0);
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_ALPHABLENDENABLE, 0);
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_CULLMODE, d3d9::D3DCULL_NONE);
  GraphicsApi_IDirect3DDevice9_SetPixelShader(nullptr);
  GraphicsApi_IDirect3DDevice9_SetVertexShader(nullptr);
  GraphicsApi_IDirect3DDevice9_SetTexture(0, nullptr);
  GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, d3d9::D3DTSS_COLOROP, d3d9::D3DTOP_SELECTARG1);
  GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, d3d9::D3DTSS_COLORARG1, d3d9::D3DTA_DIFFUSE);
  GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, d3d9::D3DTSS_ALPHAOP, d3d9::D3DTOP_SELECTARG1);
  GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, d3d9::D3DTSS_ALPHAARG1, d3d9::D3DTA_DIFFUSE);
  GraphicsApi_IDirect3DDevice9_SetFVF(d3d9::D3DFVF_XYZRHW | d3d9::D3DFVF_DIFFUSE);
  GraphicsApi_IDirect3DDevice9_BeginScene();
  GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(d3d9::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  GraphicsApi_IDirect3DDevice9_EndScene();
  g_D3D9StateForceSet = 1;
  Graphics_D3D9_ReapplyDeviceState();
  g_D3D9StateForceSet = 0;
  EXPECT_EQ(Read(-1, kTestScreenWidth, kTestScreenHeight),
            ClearedRect(kTestScreenWidth, kTestScreenHeight, part, 0xFFFFFFu, 0u));
}

// Extra targets beside slot 0 (programmable shaders only): a render-target
// graph is bound and cleared with slot 0, a graph that is no render target
// is refused, and an invalid handle empties the slot.
TEST_F(D3D9TargetTest, ExtraTargetsAreBoundClearedAndEmptied) {
  ASSERT_EQ(g_D3D9ProgrammableShadersInUse, 1);
  g_GraphicsState.drawTargetCount = 4;
  const ObjectHandle first = RenderTarget(16, 16);
  const ObjectHandle second = RenderTarget(16, 16);
  ASSERT_EQ(Graphics_DrawTarget_Set(first), 0);
  ASSERT_EQ(Graphics_DrawTarget_SetMulti(1, second, 0, 0), 0);
  d3d9::IDirect3DSurface9* secondSurface =
      Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(second))->surfaces[0];
  EXPECT_EQ(g_D3D9StateCache.renderTargets[1], secondSurface);
  SetBackground(0x12, 0x34, 0x56);
  EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  EXPECT_EQ(Read(first, 16, 16), Filled(16, 16, 0x123456u));
  EXPECT_EQ(Read(second, 16, 16), Filled(16, 16, 0x123456u));

  GraphCreateParams plain;
  Graphics_GraphCreateParams_Init(&plain, 32, 1, 0);
  const ObjectHandle image = Graphics_Graph_MakeEmpty(&plain, 16, 16, 0, 0, 0, 0, 0);
  EXPECT_EQ(Graphics_Hardware_SetRenderTarget(1, image, 0, 0), -1);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[1], secondSurface);
  EXPECT_EQ(Graphics_DrawTarget_SetMulti(1, 0, 0, 0), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[1], nullptr);
  EXPECT_EQ(g_GraphicsState.drawTargets[1], 0);
  EXPECT_EQ(g_GraphicsState.surfaceIndex[1], 0);
  // Only slot 0 is cleared now.
  SetBackground(0x65, 0x43, 0x21);
  EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  EXPECT_EQ(Read(first, 16, 16), Filled(16, 16, 0x654321u));
  EXPECT_EQ(Read(second, 16, 16), Filled(16, 16, 0x123456u));
  // Without programmable shaders there are no extra targets.
  g_D3D9ProgrammableShadersInUse = 0;
  EXPECT_EQ(Graphics_Hardware_SetRenderTarget(1, second, 0, 0), -1);
  g_D3D9ProgrammableShadersInUse = 1;
}

// A white pixel and a pixel that cannot be read are told apart.
TEST_F(D3D9TargetTest, APixelThatCannotBeReadIsNoWhitePixel) {
  SetBackground(0xFF, 0xFF, 0xFF);
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  ExpectUnreadPixelsAreNoWhitePixels(&Graphics_D3D9_GetPixel, kTestScreenWidth);
}

// A pixel of a format that is neither 16 nor 32 bits wide reads as black
// (alpha 255): the screen described as 24-bit R8G8B8 while its bytes are
// locked in place.
TEST_F(D3D9TargetTest, OnePixelOfATwentyFourBitFormatIsBlack) {
  constexpr int kFormatR8G8B8 = 20;  // D3DFMT_R8G8B8
  ASSERT_NE(Graphics_D3D9_GetColorDataFromD3DFormat(kFormatR8G8B8), nullptr);
  ASSERT_EQ(Graphics_D3D9_GetColorDataFromD3DFormat(kFormatR8G8B8)->bytesPerPixel, 3);
  SetBackground(0xC0, 0xB0, 0xA0);
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  g_D3D9DeviceInfo.backBufferReadByLock = 1;
  EXPECT_EQ(Graphics_Screen_GetPixel(2, 2), static_cast<int>(0xFFC0B0A0u));
  const int format = g_D3D9DeviceInfo.backBufferFormat;
  g_D3D9DeviceInfo.backBufferFormat = kFormatR8G8B8;
  EXPECT_EQ(Graphics_Screen_GetPixel(2, 2), static_cast<int>(0xFF000000u));
  g_D3D9DeviceInfo.backBufferFormat = format;
}

// A graph drawn through a multisampled surface keeps what was drawn in its
// texture once it stops being a target, in slot 0 and in an extra slot.
// (The OpenGL device makes no multisampled surfaces: a plain render-target
// surface stands in for one, which the copy treats the same.)
TEST_F(D3D9TargetTest, AMultisampledGraphIsResolvedWhenItStopsBeingATarget) {
  g_GraphicsState.drawTargetCount = 4;
  const ObjectHandle first = RenderTarget(8, 8);
  const ObjectHandle second = RenderTarget(8, 8);
  ASSERT_EQ(Graphics_DrawTarget_Set(first), 0);
  D3D9TextureData* data[2] = {Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(first)),
                              Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(second))};
  for (D3D9TextureData* d : data) {
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(8, 8, d3d9::D3DFMT_A8R8G8B8,
                                                              d3d9::D3DMULTISAMPLE_NONE, 0, win32::FALSE,
                                                              &d->multisampleSurface, nullptr),
              0);
  }
  // The texture surfaces start black.
  SetBackground(0, 0, 0);
  ASSERT_EQ(Graphics_Hardware_ClearGraph(Graphics_Graph_Lookup(first), 0, 0, 0, 255, 0), 0);
  ASSERT_EQ(Graphics_Hardware_ClearGraph(Graphics_Graph_Lookup(second), 0, 0, 0, 255, 0), 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(first), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[0], data[0]->multisampleSurface);
  ASSERT_EQ(Graphics_DrawTarget_SetMulti(1, second, 0, 0), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[1], data[1]->multisampleSurface);
  SetBackground(0x70, 0x60, 0x50);
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);

  // What the texture surfaces hold, read with the multisampled surfaces
  // out of the way.
  auto textures = [&] {
    d3d9::IDirect3DSurface9* kept[2] = {data[0]->multisampleSurface, data[1]->multisampleSurface};
    data[0]->multisampleSurface = data[1]->multisampleSurface = nullptr;
    std::vector<std::uint32_t> out = Read(first, 8, 8);
    const std::vector<std::uint32_t> other = Read(second, 8, 8);
    out.insert(out.end(), other.begin(), other.end());
    data[0]->multisampleSurface = kept[0];
    data[1]->multisampleSurface = kept[1];
    return out;
  };
  const std::vector<std::uint32_t> black = Filled(8, 8, 0u);
  const std::vector<std::uint32_t> drawn = Filled(8, 8, 0x706050u);
  auto both = [](std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  EXPECT_EQ(textures(), both(black, black));
  ASSERT_EQ(Graphics_DrawTarget_SetMulti(1, 0, 0, 0), 0);
  EXPECT_EQ(textures(), both(black, drawn));
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  EXPECT_EQ(textures(), both(drawn, drawn));
  for (D3D9TextureData* d : data) {
    GraphicsApi_IUnknown_Release(d->multisampleSurface);
    d->multisampleSurface = nullptr;
  }
}

// The draw area is the viewport and the scissor rectangle; an empty area
// is refused and changes nothing.
TEST_F(D3D9TargetTest, TheDrawAreaIsTheViewportAndScissorRectangle) {
  ASSERT_EQ(Graphics_DrawArea_Apply(4, 6, 40, 30), 0);
  const d3d9::D3DVIEWPORT9 viewport = g_D3D9StateCache.viewport;
  EXPECT_EQ((std::vector<unsigned>{viewport.X, viewport.Y, viewport.Width, viewport.Height}),
            (std::vector<unsigned>{4, 6, 36, 24}));
  EXPECT_EQ(viewport.MinZ, 0.0f);
  EXPECT_EQ(viewport.MaxZ, 1.0f);
  const win32::RECT scissor = g_D3D9StateCache.scissor;
  EXPECT_EQ((std::vector<int>{scissor.left, scissor.top, scissor.right, scissor.bottom}),
            (std::vector<int>{4, 6, 40, 30}));
  EXPECT_EQ(g_GraphicsState.projectionSent, 1);
  g_GraphicsState.projectionSent = 0;
  g_GraphicsState.drawArea = {12, 6, 12, 30};
  EXPECT_EQ(Graphics_Hardware_ApplyDrawArea(), -1);
  EXPECT_EQ(g_D3D9StateCache.viewport.X, 4u);
  EXPECT_EQ(g_D3D9StateCache.scissor.left, 4);
  EXPECT_EQ(g_GraphicsState.projectionSent, 0);
}

// One pixel of a one-channel 16-bit float target: red from the data, green
// and blue as 1.0.
TEST_F(D3D9TargetTest, OnePixelOfAOneChannelHalfFloatTarget) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
  params.drawableFloat = 1;
  params.drawableChannelCount = 1;
  params.channelBits = 16;
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, 8, 8, 0, 0, 0, 0, 0);
  ASSERT_GT(graph, 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(graph), 0);
  SetBackground(0x80, 0x00, 0x00);
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  const win32::RECT rect{3, 3, 4, 4};
  BaseImage image{};
  ASSERT_EQ(Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0), 0);
  ASSERT_EQ(image.format.isFloat, 1);
  ASSERT_EQ(image.format.channelCount, 1);
  std::uint16_t half = 0;
  std::memcpy(&half, image.pixels, 2);
  Graphics_DrawTarget_Unlock();
  // A normal half: 1.mantissa x 2^(exponent - 15).
  const int exponent = (half >> 10) & 0x1F;
  ASSERT_GT(exponent, 0);
  const double value = (1.0 + (half & 0x3FF) / 1024.0) * std::ldexp(1.0, exponent - 15);
  ASSERT_NEAR(value, 128 / 255.0, 1 / 512.0);
  const unsigned red = static_cast<unsigned>(value * 255.0f);
  EXPECT_EQ(static_cast<unsigned>(Graphics_Screen_GetPixel(3, 3)), 0xFF00FFFFu | red << 16);
}

}  // namespace
}  // namespace graphics_test
