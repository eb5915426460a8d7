// The draw-target slots on the OpenGL Direct3D 11 device with the front
// end running: which depth buffer goes with a target, what a slot does
// with a handle that is no render target, the clear of every bound target,
// the resolve of a multisampled image when it stops being the target, one
// pixel of a float target, copies between graphs, shadow maps from
// hand-made records, and images and targets after a screen-mode change.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_ColorData.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/unread_pixels.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class D3D11TargetTest : public D3D11StartTest {
 protected:
  void StartFrontEnd(int width = 256, int height = 256) {
    if (!baseImageStarted_) BaseImage_Initialize();
    baseImageStarted_ = true;
    Graphics_Screen_SetSize(width, height);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    ASSERT_EQ(Graphics_Initialize(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11) << d3d11::LastDeviceFailure();
    g_GraphicsState.shadersAvailable = 1;
  }
  void TearDown() override {
    Graphics_Terminate();
    if (baseImageStarted_) BaseImage_Terminate();
  }

  struct TargetOptions {
    bool ownDepth = false;
    int samples = 0;
    int floatChannels = 0;
    int channels = 0;
    int channelBits = 0;
    bool alpha = true;
  };
  static ObjectHandle RenderTarget(int width, int height, TargetOptions options) {
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, options.alpha ? 1 : 0);
    params.depthBuffer = options.ownDepth ? 1 : 0;
    params.multisampleCount = options.samples;
    params.drawableFloat = options.floatChannels;
    params.drawableChannelCount = options.channels;
    params.channelBits = options.channelBits;
    return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  }
  static ObjectHandle RenderTarget(int width, int height) { return RenderTarget(width, height, TargetOptions{}); }
  // A new shadow-map handle's record, made by hand for float depth values
  // of the given size; null (after a failure) when there is none.
  static ShadowMapEntry* ShadowMapRecord(ObjectHandle* handle, int width, int height) {
    *handle = Handle_Create(kHandleType_ShadowMap, 0, -1);
    EXPECT_GT(*handle, 0);
    ShadowMapEntry* map = Graphics_ShadowMap_Lookup(*handle);
    EXPECT_NE(map, nullptr);
    if (map == nullptr) return nullptr;
    map->floatFlag = 1;
    map->width = width;
    map->height = height;
    return map;
  }
  static ObjectHandle Image(int width, int height, int alpha = 1) {
    GraphCreateParams params;
    Graphics_GraphCreateParams_Init(&params, 32, alpha, 0);
    return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  }
  static D3D11TextureData* Data(ObjectHandle graph) {
    return Graphics_D3D11_FirstTileOf(Graphics_Graph_Lookup(graph));
  }
  // 0xAARRGGBB of every pixel of a graph (or of the screen, -2), read
  // through the front end's lock.
  static std::vector<std::uint32_t> Pixels(ObjectHandle target, int width, int height) {
    std::vector<std::uint32_t> out;
    const win32::RECT rect{0, 0, width, height};
    BaseImage image{};
    if (Graphics_DrawTarget_LockRead(&rect, &image, target, 0, 0, 0, 0) < 0) return out;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int r = 0, g = 0, b = 0, a = 255;
        BaseImage_GetPixel(&image, x, y, &r, &g, &b, image.format.alphaMask != 0 ? &a : nullptr);
        out.push_back(static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
                      static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b));
      }
    }
    Graphics_DrawTarget_Unlock();
    return out;
  }
  static void SetBackground(int r, int g, int b, int a) {
    const int colour[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c) g_GraphicsScreen.clearColor[c] = colour[c];
  }

 private:
  bool baseImageStarted_ = false;
};

