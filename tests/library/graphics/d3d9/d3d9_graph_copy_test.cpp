// Direct3D 9 operations that bring pixels into graphs or read graphs, with
// the front end up on the OpenGL device (llvmpipe): a movie's frame surface
// copied into its graph's texture; a rectangle of a graph or of the screen
// (windowed and full screen) copied into a graph; which graphs can be read
// as draw targets. And two switches of the fixed-function stages on a
// recording device: lighting (with the shader variant chosen again) and
// the texture-coordinate transforms.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/image/base/RzBaseImage.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// A colour told apart from its neighbours in every channel.
std::uint32_t PatternAt(int x, int y, std::uint32_t seed) {
  const std::uint32_t r = (x * 37u + y * 11u + seed) & 0xFFu;
  const std::uint32_t g = (x * 5u + y * 53u + seed * 3u) & 0xFFu;
  const std::uint32_t b = (x * 91u + y * 7u + seed * 7u) & 0xFFu;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

class D3D9GraphCopyTest : public D3D9StartedTest {
 public:
  explicit D3D9GraphCopyTest(bool drawing = true)
      : D3D9StartedTest(kTestScreenWidth, kTestScreenHeight, drawing) {}

  static ObjectHandle MakeGraph(int width, int height, bool renderTarget) {
    GraphCreateParams params;
    if (renderTarget) {
      Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
    } else {
      Graphics_GraphCreateParams_Init(&params, 32, 1, 0);
    }
    return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  }

  // Writes the pattern of `seed` over the whole graph.
  static void Paint(ObjectHandle handle, std::uint32_t seed) {
    GraphHandleData* graph = Graphics_Graph_Lookup(handle);
    ASSERT_NE(graph, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(graph->width) * graph->height);
    for (int y = 0; y < graph->height; ++y)
      for (int x = 0; x < graph->width; ++x)
        pixels[static_cast<std::size_t>(y) * graph->width + x] = PatternAt(x, y, seed);
    BaseImage image{};
    image.format = *Graphics_D3D9_GetColorDataFromD3DFormat(d3d9::D3DFMT_A8R8G8B8);
    image.width = graph->width;
    image.height = graph->height;
    image.pitch = graph->width * 4;
    image.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    GraphImageTransfer transfer{};
    transfer.source = {0, 0, graph->width, graph->height};
    transfer.handle = handle;
    transfer.graph = graph;
    transfer.image = &image;
    ASSERT_EQ(Graphics_Hardware_BltBmpOrBaseImageToGraph3(&transfer), 0);
  }

  // The first tile's whole texture as 0xAARRGGBB, row by row: a managed
  // texture locked, a render target copied out through system memory.
  static std::vector<std::uint32_t> TextureOf(ObjectHandle handle, int* width) {
    std::vector<std::uint32_t> out;
    GraphHandleData* graph = Graphics_Graph_Lookup(handle);
    if (graph == nullptr) return out;
    const GraphTextureTile& tile = Graph_Tiles(graph->original)[0];
    D3D9TextureData* data = Graphics_D3D9_FirstTileOf(graph);
    const int format = Graphics_D3D9_FormatOf(graph->original);
    EXPECT_EQ(format, d3d9::D3DFMT_A8R8G8B8);
    *width = tile.textureWidth;
    d3d9::D3DLOCKED_RECT locked{};
    d3d9::IDirect3DSurface9* copy = nullptr;
    auto* texture = Graphics_D3D9_PlainTexture(data);
    const bool managed = Graphics_D3D9_IsManaged(graph->original);
    if (managed) {
      if (GraphicsApi_IDirect3DTexture9_LockRect_ASync(texture, 0, &locked, nullptr, d3d9::D3DLOCK_READONLY,
                                                       0) < 0)
        return out;
    } else if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(tile.textureWidth, tile.textureHeight,
                                                                        format, d3d9::D3DPOOL_SYSTEMMEM,
                                                                        &copy, nullptr) < 0 ||
               GraphicsApi_IDirect3DDevice9_GetRenderTargetData(data->surfaces[0], copy) < 0 ||
               GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) < 0) {
      if (copy != nullptr) GraphicsApi_IUnknown_Release(copy);
      return out;
    }
    out.resize(static_cast<std::size_t>(tile.textureWidth) * tile.textureHeight);
    for (int y = 0; y < tile.textureHeight; ++y)
      std::memcpy(
          &out[static_cast<std::size_t>(y) * tile.textureWidth],
          static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch,
          static_cast<std::size_t>(tile.textureWidth) * 4);
    if (managed) {
      GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(texture, 0, 0);
    } else {
      GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
      GraphicsApi_IUnknown_Release(copy);
    }
    return out;
  }
};

