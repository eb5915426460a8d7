// Cube-map graphs and multisampled drawable graphs on the OpenGL Direct3D 9
// device (llvmpipe), driven through the front end: a six-face image sent
// into a cube graph comes back face for face, pixel for pixel; a face as the
// draw target takes the drawing alone; a multisampled graph drawn into shows
// its edges partly covered once it is resolved; an image sent into a
// multisampled graph is what the graph shows and what later drawing on it
// starts from.

#include <gtest/gtest.h>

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
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kFaces = 6;

// Opaque A8R8G8B8 pixels from a seed, `faces` pictures one after another.
struct CubePicture {
  int width = 0;
  int height = 0;
  int faces = 1;
  std::vector<std::uint32_t> argb;
  BaseImage image() {
    BaseImage out{};
    out.format = *Graphics_D3D9_GetColorDataFromD3DFormat(d3d9::D3DFMT_A8R8G8B8);
    out.width = width;
    out.height = height;
    out.pitch = width * 4;
    out.pixels = reinterpret_cast<std::uint8_t*>(argb.data());
    out.cubeFlag = faces == kFaces ? kFaces : 0;
    return out;
  }
  std::vector<std::uint32_t> Face(int face) const {
    std::vector<std::uint32_t> out;
    const std::size_t size = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < size; ++i) out.push_back(argb[face * size + i] & 0xFFFFFFu);
    return out;
  }
};

CubePicture MakeCubePicture(int width, int height, int faces, std::uint32_t seed) {
  CubePicture p{width, height, faces, {}};
  std::uint32_t state = seed;
  for (int i = 0; i < width * height * faces; ++i) {
    state = state * 1664525u + 1013904223u;
    p.argb.push_back(0xFF000000u | state >> 8);
  }
  return p;
}

std::vector<std::uint32_t> FilledPicture(int width, int height, std::uint32_t rgb) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, rgb);
}

class D3D9CubeMultisampleTest : public GraphicsTest {
 protected:
  D3D9CubeMultisampleTest() {
    BaseImage_Initialize();
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    Graphics_Hardware_SelectApi(1);
    Graphics_Screen_SetSize(kTestScreenWidth, kTestScreenHeight);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
    // Graph draws wait for a running system (the fixture puts it back).
    g_SystemWin.started = 1;
  }
  ~D3D9CubeMultisampleTest() override {
    Graphics_Terminate();
    BaseImage_Terminate();
  }

  static ObjectHandle RenderTarget(int width, int height, bool cube, int samples) {
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
    params.cubeMap = cube ? 1 : 0;
    params.multisampleCount = samples;
    return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  }
  static void SetBackground(int r, int g, int b) {
    const int colour[4] = {r, g, b, 255};
    for (int c = 0; c < 4; ++c) g_GraphicsScreen.clearColor[c] = colour[c];
  }
  // Every pixel of a graph's surface (`target` -1: the current target).
  static std::vector<std::uint32_t> Read(ObjectHandle target, int surfaceIndex, int width, int height) {
    const win32::RECT rect{0, 0, width, height};
    BaseImage image{};
    if (Graphics_DrawTarget_LockRead(&rect, &image, target, surfaceIndex, -1, 1, 0) < 0) return {};
    std::vector<std::uint32_t> out = RgbOf(image);
    Graphics_DrawTarget_Unlock();
    return out;
  }
  // What a graph shows when drawn: its texture drawn unscaled at the
  // screen's corner over black, read back from the screen.
  static std::vector<std::uint32_t> Shown(ObjectHandle graph, int width, int height) {
    EXPECT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
    SetBackground(0, 0, 0);
    EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
    EXPECT_EQ(Graphics_Graph_DrawAt(0, 0, graph, 0), 0);
    return Read(-1, 0, width, height);
  }
  // Each face of a cube graph's texture, through a system-memory copy (a
  // managed texture is locked in place).
  static std::vector<std::uint32_t> TextureFace(ObjectHandle graph, int face) {
    const GraphHandleData* record = Graphics_Graph_Lookup(graph);
    D3D9TextureData* data = Graphics_D3D9_FirstTileOf(record);
    if (data == nullptr || data->surfaces[face] == nullptr) return {};
    d3d9::IDirect3DSurface9* surface = data->surfaces[face];
    d3d9::D3DSURFACE_DESC desc{};
    GraphicsApi_IDirect3DSurface9_GetDesc(surface, &desc);
    d3d9::IDirect3DSurface9* copy = nullptr;
    d3d9::IDirect3DSurface9* locked = surface;
    if (desc.Pool != d3d9::D3DPOOL_MANAGED) {
      if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                                   d3d9::D3DPOOL_SYSTEMMEM, &copy, nullptr) < 0)
        return {};
      if (GraphicsApi_IDirect3DDevice9_GetRenderTargetData(surface, copy) < 0) {
        GraphicsApi_IUnknown_Release(copy);
        return {};
      }
      locked = copy;
    }
    std::vector<std::uint32_t> out;
    d3d9::D3DLOCKED_RECT bits{};
    if (GraphicsApi_IDirect3DSurface9_LockRect(locked, &bits, nullptr, d3d9::D3DLOCK_READONLY) >= 0) {
      BaseImage image{};
      image.format = *Graphics_D3D9_GetColorDataFromD3DFormat(static_cast<int>(desc.Format));
      image.width = record->width;
      image.height = record->height;
      image.pitch = bits.Pitch;
      image.pixels = static_cast<std::uint8_t*>(bits.pBits);
      out = RgbOf(image);
      GraphicsApi_IDirect3DSurface9_UnlockRect(locked);
    }
    if (copy != nullptr) GraphicsApi_IUnknown_Release(copy);
    return out;
  }
};