// The depth buffer a 256 x 256 target draws with, by the depth-buffer
// graph chosen and the screen's size.
TEST_F(D3D11TargetTest, TheDepthBufferThatFitsTheTargetIsBound) {
  struct Case {
    const char* name;
    int screenSide;
    int depthGraphSide;  // 0: none chosen
    bool targetOwnDepth;
    const char* expected;  // "depth graph", "target", "screen", "none"
  };
  const Case cases[] = {
      {"a larger depth graph serves", 256, 512, true, "depth graph"},
      {"a smaller depth graph does not", 256, 128, true, "target"},
      {"without a depth graph, the target's own", 320, 0, true, "target"},
      {"the screen's when it has the target's size", 256, 0, false, "screen"},
      {"none when nothing fits", 320, 128, false, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFrontEnd(c.screenSide, c.screenSide);
    TargetOptions own;
    own.ownDepth = c.targetOwnDepth;
    const ObjectHandle target = RenderTarget(256, 256, own);
    ASSERT_GE(target, 0);
    ObjectHandle depthGraph = -1;
    if (c.depthGraphSide != 0) {
      TargetOptions withDepth;
      withDepth.ownDepth = true;
      depthGraph = RenderTarget(c.depthGraphSide, c.depthGraphSide, withDepth);
      ASSERT_GE(depthGraph, 0);
      ASSERT_EQ(Graphics_DrawTarget_SetDepthGraph(depthGraph), 0);
    }
    ASSERT_EQ(Graphics_DrawTarget_Set(target), 0);
    const std::string expected = c.expected;
    d3d11::ID3D11Texture2D* want = nullptr;
    if (expected == "depth graph") want = Data(depthGraph)->depthTexture;
    if (expected == "target") want = Data(target)->depthTexture;
    if (expected == "screen") want = g_D3D11Screen.depthTexture;
    if (expected != "none") {
      ASSERT_NE(want, nullptr);
    }
    EXPECT_EQ(g_D3D11StateCache.depthTexture, want);
    Graphics_DrawTarget_SetDepthGraph(kDefaultDepthGraph);
    Graphics_Terminate();
  }
}

TEST_F(D3D11TargetTest, ASlotRefusesAnImageThatIsNoTargetAndEmptiesForAnInvalidHandle) {
  StartFrontEnd();
  const ObjectHandle target = RenderTarget(256, 256);
  const ObjectHandle image = Image(256, 256);
  ASSERT_EQ(Graphics_DrawTarget_SetMulti(2, target, 0, 0), 0);
  EXPECT_EQ(g_D3D11StateCache.targetView[2], Data(target)->targetViews[0]);

  EXPECT_EQ(Graphics_D3D11_SetRenderTarget(2, image, 0, 0), -1);
  EXPECT_EQ(g_D3D11StateCache.targetView[2], Data(target)->targetViews[0]);

  g_GraphicsState.surfaceIndex[2] = 3;
  g_GraphicsState.mipLevel[2] = 1;
  EXPECT_EQ(Graphics_D3D11_SetRenderTarget(2, 0x7ABCDEF, 0, 0), 0);
  EXPECT_EQ(g_GraphicsState.drawTargets[2], 0);
  EXPECT_EQ(g_GraphicsState.surfaceIndex[2], 0);
  EXPECT_EQ(g_GraphicsState.mipLevel[2], 0);
  EXPECT_EQ(g_D3D11StateCache.targetView[2], nullptr);

  // Without the back end's shaders no slot is set.
  g_GraphicsState.shadersAvailable = 0;
  EXPECT_EQ(Graphics_D3D11_SetRenderTarget(2, target, 0, 0), -1);
}

TEST_F(D3D11TargetTest, TheViewportFollowsTheDrawAreaAndAnEmptyAreaLeavesIt) {
  StartFrontEnd();
  ASSERT_EQ(Graphics_DrawArea_Apply(10, 20, 110, 70), 0);
  const d3d11::D3D11_VIEWPORT set = g_D3D11StateCache.viewport;
  EXPECT_EQ(set.TopLeftX, 10.0f);
  EXPECT_EQ(set.TopLeftY, 20.0f);
  EXPECT_EQ(set.Width, 100.0f);
  EXPECT_EQ(set.Height, 50.0f);
  EXPECT_EQ(set.MaxDepth, 1.0f);
  g_GraphicsState.drawArea = {30, 5, 30, 60};
  EXPECT_EQ(Graphics_D3D11_ApplyDrawArea(), -1);
  EXPECT_EQ(std::memcmp(&g_D3D11StateCache.viewport, &set, sizeof set), 0);
}

// Slots 0 and 3 hold targets and slot 1 is empty: both targets take the
// background colour; an image not bound keeps its own.
TEST_F(D3D11TargetTest, ClearingFillsEveryBoundTargetWithTheBackground) {
  StartFrontEnd();
  const ObjectHandle first = RenderTarget(8, 8);
  const ObjectHandle fourth = RenderTarget(8, 8);
  const ObjectHandle aside = RenderTarget(8, 8);
  ASSERT_EQ(Graphics_Graph_Clear(aside, 1, 2, 3, 4, 0), 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(first), 0);
  ASSERT_EQ(Graphics_DrawTarget_SetMulti(3, fourth, 0, 0), 0);
  SetBackground(200, 100, 50, 255);
  ASSERT_EQ(Graphics_D3D11_ClearDrawTarget(nullptr), 0);
  Graphics_DrawTarget_SetMulti(3, 0, 0, 0);
  EXPECT_EQ(Pixels(first, 8, 8), std::vector<std::uint32_t>(64, 0xFFC86432u));
  EXPECT_EQ(Pixels(fourth, 8, 8), std::vector<std::uint32_t>(64, 0xFFC86432u));
  EXPECT_EQ(Pixels(aside, 8, 8), std::vector<std::uint32_t>(64, 0x04010203u));
}

// What was drawn into a multisampled image reaches the texture drawing
// reads once another target is chosen.
TEST_F(D3D11TargetTest, AMultisampledTargetIsResolvedWhenItStopsBeingTheTarget) {
  StartFrontEnd();
  TargetOptions samples;
  samples.samples = 4;
  const ObjectHandle target = RenderTarget(16, 16, samples);
  ASSERT_GE(target, 0);
  ASSERT_NE(Data(target)->multisampleTexture, nullptr);
  ASSERT_EQ(Graphics_DrawTarget_Set(target), 0);
  SetBackground(10, 20, 30, 255);
  ASSERT_EQ(Graphics_D3D11_ClearDrawTarget(nullptr), 0);
  EXPECT_EQ(Pixels(target, 16, 16), std::vector<std::uint32_t>(256, 0u));
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  EXPECT_EQ(Pixels(target, 16, 16), std::vector<std::uint32_t>(256, 0xFF0A141Eu));
}

// A white pixel and a pixel that cannot be read are told apart.
TEST_F(D3D11TargetTest, APixelThatCannotBeReadIsNoWhitePixel) {
  StartFrontEnd(64, 48);
  SetBackground(255, 255, 255, 255);
  ASSERT_EQ(Graphics_D3D11_ClearDrawTarget(nullptr), 0);
  ExpectUnreadPixelsAreNoWhitePixels(&Graphics_D3D11_GetPixel, 64);
}

// One pixel of a float target: each channel 0 at or below 0, 255 at or
// above 1, else value x 255 cut toward zero; missing channels count as 1.
TEST_F(D3D11TargetTest, OnePixelOfAFloatTargetIsClampedAndCut) {
  StartFrontEnd();
  struct Case {
    const char* name;
    int channels;  // 0: four
    int bits;
    float value[4];
    unsigned int expected;
  };
  const Case cases[] = {
      {"four floats", 0, 32, {1.5f, 0.5f, -0.25f, 1.0f}, 0xFFFF7F00u},
      {"four halves", 0, 16, {0.25f, 1.0f, 0.0f, 0.0f}, 0xFF3FFF00u},
      {"one float", 1, 32, {0.75f, 0, 0, 0}, 0xFFBFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetOptions options;
    options.floatChannels = 1;
    options.channels = c.channels;
    options.channelBits = c.bits;
    const ObjectHandle target = RenderTarget(4, 4, options);
    ASSERT_GE(target, 0);
    const int dxgi = Graphics_D3D11_FormatOf(Graphics_Graph_Lookup(target)->original);
    const ColorFormat* format = Graphics_D3D11_GetColorDataFromDXGIFormat(dxgi);
    ASSERT_NE(format, nullptr);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(16) * format->bytesPerPixel);
    for (int p = 0; p < 16; ++p) {
      for (int ch = 0; ch < format->channelCount; ++ch) {
        std::uint8_t* at = &bytes[static_cast<std::size_t>(p) * format->bytesPerPixel + ch * (format->bitsPerChannel / 8)];
        if (format->bitsPerChannel == 32) {
          std::memcpy(at, &c.value[ch], 4);
        } else {
          // The halves of the test's values (all of them exact in 16 bits).
          std::uint32_t bits = 0;
          std::memcpy(&bits, &c.value[ch], 4);
          const int exponent = static_cast<int>((bits >> 23) & 0xFF);
          const std::uint16_t half =
              c.value[ch] == 0.0f ? 0
                                  : static_cast<std::uint16_t>(((bits >> 16) & 0x8000) | ((exponent - 112) << 10) |
                                                               ((bits >> 13) & 0x3FF));
          std::memcpy(at, &half, 2);
        }
      }
    }
    BaseImage image{};
    image.format = *format;
    image.width = image.height = 4;
    image.pitch = 4 * format->bytesPerPixel;
    image.pixels = bytes.data();
    ASSERT_EQ(Graphics_Graph_TransferBaseImage(&image, nullptr, 0, 0, target, 0, 0), 0);
    ASSERT_EQ(Graphics_DrawTarget_Set(target), 0);
    EXPECT_EQ(static_cast<unsigned int>(Graphics_Screen_GetPixel(2, 1)), c.expected);
    ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  }
}

// A rectangle of one graph into another: through the device into a
// render target, through memory into an image.
TEST_F(D3D11TargetTest, CopiesLandPixelForPixelInTargetsAndImages) {
  StartFrontEnd();
  constexpr int kSide = 16;
  const ObjectHandle source = Image(kSide, kSide);
  BaseImage pattern{};
  ASSERT_EQ(BaseImage_CreateARGB8(kSide, kSide, &pattern), 0);
  auto colour = [](int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 15) << 16 | static_cast<std::uint32_t>(y * 13) << 8 |
           static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF);
  };
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const std::uint32_t c = colour(x, y);
      std::memcpy(pattern.pixels + y * pattern.pitch + x * 4, &c, 4);
    }
  }
  ASSERT_EQ(Graphics_Graph_TransferBaseImage(&pattern, nullptr, 0, 0, source, 0, 0), 0);
  BaseImage_Release(&pattern);
  for (const bool toTarget : {true, false}) {
    SCOPED_TRACE(toTarget ? "render target" : "image");
    const ObjectHandle destination = toTarget ? RenderTarget(kSide, kSide) : Image(kSide, kSide);
    ASSERT_EQ(Graphics_Graph_Clear(destination, 0, 0, 0, 255, 0), 0);
    // (2, 3)-(9, 8) to (6, 5).
    ASSERT_EQ(Graphics_Graph_CopyGraphRect(source, 0, 0, 2, 3, 9, 8, 6, 5, destination), 0);
    const std::vector<std::uint32_t> got = Pixels(destination, kSide, kSide);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kSide * kSide));
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const bool inside = x >= 6 && x < 13 && y >= 5 && y < 10;
        const std::uint32_t expected = inside ? colour(x - 4, y - 2) : 0xFF000000u;
        ASSERT_EQ(got[static_cast<std::size_t>(y) * kSide + x], expected) << x << "," << y;
      }
    }
  }
}