// A default-pool surface holding the pattern of `seed`, filled through a
// system-memory surface, as a decoder would hold its frame.
d3d9::IDirect3DSurface9* MakeFrameSurface(int width, int height, std::uint32_t seed) {
  d3d9::IDirect3DSurface9* memory = nullptr;
  d3d9::IDirect3DSurface9* frame = nullptr;
  if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(width, height, d3d9::D3DFMT_A8R8G8B8,
                                                               d3d9::D3DPOOL_SYSTEMMEM, &memory, nullptr) < 0)
    return nullptr;
  d3d9::D3DLOCKED_RECT locked{};
  if (GraphicsApi_IDirect3DSurface9_LockRect(memory, &locked, nullptr, 0) == win32::S_OK) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint32_t colour = PatternAt(x, y, seed);
        std::memcpy(
            static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch + x * 4,
            &colour, 4);
      }
    GraphicsApi_IDirect3DSurface9_UnlockRect(memory);
  }
  const win32::POINT origin{0, 0};
  if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(width, height, d3d9::D3DFMT_A8R8G8B8,
                                                               d3d9::D3DPOOL_DEFAULT, &frame, nullptr) < 0 ||
      GraphicsApi_IDirect3DDevice9_UpdateSurface_ASync(memory, nullptr, frame, &origin, 0) < 0) {
    if (frame != nullptr) GraphicsApi_IUnknown_Release(frame);
    frame = nullptr;
  }
  GraphicsApi_IUnknown_Release(memory);
  return frame;
}

// The frame lands on the graph's image part unscaled, pixel for pixel; the
// texture beyond the image part keeps what it held. A movie without a
// frame surface leaves the graph alone.
TEST_F(D3D9GraphCopyTest, AMovieFrameReachesItsGraphsTexturePixelForPixel) {
  constexpr int kWidth = 13;
  constexpr int kHeight = 7;
  const ObjectHandle graph = MakeGraph(kWidth, kHeight, true);
  ASSERT_GT(graph, 0);
  d3d9::IDirect3DSurface9* frame = MakeFrameSurface(16, 8, 5u);
  ASSERT_NE(frame, nullptr);
  TheoraDecoder decoder{};
  MovieHandleData movie{};
  movie.IsTheora = 1;
  movie.Decoder = &decoder;
  int textureWidth = 0;
  const std::vector<std::uint32_t> before = TextureOf(graph, &textureWidth);
  ASSERT_FALSE(before.empty());

  EXPECT_EQ(Graphics_Hardware_UpdateMovieSurface(&movie, Graphics_Graph_Lookup(graph)), 0);
  EXPECT_EQ(TextureOf(graph, &textureWidth), before) << "no frame surface: nothing copied";

  decoder.Surface = frame;
  EXPECT_EQ(Graphics_Hardware_UpdateMovieSurface(&movie, Graphics_Graph_Lookup(graph)), 0);
  const std::vector<std::uint32_t> after = TextureOf(graph, &textureWidth);
  ASSERT_EQ(after.size(), before.size());
  int wrong = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const int x = static_cast<int>(i) % textureWidth;
    const int y = static_cast<int>(i) / textureWidth;
    const std::uint32_t want = x < kWidth && y < kHeight ? PatternAt(x, y, 5u) : before[i];
    wrong += after[i] == want ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0);
  GraphicsApi_IUnknown_Release(frame);
}