// A six-face image made into a cube graph, kept in the managed pool and in
// the default pool (through a pooled memory cube texture): every face holds
// its own picture.
TEST_F(D3D9CubeMultisampleTest, ACubeImageComesBackFaceForFace) {
  CubePicture picture = MakeCubePicture(8, 8, kFaces, 7);
  const BaseImage image = picture.image();
  for (const int managed : {1, 0}) {
    SCOPED_TRACE(managed != 0 ? "managed" : "default pool");
    g_GraphicsState.graphCreate.notManaged = managed != 0 ? 0 : 1;
    const ObjectHandle graph = Graphics_Graph_CreateFromBaseImage(&image, nullptr, 0, 0);
    ASSERT_GT(graph, 0);
    ASSERT_NE(Graphics_Graph_Lookup(graph)->original->request.cubeMap, 0);
    for (int face = 0; face < kFaces; ++face) EXPECT_EQ(TextureFace(graph, face), picture.Face(face)) << face;
  }
}

// A drawable cube graph: an image goes into all six faces; one face made
// the draw target takes a clear and a box, the other five keep the image.
TEST_F(D3D9CubeMultisampleTest, AFaceOfADrawableCubeIsDrawnAloneAndEveryFaceReadsBack) {
  const ObjectHandle cube = RenderTarget(8, 8, true, 0);
  ASSERT_GT(cube, 0);
  CubePicture picture = MakeCubePicture(8, 8, kFaces, 11);
  const BaseImage image = picture.image();
  ASSERT_EQ(Graphics_Graph_TransferBaseImage(&image, nullptr, 0, 0, cube, 0, 0), 0);
  for (int face = 0; face < kFaces; ++face) EXPECT_EQ(Read(cube, face, 8, 8), picture.Face(face)) << face;

  constexpr int kDrawnFace = 3;
  ASSERT_EQ(Graphics_DrawTarget_SetMulti(0, cube, kDrawnFace, 0), 0);
  SetBackground(0x10, 0x20, 0x30);
  ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  ASSERT_EQ(Graphics_Prim_FillBox(2, 1, 6, 4, 0xFFC08040u), 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);

  std::vector<std::uint32_t> drawn = FilledPicture(8, 8, 0x102030u);
  for (int y = 1; y < 4; ++y)
    for (int x = 2; x < 6; ++x) drawn[y * 8 + x] = 0xC08040u;
  for (int face = 0; face < kFaces; ++face)
    EXPECT_EQ(Read(cube, face, 8, 8), face == kDrawnFace ? drawn : picture.Face(face)) << face;
}