// A shadow map from a hand-made record: its objects, the target and depth
// it binds, the constants of the slots, and the release.
TEST_F(D3D11TargetTest, AShadowMapMadeFromItsRecordIsDrawnIntoAndReadByTheSlots) {
  StartFrontEnd();
  ObjectHandle handle = -1;
  ShadowMapEntry* map = ShadowMapRecord(&handle, 32, 16);
  ASSERT_NE(map, nullptr);
  map->firstFactor = 0.002f;
  map->secondFactor = 0.0007f;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) map->viewProjection[r][c] = static_cast<float>(r * 4 + c + 1);
  }
  ASSERT_EQ(Graphics_D3D11_ShadowMap_CreateTexture(map, 0), 0);
  EXPECT_EQ(map->pixelFormat, 43);
  ASSERT_NE(map->texture, nullptr);
  EXPECT_NE(map->resourceView, nullptr);
  ASSERT_NE(map->targetView, nullptr);
  ASSERT_NE(map->depthTexture, nullptr);
  ASSERT_NE(map->depthView, nullptr);
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  map->texture->GetDesc(&desc);
  EXPECT_EQ(desc.Format, g_D3D11TextureFormatTable[43]);
  EXPECT_EQ(desc.Width, 32u);
  map->depthTexture->GetDesc(&desc);
  EXPECT_EQ(desc.Format, g_D3D11DepthFormatTable.texture[0]);

  // Drawn into: its texture and its own depth are bound, and the clear
  // reaches it.
  g_GraphicsState.drawTargets[0] = handle;
  const DrawTargetSwitch change{handle, 0, 0, nullptr, nullptr, map, nullptr};
  ASSERT_EQ(Graphics_D3D11_SetDrawTarget(&change), 0);
  EXPECT_EQ(g_D3D11StateCache.targetView[0], map->targetView);
  EXPECT_EQ(g_D3D11StateCache.depthView, map->depthView);
  SetBackground(255, 0, 0, 255);
  ASSERT_EQ(Graphics_D3D11_ClearDrawTarget(nullptr), 0);
  BaseImage back{};
  ASSERT_EQ(Graphics_D3D11_ReadbackTexture_Setup(map->texture, nullptr, 0, 0, nullptr, &back, &g_D3D11Readback), 0);
  std::uint16_t half = 0;
  std::memcpy(&half, back.pixels, 2);
  EXPECT_EQ(half, 0x3C00);  // 1.0
  Graphics_D3D11_UnlockTarget();
  g_GraphicsState.drawTargets[0] = kDrawTargetBackScreen;

  // Slot 1 holds it; of two lights the second casts no shadow there.
  g_GraphicsState.shadowMapSlots[1] = handle;
  g_GraphicsState.activeLightCount = 2;
  g_GraphicsState.lightCastsShadow[0][1] = 1;
  g_GraphicsState.lightCastsShadow[1][1] = 0;
  Graphics_D3D11_RefreshShadowMapParam();
  Graphics_D3D11_UpdateShadowMapSlots();
  auto shadowFloat = [](int slot, int index) {
    return Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBShadowMap, slot * 32 + index * 4);
  };
  auto matrixFloat = [](int slot, int row, int column) {
    return Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBTexTransform, slot * 64 + (row * 4 + column) * 4);
  };
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    const bool held = slot == 1;
    const float expected[5] = {held ? 0.002f : 1.0f, held ? 0.0007f : 0.0f, 1.0f, held ? 0.0f : 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shadowFloat(slot, i), expected[i]) << i;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        const float want = held ? static_cast<float>(c * 4 + r + 1) : (c == 3 ? -1.0f : 0.0f);
        EXPECT_EQ(matrixFloat(slot, r, c), want) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(g_D3D11CBShadowMap->dirty, 1);
  EXPECT_EQ(g_D3D11CBTexTransform->dirty, 1);

  g_GraphicsState.shadowMapSlots[1] = 0;
  ASSERT_EQ(Graphics_D3D11_ReleaseShadowMap(map), 0);
  EXPECT_EQ(map->texture, nullptr);
  EXPECT_EQ(map->resourceView, nullptr);
  EXPECT_EQ(map->targetView, nullptr);
  EXPECT_EQ(map->depthTexture, nullptr);
  EXPECT_EQ(map->depthView, nullptr);

  // A device without the map's format refuses it with its line.
  const int saved = g_D3D11TextureFormatTable[42];
  g_D3D11TextureFormatTable[42] = 0;
  map->floatFlag = 0;
  EXPECT_EQ(Graphics_D3D11_ShadowMap_CreateTexture(map, 0), -1);
  EXPECT_TRUE(LogHas(u"シャドウマップデータ用のフォーマットで作成できるテクスチャフォーマットがありませんでした\n"));
  g_D3D11TextureFormatTable[42] = saved;
  EXPECT_EQ(Handle_Delete(handle), 0);
}