// Copies `rect` of `from` to (destX, destY) of a new graph of the pattern
// 90 and checks every pixel: inside the rectangle the source's, around it
// the graph's own, as worked out here.
void ExpectCopied(ObjectHandle from, const win32::RECT& rect, int destX, int destY, bool renderTarget,
                  const std::function<std::uint32_t(int, int)>& sourceAt) {
  constexpr int kDestWidth = 12;
  constexpr int kDestHeight = 10;
  const ObjectHandle destination = D3D9GraphCopyTest::MakeGraph(kDestWidth, kDestHeight, renderTarget);
  ASSERT_GT(destination, 0);
  D3D9GraphCopyTest::Paint(destination, 90u);
  ASSERT_EQ(Graphics_Graph_CopyGraphRect(from, 0, 0, rect.left, rect.top, rect.right, rect.bottom, destX,
                                         destY, destination),
            0);
  int textureWidth = 0;
  const std::vector<std::uint32_t> got = D3D9GraphCopyTest::TextureOf(destination, &textureWidth);
  ASSERT_FALSE(got.empty());
  int wrong = 0;
  for (int y = 0; y < kDestHeight; ++y) {
    for (int x = 0; x < kDestWidth; ++x) {
      const int sx = x - destX + rect.left;
      const int sy = y - destY + rect.top;
      const bool copied = sx >= rect.left && sx < rect.right && sy >= rect.top && sy < rect.bottom;
      const std::uint32_t want = copied ? sourceAt(sx, sy) : PatternAt(x, y, 90u);
      if (got[static_cast<std::size_t>(y) * textureWidth + x] != want && ++wrong <= 3)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
  ASSERT_EQ(Handle_Delete(destination), 0);
}

// The screen cleared to one colour with a rectangle of another; its
// colour at (x, y).
std::function<std::uint32_t(int, int)> PaintScreen() {
  const int clear[4] = {0x20, 0x40, 0x60, 0xFF};
  for (int c = 0; c < 4; ++c) g_GraphicsScreen.clearColor[c] = clear[c];
  EXPECT_EQ(Graphics_Hardware_ClearDrawTarget(nullptr), 0);
  const win32::RECT square{10, 6, 14, 9};
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_ColorFill(Graphics_D3D9_ScreenSurface(), &square, 0xFFC08010u),
            win32::S_OK);
  return [square](int x, int y) {
    const bool inSquare = x >= square.left && x < square.right && y >= square.top && y < square.bottom;
    return inSquare ? 0xFFC08010u : 0xFF204060u;
  };
}

// A graph that is not drawn into takes a rectangle of a graph or of the
// screen at its position.
TEST_F(D3D9GraphCopyTest, ACopyIntoAGraphNotDrawnIntoArrivesPixelForPixel) {
  const ObjectHandle source = MakeGraph(20, 16, true);
  ASSERT_GT(source, 0);
  Paint(source, 40u);
  const auto graphAt = [](int x, int y) { return PatternAt(x, y, 40u); };
  const auto screenAt = PaintScreen();
  struct Case {
    const char* name;
    ObjectHandle from;
    win32::RECT rect;
    int destX, destY;
    std::function<std::uint32_t(int, int)> sourceAt;
  };
  const Case cases[] = {
      {"from a render-target graph", source, {3, 2, 10, 8}, 4, 3, graphAt},
      {"from the whole of a graph's corner", source, {0, 0, 12, 10}, 0, 0, graphAt},
      {"from the screen", kDrawTargetBackScreen, {8, 5, 15, 10}, 2, 1, screenAt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCopied(c.from, c.rect, c.destX, c.destY, false, c.sourceAt);
  }
}

// Full screen, the frame is drawn into the sub back buffer: a copy of the
// screen reads it from there (the back buffer gets the frame only at the
// present), into either kind of graph.
TEST_F(D3D9GraphCopyTest, ACopyOfTheScreenInFullScreenReadsTheSubBackBuffer) {
  g_WindowState.windowMode = 0;
  ASSERT_EQ(Graphics_Hardware_PrepareFullScreenBuffer(), 0);
  g_WindowState.windowMode = 1;
  ASSERT_NE(g_D3D9DeviceInfo.subSurface, nullptr);
  const auto screenAt = PaintScreen();
  for (const bool renderTarget : {true, false}) {
    SCOPED_TRACE(renderTarget ? "into a render target" : "into a graph not drawn into");
    ExpectCopied(kDrawTargetBackScreen, {8, 5, 15, 10}, 2, 1, renderTarget, screenAt);
  }
  Graphics_D3D9_SubBackBuffer_Release();
}

// Only a render target whose surface exists can be read as a draw target;
// no graph at all is no objection.
TEST_F(D3D9GraphCopyTest, OnlyARenderTargetWithItsSurfaceIsReadable) {
  const ObjectHandle target = MakeGraph(8, 8, true);
  const ObjectHandle plain = MakeGraph(8, 8, false);
  const ObjectHandle released = MakeGraph(8, 8, true);
  ASSERT_GT(target, 0);
  ASSERT_GT(plain, 0);
  ASSERT_GT(released, 0);
  ASSERT_EQ(Graphics_D3D9_ReleaseTexture(Graphics_Graph_Lookup(released)->original), 0);
  struct Case {
    const char* name;
    GraphHandleData* graph;
    int result;
  };
  const Case cases[] = {
      {"no graph", nullptr, 0},
      {"a render target", Graphics_Graph_Lookup(target), 0},
      {"a graph not drawn into", Graphics_Graph_Lookup(plain), -1},
      {"a render target without its surface", Graphics_Graph_Lookup(released), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Graphics_D3D9_CheckReadable(0, c.graph), c.result);
  }
}

// The same front end on a recording device, which keeps every state call.
class D3D9StageSwitchTest : public D3D9GraphCopyTest {
 protected:
  D3D9StageSwitchTest() : D3D9GraphCopyTest(false) {}
  static d3d9::DeviceRecord Record() { return d3d9::RecordOf(g_D3D9Device); }
  // The TEXTURETRANSFORMFLAGS calls of one stage from call `from` on.
  static std::vector<d3d9::DWORD> FlagCalls(int stage, std::size_t from) {
    std::vector<d3d9::DWORD> values;
    const auto calls = Record().stageStateCalls;
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i][0] == static_cast<d3d9::DWORD>(stage) && calls[i][1] == d3d9::D3DTSS_TEXTURETRANSFORMFLAGS)
        values.push_back(calls[i][2]);
    return values;
  }
  static int TransformCalls(int stage, std::size_t from) {
    int count = 0;
    const auto calls = Record().transformCalls;
    for (std::size_t i = from; i < calls.size(); ++i)
      count += calls[i] == d3d9::D3DTS_TEXTURE0 + stage ? 1 : 0;
    return count;
  }
};