// A filled triangle whose edges cross pixels (pixel centres lie on whole
// coordinates, so even its straight edges halve their pixels): drawn into a
// graph of 2 and 4 samples, what the graph shows after it stops being the
// target is, per pixel, white where the pixel lies wholly inside, black
// where wholly outside, and along the edges a whole number of quarters of
// white, some of them neither none nor all.
TEST_F(D3D9CubeMultisampleTest, AMultisampledGraphShowsItsEdgesPartlyCoveredOnceResolved) {
  constexpr int kWidth = 24;
  constexpr int kHeight = 16;
  // Inside: x > 1, y > 1 and y < 13.5 - x / 2, the edge from (1, 13) to
  // (25, 1).
  auto side = [](double x, double y) { return y - (13.5 - x / 2.0); };
  for (const int samples : {2, 4}) {
    SCOPED_TRACE(std::to_string(samples) + " samples");
    const ObjectHandle graph = RenderTarget(kWidth, kHeight, false, samples);
    ASSERT_GT(graph, 0);
    ASSERT_NE(Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(graph))->multisampleSurface, nullptr);
    ASSERT_EQ(Graphics_DrawTarget_Set(graph), 0);
    SetBackground(0, 0, 0);
    ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
    ASSERT_EQ(Graphics_Prim_Triangle(1, 1, 25, 1, 1, 13, 0xFFFFFFFFu, 1), 0);
    const std::vector<std::uint32_t> shown = Shown(graph, kWidth, kHeight);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kWidth * kHeight));
    int partial = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
        const std::uint32_t pixel = shown[y * kWidth + x];
        const int grey = static_cast<int>(pixel & 0xFF);
        EXPECT_EQ(pixel >> 16 & 0xFF, pixel & 0xFF);
        EXPECT_EQ(pixel >> 8 & 0xFF, pixel & 0xFF);
        // The pixel's square (its centre on the whole coordinates) against
        // the three edges x = 1, y = 1 and the slanted one: all corners
        // inside, or none.
        int cornersInside = 0;
        for (const double cx : {x - 0.5, x + 0.5}) {
          for (const double cy : {y - 0.5, y + 0.5}) cornersInside += cx > 1 && cy > 1 && side(cx, cy) < 0 ? 1 : 0;
        }
        const bool allInside = cornersInside == 4;
        const bool allOutside = cornersInside == 0;
        if (allInside) {
          EXPECT_EQ(pixel, 0xFFFFFFu);
        } else if (allOutside) {
          EXPECT_EQ(pixel, 0u);
        } else {
          const int quarters = (grey * 4 + 127) / 255;
          EXPECT_NEAR(grey, quarters * 255 / 4, 2);
          partial += grey > 0 && grey < 255 ? 1 : 0;
        }
      }
    }
    EXPECT_GT(partial, kWidth / 2);
  }
}

// What a multisampled graph is given from outside, an image sent into it or
// a clear with a colour, is what the graph shows, what reading it gives,
// and what drawing on it afterwards starts from: a rectangle cleared over
// it leaves the rest in place when resolved.
TEST_F(D3D9CubeMultisampleTest, WhatIsPutIntoAMultisampledGraphStaysUnderLaterDrawing) {
  constexpr int kSize = 16;
  CubePicture picture = MakeCubePicture(kSize, kSize, 1, 23);
  const BaseImage image = picture.image();
  struct Case {
    const char* name;
    int (*put)(ObjectHandle graph, const BaseImage* image);
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"image sent",
       [](ObjectHandle graph, const BaseImage* image) {
         return Graphics_Graph_TransferBaseImage(image, nullptr, 0, 0, graph, 0, 0);
       },
       picture.Face(0)},
      {"cleared",
       [](ObjectHandle graph, const BaseImage*) {
         return Graphics_Hardware_ClearGraph(Graphics_Graph_Lookup(graph), 0x50, 0x60, 0x70, 255, 0);
       },
       FilledPicture(kSize, kSize, 0x506070u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectHandle graph = RenderTarget(kSize, kSize, false, 4);
    ASSERT_GT(graph, 0);
    EXPECT_EQ(c.put(graph, &image), 0);
    EXPECT_EQ(Read(graph, 0, kSize, kSize), c.expected);
    EXPECT_EQ(Shown(graph, kSize, kSize), c.expected);

    ASSERT_EQ(Graphics_DrawTarget_Set(graph), 0);
    // A clear of a rectangle: drawn shapes would blend their edges.
    SetBackground(0x20, 0x40, 0xA0);
    const win32::RECT box{4, 5, 12, 9};
    ASSERT_EQ(Graphics_Hardware_ClearDrawTarget(&box), 0);
    std::vector<std::uint32_t> expected = c.expected;
    for (int y = 5; y < 9; ++y)
      for (int x = 4; x < 12; ++x) expected[y * kSize + x] = 0x2040A0u;
    EXPECT_EQ(Shown(graph, kSize, kSize), expected);
  }
}

}  // namespace
}  // namespace graphics_test