// The 2D shader setup puts the shadow maps in use into resource and sampler
// slots 8 to 10 (the front end's slot i into 8 + i), clamped and sampled
// linearly; while the front end counts none in use it binds none.
TEST_F(D3D11TargetTest, The2DSetupBindsTheShadowMapsInUseToSlotsEightToTen) {
  StartFrontEnd();
  ObjectHandle handle = -1;
  ShadowMapEntry* map = ShadowMapRecord(&handle, 16, 16);
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(Graphics_D3D11_ShadowMap_CreateTexture(map, 0), 0);
  ASSERT_NE(map->resourceView, nullptr);
  GraphicsState& g = g_GraphicsState;
  const D3D11StateCache& cache = g_D3D11StateCache;
  struct Row {
    const char* name;
    int inUse;
    int slot;
    bool bound;
  };
  const Row rows[] = {{"none counted in use", 0, 2, false}, {"slot 2", 1, 2, true}, {"slot 0", 1, 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int deviceSlot = 8 + row.slot;
    // Wrapped and point-sampled before, as a model draw may leave them.
    Graphics_D3D11_StateCache_SetTextureAddressUVW(1, 1, 1, deviceSlot);
    Graphics_D3D11_StateCache_SetSampleFilter(d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT, deviceSlot);
    d3d11::ID3D11ShaderResourceView* none[3] = {};
    Graphics_D3D11_StateCache_SetPSShaderResources(8, 3, none);
    for (ObjectHandle& slot : g.shadowMapSlots) slot = 0;
    g.shadowMapSlots[row.slot] = handle;
    g.shadowMapsInUse = row.inUse;
    ASSERT_EQ(Graphics_D3D11_Shader_Normal2DDraw_Setup(), 0);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(cache.psResources[8 + i], row.bound && i == row.slot ? map->resourceView : nullptr) << i;
    const d3d11::D3D11_SAMPLER_DESC& sampler = cache.samplerDesc[deviceSlot];
    const int address = row.bound ? 3 : 1;
    EXPECT_EQ(static_cast<int>(sampler.AddressU), address);
    EXPECT_EQ(static_cast<int>(sampler.AddressV), address);
    EXPECT_EQ(static_cast<int>(sampler.AddressW), address);
    EXPECT_EQ(static_cast<int>(sampler.Filter),
              row.bound ? d3d11::D3D11_FILTER_MIN_MAG_MIP_LINEAR : d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT);
  }
  for (ObjectHandle& slot : g.shadowMapSlots) slot = 0;
  g.shadowMapsInUse = 0;
  ASSERT_EQ(Graphics_D3D11_ReleaseShadowMap(map), 0);
  EXPECT_EQ(Handle_Delete(handle), 0);
}

// After a screen-mode change every image has new textures: a render target
// as new (its views again, cleared to transparent black), an image with
// its pixels back from its kept source.
TEST_F(D3D11TargetTest, ImagesAndTargetsComeBackAfterAModeChange) {
  StartFrontEnd();
  TargetOptions own;
  own.ownDepth = true;
  const ObjectHandle target = RenderTarget(8, 8, own);
  const ObjectHandle image = Image(8, 8);
  ASSERT_EQ(Graphics_Graph_Clear(target, 9, 8, 7, 255, 0), 0);
  ASSERT_EQ(Graphics_Graph_Clear(image, 40, 50, 60, 255, 0), 0);
  ASSERT_EQ(Pixels(target, 8, 8), std::vector<std::uint32_t>(64, 0xFF090807u));

  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 320, 240, 32, 60), 0);
  ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11);
  const D3D11TextureData* after = Data(target);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after->texture, nullptr);
  EXPECT_NE(after->resourceView, nullptr);
  ASSERT_NE(after->targetViews, nullptr);
  EXPECT_NE(after->targetViews[0], nullptr);
  EXPECT_NE(after->depthTexture, nullptr);
  EXPECT_EQ(Pixels(target, 8, 8), std::vector<std::uint32_t>(64, 0u));
  EXPECT_EQ(Pixels(image, 8, 8), std::vector<std::uint32_t>(64, 0xFF28323Cu));
  // Still a target to draw into.
  ASSERT_EQ(Graphics_DrawTarget_Set(target), 0);
  EXPECT_EQ(g_D3D11StateCache.targetView[0], after->targetViews[0]);
}