Matrix4F Scaled(float factor) {
  Matrix4F m{};
  for (int i = 0; i < 16; ++i) m.m[i] = factor * static_cast<float>(i + 1);
  return m;
}

bool DeviceHolds(int stage, const Matrix4F& matrix) {
  const auto transforms = d3d9::RecordOf(g_D3D9Device).transforms;
  const auto at = transforms.find(d3d9::D3DTS_TEXTURE0 + stage);
  return at != transforms.end() && std::memcmp(&at->second, &matrix, sizeof matrix) == 0;
}

// One stage: switching on sets its flags once and sends each matrix;
// switching off clears the flags once; a stage the device lacks is left
// alone. Stage -1 sets stages 0-3 together. A new device gets them back.
TEST_F(D3D9StageSwitchTest, TextureTransformsReachTheirStagesAndANewDevice) {
  ASSERT_GE(g_D3D9DeviceInfo.textureBlendStages, 4u);
  const Matrix4F first = Scaled(1.0f);
  const Matrix4F second = Scaled(2.0f);
  const int missing = static_cast<int>(g_D3D9DeviceInfo.textureBlendStages);
  struct Step {
    const char* name;
    int on;
    const Matrix4F* matrix;
    int stage;
    std::vector<d3d9::DWORD> flags;  // flag values sent to `stage`
    int transforms;                  // matrices sent to `stage`
  };
  const Step steps[] = {
      {"stage 1 on", 1, &first, 1, {3}, 1},
      {"stage 1 on with another matrix", 1, &second, 1, {}, 1},
      {"stage 1 off", 0, nullptr, 1, {0}, 0},
      {"stage 1 off again", 0, nullptr, 1, {}, 0},
      {"a stage the device lacks", 1, &first, missing, {}, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const std::size_t stageCalls = Record().stageStateCalls.size();
    const std::size_t transformCalls = Record().transformCalls.size();
    EXPECT_EQ(Graphics_D3D9_SetTextureAddressTransform(s.on, s.matrix, s.stage), 0);
    EXPECT_EQ(FlagCalls(s.stage, stageCalls), s.flags);
    EXPECT_EQ(TransformCalls(s.stage, transformCalls), s.transforms);
  }
  EXPECT_TRUE(DeviceHolds(1, second));

  const std::size_t stageCalls = Record().stageStateCalls.size();
  EXPECT_EQ(Graphics_Hardware_SetTextureTransform(1, &first, -1), 0);
  for (int stage = 0; stage < 4; ++stage) {
    SCOPED_TRACE(stage);
    EXPECT_EQ(FlagCalls(stage, stageCalls), std::vector<d3d9::DWORD>{3});
    EXPECT_TRUE(DeviceHolds(stage, first));
  }
  EXPECT_TRUE(FlagCalls(4, stageCalls).empty());

  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 80, 60, 32, 0), 0);
  for (int stage = 0; stage < 4; ++stage) {
    SCOPED_TRACE(stage);
    const std::vector<d3d9::DWORD> sent = FlagCalls(stage, 0);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 3u);
    EXPECT_TRUE(DeviceHolds(stage, first));
  }
}