// A graph drawn one to one into a render target: on the device with the
// plain copy draw of the transfer pass (nearest texel, no blending), in
// software with the graph draw; the same pixels either way.
TEST_F(D3D11TargetTest, AGraphDrawnIntoARenderTargetMatchesTheSoftwareDrawing) {
  constexpr int kWidth = 12;
  constexpr int kHeight = 9;
  constexpr int kTarget = 32;
  constexpr int kX = 7;
  constexpr int kY = 11;
  auto makeGraph = [] {
    BaseImage pattern{};
    EXPECT_EQ(BaseImage_CreateARGB8(kWidth, kHeight, &pattern), 0);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t c = 0xFF000000u | static_cast<std::uint32_t>(x * 21) << 16 |
                                static_cast<std::uint32_t>(y * 28) << 8 | static_cast<std::uint32_t>(x * y * 3);
        std::memcpy(pattern.pixels + y * pattern.pitch + x * 4, &c, 4);
      }
    }
    // Opaque: an image with alpha is blended, with rounding of its own.
    const ObjectHandle graph = Image(kWidth, kHeight, 0);
    EXPECT_EQ(Graphics_Graph_TransferBaseImage(&pattern, nullptr, 0, 0, graph, 0, 0), 0);
    BaseImage_Release(&pattern);
    return graph;
  };
  auto rgb = [](std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& p : pixels) p &= 0xFFFFFFu;
    return pixels;
  };

  // Software.
  directx::SetAvailable(directx::Interface::Direct3D11, false);
  BaseImage_Initialize();
  g_GraphicsScreen.colorBits = 32;
  ASSERT_EQ(Graphics_Initialize(), 0);
  ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiSoftware);
  const ObjectHandle softGraph = makeGraph();
  TargetOptions opaque;
  opaque.alpha = false;
  const ObjectHandle softTarget = RenderTarget(kTarget, kTarget, opaque);
  ASSERT_EQ(Graphics_Graph_Clear(softTarget, 30, 40, 50, 255, 0), 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(softTarget), 0);
  // Drawing runs while the program does (the fixture puts the flag back).
  g_SystemWin.started = 1;
  Graphics_DrawState_SetBlend(kBlendNone, 255);
  ASSERT_EQ(Graphics_Graph_DrawAt(kX, kY, softGraph, 0), 0);
  g_SystemWin.started = 0;
  const std::vector<std::uint32_t> software = rgb(Pixels(softTarget, kTarget, kTarget));
  ASSERT_EQ(software.size(), static_cast<std::size_t>(kTarget * kTarget));
  Graphics_Terminate();
  BaseImage_Terminate();

  // Direct3D 11.
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  StartFrontEnd();
  const ObjectHandle graph = makeGraph();
  const ObjectHandle target = RenderTarget(kTarget, kTarget, opaque);
  ASSERT_EQ(Graphics_Graph_Clear(target, 30, 40, 50, 255, 0), 0);
  D3D11TextureData* from = Data(graph);
  D3D11TextureData* to = Data(target);
  const win32::RECT destination{kX, kY, kX + kWidth, kY + kHeight};
  ASSERT_EQ(Graphics_D3D11_StretchTextureRect(from->texture, from->resourceView, nullptr, to->texture,
                                              to->targetViews[0], &destination, 0, 0, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, 0, nullptr, 0),
            0);
  const std::vector<std::uint32_t> device = rgb(Pixels(target, kTarget, kTarget));
  ASSERT_EQ(device.size(), software.size());
  int differing = 0;
  for (std::size_t i = 0; i < device.size(); ++i) differing += device[i] != software[i] ? 1 : 0;
  EXPECT_EQ(differing, 0);
  // And the drawing is there: the graph's first and last pixels.
  EXPECT_EQ(device[static_cast<std::size_t>(kY) * kTarget + kX], 0x000000u);
  EXPECT_EQ(device[static_cast<std::size_t>(kY + kHeight - 1) * kTarget + kX + kWidth - 1],
            static_cast<std::uint32_t>((kWidth - 1) * 21 << 16 | (kHeight - 1) * 28 << 8 | (kWidth - 1) * (kHeight - 1) * 3));
}