// Lighting goes to the device without waiting for the batch, and the
// shader variant is chosen again first: lights count only while it is on.
TEST_F(D3D9StageSwitchTest, TheLightingSwitchChoosesTheShaderVariantAgain) {
  // A recording device takes no shaders; the variant is chosen as if it did.
  g_D3D9ProgrammableShadersInUse = 1;
  D3D9StateCache& cache = g_D3D9StateCache;
  cache.lightEnabled[4] = true;
  cache.lights[4].Type = d3d9::D3DLIGHT_POINT;
  // (Without the shader package the variant tables are empty; the count
  // of lights beyond the third is worked out without them.)
  struct Step {
    int on;
    int beyondThree;
  };
  const Step steps[] = {{0, 0}, {1, 1}, {0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.on);
    EXPECT_EQ(Graphics_Hardware_SwitchLighting(s.on), 0);
    EXPECT_EQ(cache.lighting, s.on);
    EXPECT_EQ(Record().renderStates[d3d9::D3DRS_LIGHTING], static_cast<d3d9::DWORD>(s.on));
    EXPECT_EQ(g_D3D9ShaderVariant.moreThanThreeLights, s.beyondThree);
  }
  // The same value again sends nothing.
  const std::size_t calls = Record().stateCalls.size();
  EXPECT_EQ(Graphics_Hardware_SwitchLighting(0), 0);
  EXPECT_EQ(Record().stateCalls.size(), calls);
  cache.lightEnabled[4] = false;
  g_D3D9ProgrammableShadersInUse = 0;
}

}  // namespace
}  // namespace graphics_test