// The screen as the draw target is read through the same lock: the sub
// back buffer or the swap chain's buffer, as drawing sees it.
TEST_F(D3D11TargetTest, TheScreenIsReadBackThroughTheLock) {
  StartFrontEnd(64, 48);
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  SetBackground(12, 34, 56, 255);
  ASSERT_EQ(Graphics_D3D11_ClearDrawTarget(nullptr), 0);
  EXPECT_EQ(static_cast<unsigned int>(Graphics_Screen_GetPixel(63, 47)), 0xFF0C2238u);
  EXPECT_EQ(Pixels(-1, 64, 48), std::vector<std::uint32_t>(64 * 48, 0xFF0C2238u));
  EXPECT_EQ(g_D3D11Readback.staging, nullptr);
}

// A buffer handle's elements first .. first + count are written, the
// others stay; a record without a device buffer is left alone.
TEST_F(D3D11TargetTest, ABufferUploadWritesItsElementsOnly) {
  StartFrontEnd();
  BufferHandleEntry entry{};
  entry.elementSize = 8;
  std::vector<std::uint8_t> initial(64, 0xEE);
  d3d11::D3D11_BUFFER_DESC desc{};
  desc.ByteWidth = 64;
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  desc.BindFlags = 1;
  const d3d11::D3D11_SUBRESOURCE_DATA data{initial.data(), 0, 0};
  ASSERT_EQ(GraphicsApi_ID3D11Device_CreateBuffer(&desc, &data, &entry.buffer), 0);
  std::vector<std::uint8_t> elements(24);
  for (std::size_t i = 0; i < elements.size(); ++i) elements[i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_EQ(Graphics_Hardware_VertexBufferUpload(&entry, 2, elements.data(), 3), 0);

  d3d11::D3D11_BUFFER_DESC stagingDesc = desc;
  stagingDesc.Usage = d3d11::D3D11_USAGE_STAGING;
  stagingDesc.BindFlags = 0;
  stagingDesc.CPUAccessFlags = d3d11::D3D11_CPU_ACCESS_READ;
  d3d11::ID3D11Buffer* staging = nullptr;
  ASSERT_EQ(GraphicsApi_ID3D11Device_CreateBuffer(&stagingDesc, nullptr, &staging), 0);
  GraphicsApi_ID3D11DeviceContext_CopyResource(staging, entry.buffer);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  ASSERT_EQ(GraphicsApi_ID3D11DeviceContext_Map(staging, 0, d3d11::D3D11_MAP_READ, 0, &mapped), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(mapped.pData);
  for (int i = 0; i < 64; ++i) {
    const bool written = i >= 16 && i < 40;
    EXPECT_EQ(bytes[i], written ? static_cast<std::uint8_t>(i - 16 + 1) : 0xEE) << i;
  }
  GraphicsApi_ID3D11DeviceContext_Unmap_ASync(staging, 0, 0);
  GraphicsApi_ID3D11Buffer_Release(staging);

  ASSERT_EQ(Graphics_Hardware_ReleaseBuffer(&entry), 0);
  EXPECT_EQ(entry.buffer, nullptr);
  EXPECT_EQ(Graphics_Hardware_IndexBufferUpload(&entry, 0, elements.data(), 1), 0);
}

// The target-has-alpha flag: only an image with an alpha channel alone in
// slot 0; each change marks the draw settings for the next draw.
TEST_F(D3D11TargetTest, TheTargetHasAlphaOnlyForAnAlphaImageAloneInSlotZero) {
  StartFrontEnd();
  TargetOptions opaque;
  opaque.alpha = false;
  const ObjectHandle withAlpha = RenderTarget(8, 8);
  const ObjectHandle without = RenderTarget(8, 8, opaque);
  const ObjectHandle second = RenderTarget(8, 8);
  struct Step {
    const char* name;
    std::function<void()> select;
    int expected;
  };
  const Step steps[] = {
      {"image with alpha", [&] { Graphics_DrawTarget_Set(withAlpha); }, 1},
      {"a second slot in use", [&] { Graphics_DrawTarget_SetMulti(1, second, 0, 0); }, 0},
      {"the second slot empty again", [&] { Graphics_DrawTarget_SetMulti(1, 0, 0, 0); }, 1},
      {"image without alpha", [&] { Graphics_DrawTarget_Set(without); }, 0},
      {"the screen", [&] { Graphics_DrawTarget_Set(kDrawTargetBackScreen); }, 0},
  };
  int previous = g_GraphicsState.targetHasAlpha;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    g_D3D11DrawSettingChanged = 0;
    step.select();
    EXPECT_EQ(g_GraphicsState.targetHasAlpha, step.expected);
    if (step.expected != previous) {
      EXPECT_EQ(g_D3D11DrawSettingChanged, 1);
    }
    previous = step.expected;
  }
}

}  // namespace
}  // namespace graphics_test
