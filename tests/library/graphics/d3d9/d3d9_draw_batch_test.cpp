// The Direct3D 9 2D batch and draw settings on a recording device: the
// vertex formats and capacities of each area, one DrawPrimitiveUP for
// consecutive draws with the same settings and a flush before every change
// of a setting (none for an unchanged one, none while forced), the steps of
// the draw settings in order, and the blend and alpha-test state the setup
// sends for the cases that decide between blending and alpha testing.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_UserShaderDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/texture_transform_hand_over.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
using d3d9::DWORD;
namespace f = d3d9_draw_flags;

class D3D9DrawBatchTest : public GraphicsTest {
 protected:
  D3D9DrawBatchTest() {
    d3d9::UseRecordingDevices(true);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    EXPECT_EQ(Graphics_Hardware_SelectApi(1), 0);
    EXPECT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    savedBlendOperations_ = g_D3D9DeviceInfo.blendOperationSupported;
    // No tint, as the front end starts.
    for (int c = 0; c < 3; ++c) g_GraphicsState.tint[c] = 255;
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateTexture(8, 8, 1, 0, d3d9::D3DFMT_A8R8G8B8, d3d9::D3DPOOL_MANAGED,
                                                         &texture_, nullptr),
              win32::S_OK);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateTexture(8, 8, 1, 0, d3d9::D3DFMT_A8R8G8B8, d3d9::D3DPOOL_MANAGED,
                                                         &blendTexture_, nullptr),
              win32::S_OK);
    CallTrace_SetRecording(true);
    CallTrace_Clear();
  }
  ~D3D9DrawBatchTest() override {
    CallTrace_SetRecording(false);
    g_D3D9StateForceSet = 0;
    g_D3D9DeviceInfo.blendOperationSupported = savedBlendOperations_;
    Graphics_D3D9_StateCache_SetDrawTexture(nullptr);
    Graphics_D3D9_StateCache_SetBlendTexture(nullptr, 0, 0);
    if (texture_ != nullptr) GraphicsApi_IUnknown_Release(texture_);
    if (blendTexture_ != nullptr) GraphicsApi_IUnknown_Release(blendTexture_);
    d3d9::UseRecordingDevices(false);
  }

  static d3d9::DeviceRecord Sent() { return d3d9::RecordOf(g_D3D9Device); }
  static int Flushes() {
    const auto names = CallTrace_Get();
    return static_cast<int>(std::count(names.begin(), names.end(), std::string("Graphics_D3D9_FlushBatch")));
  }
  static std::size_t Draws() { return Sent().draws.size(); }
  // The last value a render state was sent with.
  static DWORD RenderState(DWORD state) {
    const auto states = Sent().renderStates;
    const auto it = states.find(state);
    return it == states.end() ? 0xDEADu : it->second;
  }

  // What a 2D draw does before its vertices: the settings when needed, then
  // room for `count` vertices, written and counted.
  static void Draw(int flags, int count = 6) {
    if (Graphics_D3D9_DrawSettingsNeeded(flags) != 0) Graphics_D3D9_ApplyDrawSettings(flags);
    AddVertices(count);
  }
  static void AddVertices(int count) {
    unsigned char* at = Graphics_D3D9_VertexBatch_Reserve(0, d3d9::D3DPT_TRIANGLELIST, count);
    ASSERT_NE(at, nullptr);
    Graphics_D3D9_VertexBatch_Commit(count);
  }
  // A textured draw of an image with the given alpha flags.
  void DrawImage(int imageFlags, int count = 6) {
    Graphics_D3D9_StateCache_SetDrawTexture(texture_);
    Draw(f::kTextured | f::kTransparent | imageFlags, count);
  }

  d3d9::IDirect3DTexture9* texture_ = nullptr;
  d3d9::IDirect3DTexture9* blendTexture_ = nullptr;
  int savedBlendOperations_ = 0;
};

// The areas as the vertex layouts of each set and kind define them.
TEST_F(D3D9DrawBatchTest, EachSetAndKindHasItsFormatStrideAndCapacity) {
  struct Row {
    int set, kind;
    DWORD fvf;
    int stride, areaBytes, capacity, typeIndex;
  } const rows[] = {
      {0, 0, 0x044, 20, 64512, 3225, 1}, {0, 1, 0x144, 28, 65536, 2340, 2}, {0, 2, 0x2C4, 40, 65536, 1638, 3},
      {1, 0, 0x042, 16, 65536, 4096, 5}, {1, 1, 0x142, 24, 65536, 2730, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("set " + std::to_string(r.set) + " kind " + std::to_string(r.kind));
    const D3D9VertexLayout& layout = kD3D9VertexLayouts[r.set][r.kind];
    EXPECT_EQ(layout.fvf, r.fvf);
    EXPECT_EQ(layout.stride, r.stride);
    EXPECT_EQ(layout.areaBytes, r.areaBytes);
    EXPECT_EQ(layout.capacity, r.capacity);
    EXPECT_LE(r.capacity * r.stride, r.areaBytes);
    EXPECT_GT((r.capacity + 1) * r.stride, r.areaBytes);
    EXPECT_EQ(Graphics_D3D9_VertexTypeIndex(r.set, r.kind), r.typeIndex);
    EXPECT_EQ(kD3D9StandardFvf[r.typeIndex], r.fvf);
  }
  // The 3D kinds share one area.
  EXPECT_EQ(Graphics_D3D9_VertexBatch_Area(1, 0), Graphics_D3D9_VertexBatch_Area(1, 1));
  const DWORD standard[10] = {0x144, 0x044, 0x144, 0x2C4, 0x2C4, 0x042, 0x142, 0x2D2, 0x2D2, 0x844};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(kD3D9StandardFvf[i], standard[i]) << i;

  // Every 2D vertex comes with z 0 and rhw 1; the 40-byte one with a white
  // second colour.
  for (int kind = 0; kind < 3; ++kind) {
    const D3D9VertexLayout& layout = kD3D9VertexLayouts[0][kind];
    const unsigned char* last = Graphics_D3D9_VertexBatch_Area(0, kind) + (layout.capacity - 1) * layout.stride;
    float z = -1;
    float rhw = -1;
    std::memcpy(&z, last + 8, 4);
    std::memcpy(&rhw, last + 12, 4);
    EXPECT_EQ(z, 0.0f) << kind;
    EXPECT_EQ(rhw, 1.0f) << kind;
  }
  std::uint32_t second = 0;
  std::memcpy(&second, Graphics_D3D9_VertexBatch_Area(0, 2) + 20, 4);
  EXPECT_EQ(second, 0xFFFFFFFFu);
}

// The flush draws the area of the batch's set and kind with its format and
// stride, as many primitives as the vertices make of its type.
TEST_F(D3D9DrawBatchTest, AFlushDrawsTheAreaWithItsFormatAndPrimitiveCount) {
  struct Case {
    int type, vertices, primitives;
  } const cases[] = {
      {d3d9::D3DPT_POINTLIST, 12, 12},     {d3d9::D3DPT_LINELIST, 12, 6},       {d3d9::D3DPT_LINESTRIP, 12, 11},
      {d3d9::D3DPT_TRIANGLELIST, 12, 4},   {d3d9::D3DPT_TRIANGLESTRIP, 12, 10}, {d3d9::D3DPT_TRIANGLEFAN, 12, 10},
  };
  Draw(f::kUseVertexColor, 3);
  Graphics_D3D9_FlushBatch(0);
  for (const Case& c : cases) {
    for (int set = 0; set < 2; ++set) {
      SCOPED_TRACE("type " + std::to_string(c.type) + " set " + std::to_string(set));
      const std::size_t before = Draws();
      ASSERT_NE(Graphics_D3D9_VertexBatch_Reserve(set, c.type, c.vertices), nullptr);
      Graphics_D3D9_VertexBatch_Commit(c.vertices);
      ASSERT_EQ(Graphics_D3D9_FlushBatch(0), 0);
      const d3d9::DeviceRecord record = Sent();
      ASSERT_EQ(record.draws.size(), before + 1);
      const d3d9::DrawCall& draw = record.draws.back();
      EXPECT_EQ(draw.type, c.type);
      EXPECT_EQ(draw.primitiveCount, static_cast<unsigned>(c.primitives));
      EXPECT_EQ(draw.vertices, Graphics_D3D9_VertexBatch_Area(set, 0));
      EXPECT_EQ(draw.stride, static_cast<unsigned>(kD3D9VertexLayouts[set][0].stride));
      EXPECT_EQ(g_D3D9StateCache.fvf, kD3D9VertexLayouts[set][0].fvf);
    }
  }
  // An empty batch draws nothing.
  const std::size_t before = Draws();
  Graphics_D3D9_FlushBatch(0);
  EXPECT_EQ(Draws(), before);
}

// Consecutive draws with the same settings are one DrawPrimitiveUP; a
// draw that would overflow the area draws the batch first.
TEST_F(D3D9DrawBatchTest, DrawsWithTheSameSettingsShareOneDrawAndAFullAreaFlushes) {
  DrawImage(f::kImageAlphaChannel);
  const int flushesAfterFirst = Flushes();
  for (int i = 0; i < 5; ++i) DrawImage(f::kImageAlphaChannel);
  EXPECT_EQ(Flushes(), flushesAfterFirst);
  EXPECT_EQ(g_D3D9VertexBatch.vertexCount, 36);
  const std::size_t before = Draws();
  Graphics_D3D9_FlushBatch(0);
  ASSERT_EQ(Draws(), before + 1);
  EXPECT_EQ(Sent().draws.back().primitiveCount, 12u);
  EXPECT_EQ(Sent().draws.back().vertices, Graphics_D3D9_VertexBatch_Area(0, 1));

  // 2340 textured vertices fit; the 2341st starts a new batch.
  DrawImage(f::kImageAlphaChannel, 2337);
  DrawImage(f::kImageAlphaChannel, 3);
  EXPECT_EQ(Draws(), before + 1);
  DrawImage(f::kImageAlphaChannel, 3);
  EXPECT_EQ(Draws(), before + 2);
  EXPECT_EQ(Sent().draws.back().primitiveCount, 780u);
  EXPECT_EQ(g_D3D9VertexBatch.vertexCount, 3);
}

// Each setter with a new value draws the pending vertices first, once;
// the same value again neither flushes nor marks anything; while the state
// is forced it stores without flushing.
TEST_F(D3D9DrawBatchTest, EverySetterFlushesBeforeAChangeAndOnlyThen) {
  struct Case {
    const char* name;
    void (*set)(d3d9::IDirect3DTexture9* texture);
  } const cases[] = {
      {"blend mode", [](d3d9::IDirect3DTexture9*) { Graphics_D3D9_StateCache_SetBlendMode2D(2, 0, 1); }},
      {"ignore texture colour", [](d3d9::IDirect3DTexture9*) { Graphics_D3D9_StateCache_SetIgnoreTextureColor(1); }},
      {"keep target alpha", [](d3d9::IDirect3DTexture9*) { Graphics_D3D9_StateCache_SetKeepTargetAlpha(1); }},
      {"alpha-test override",
       [](d3d9::IDirect3DTexture9*) { Graphics_D3D9_StateCache_SetAlphaTestOverride(d3d9::D3DCMP_LESS, 40); }},
      {"use diffuse alpha", [](d3d9::IDirect3DTexture9*) { Graphics_D3D9_StateCache_SetUseDiffuseAlpha(1); }},
      {"use diffuse colour", [](d3d9::IDirect3DTexture9*) { Graphics_D3D9_StateCache_SetUseDiffuseColor(1); }},
      {"blend-texture factor",
       [](d3d9::IDirect3DTexture9*) {
         static const int p[1] = {128};
         Graphics_D3D9_StateCache_SetBlendTextureParam(0, p);
       }},
      {"blend-texture wipe",
       [](d3d9::IDirect3DTexture9*) {
         static const int p[2] = {64, 10};
         Graphics_D3D9_StateCache_SetBlendTextureParam(1, p);
       }},
      {"draw texture", [](d3d9::IDirect3DTexture9* t) { Graphics_D3D9_StateCache_SetDrawTexture(t); }},
      {"blend texture", [](d3d9::IDirect3DTexture9* t) { Graphics_D3D9_StateCache_SetBlendTexture(t, 8, 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graphics_D3D9_StateCache_SetDrawTexture(nullptr);
    Draw(0);
    ASSERT_GT(g_D3D9VertexBatch.vertexCount, 0);
    CallTrace_Clear();
    g_D3D9DrawSettingChanged = 0;
    c.set(blendTexture_);
    EXPECT_EQ(Flushes(), 1);
    EXPECT_EQ(g_D3D9VertexBatch.vertexCount, 0);
    EXPECT_EQ(g_D3D9DrawSettingChanged, 1);

    AddVertices(6);
    CallTrace_Clear();
    g_D3D9DrawSettingChanged = 0;
    c.set(blendTexture_);
    EXPECT_EQ(Flushes(), 0) << "unchanged";
    EXPECT_EQ(g_D3D9DrawSettingChanged, 0);

    g_D3D9StateForceSet = 1;
    c.set(blendTexture_);
    g_D3D9StateForceSet = 0;
    EXPECT_EQ(Flushes(), 0) << "forced";
    EXPECT_EQ(g_D3D9VertexBatch.vertexCount, 6);
    Graphics_D3D9_FlushBatch(0);
    Graphics_D3D9_StateCache_SetBlendTexture(nullptr, 0, 0);
    Graphics_D3D9_StateCache_SetBlendMode2D(0, 0, 0);
    Graphics_D3D9_StateCache_SetIgnoreTextureColor(0);
    Graphics_D3D9_StateCache_SetKeepTargetAlpha(0);
    Graphics_D3D9_StateCache_SetAlphaTestOverride(-1, 0);
  }
}

// The blend parameter alone is only the vertex colour: the next draw hands
// the state over and finds nothing to change, so the batch goes on.
TEST_F(D3D9DrawBatchTest, TheBlendParameterAloneChangesOnlyTheVertexColour) {
  g_GraphicsState.blendMode = 1;
  g_GraphicsState.blendParam = 200;
  g_GraphicsState.stateChanged = 1;
  DrawImage(f::kImageAlphaChannel);
  DrawImage(f::kImageAlphaChannel);
  CallTrace_Clear();
  g_GraphicsState.blendParam = 100;
  g_GraphicsState.stateChanged = 1;
  ASSERT_EQ(Graphics_D3D9_UpdateDrawColor(), 0);
  EXPECT_EQ(g_D3D9VertexBatch.drawColour >> 24, 100u);
  DrawImage(f::kImageAlphaChannel);
  EXPECT_EQ(Flushes(), 0);
  EXPECT_EQ(g_D3D9VertexBatch.vertexCount, 18);
}

// The steps of the draw settings in their order, and the flags they leave.
TEST_F(D3D9DrawBatchTest, TheDrawSettingStepsRunInOrder) {
  Graphics_D3D9_ApplyDrawSettings(f::kUseVertexColor | f::kGouraud);
  std::vector<std::string> steps;
  for (const std::string& name : CallTrace_Get())
    if (name.rfind("draw settings: ", 0) == 0) steps.push_back(name.substr(15));
  const std::vector<std::string> expected = {
      "flags cleared", "user shaders", "lighting", "specular", "depth", "fill mode and fog", "2D settings", "setup",
      "shade, filter, anisotropy", "shadow-map filters", "culling", "texture transform", "addressing",
      "last flags"};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(g_D3D9DrawSetting2D.lastDrawFlags, f::kUseVertexColor | f::kGouraud);
  EXPECT_EQ(g_D3D9StateCache.shadeMode, d3d9::D3DSHADE_GOURAUD);
  EXPECT_EQ(g_GraphicsState.stateChanged, 0);
  // A scene's first draw hands everything over again.
  Graphics_D3D9_EndScene();
  Graphics_D3D9_BeginScene();
  EXPECT_EQ(g_D3D9DrawSetting2D.lastDrawFlags, 0);
  EXPECT_EQ(Graphics_D3D9_DrawSettingsNeeded(f::kUseVertexColor | f::kGouraud), 1);
}

// The front end's texture transform reaches stages 0-3 once after each
// change, and not again while nothing changed.
TEST_F(D3D9DrawBatchTest, TheHandOverSendsTheFrontEndsTextureTransformOnceAfterAChange) {
  const D3D9StateCache& cache = g_D3D9StateCache;
  CheckTextureTransformHandOver({[] { Graphics_D3D9_ApplyDrawSettings(f::kUseVertexColor); },
                                 [&cache](int on, const Matrix4& matrix) {
                                   for (int stage = 0; stage < 4; ++stage) {
                                     if (cache.textureTransformOn[stage] != on) return false;
                                     if (on != 0 && std::memcmp(&cache.textureTransform[stage], matrix.m,
                                                                sizeof matrix.m) != 0)
                                       return false;
                                   }
                                   return true;
                                 },
                                 &g_D3D9DrawSettingChanged});
}

// Blend mode 0 with an alpha channel blends by it (row 1); an alpha-test
// image at integer coordinates with point filtering tests alpha > 16
// without blending; with bilinear filtering off the grid it blends.
TEST_F(D3D9DrawBatchTest, AlphaChannelBlendsAndAnAlphaTestImageTestsOnThePixelGrid) {
  struct Case {
    const char* name;
    int flags;
    int drawMode;
    DWORD blend, test, reference, function, source;
  } const cases[] = {
      {"alpha channel", f::kImageAlphaChannel, 0, 1, 1, 0, d3d9::D3DCMP_GREATER, d3d9::D3DBLEND_SRCALPHA},
      {"alpha test on the grid", f::kImageAlphaTest | f::kPixelAligned, 0, 0, 1, 16, d3d9::D3DCMP_GREATER, 0},
      {"alpha test, bilinear off the grid", f::kImageAlphaTest, 1, 1, 1, 0, d3d9::D3DCMP_GREATER,
       d3d9::D3DBLEND_SRCALPHA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GraphicsState.drawMode = c.drawMode;
    g_GraphicsState.stateChanged = 1;
    DrawImage(c.flags);
    EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHABLENDENABLE), c.blend);
    EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHATESTENABLE), c.test);
    if (c.test != 0) {
      EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHAREF), c.reference);
      EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHAFUNC), c.function);
    }
    if (c.source != 0) {
      EXPECT_EQ(RenderState(d3d9::D3DRS_SRCBLEND), c.source);
    }
    EXPECT_EQ(g_D3D9VertexBatch.vertexKind, 1);
  }
}

// Subtraction goes to the reverse-subtract row when the device has blend
// operations.
TEST_F(D3D9DrawBatchTest, BlendMode3UsesReverseSubtractOnADeviceWithBlendOperations) {
  g_D3D9DeviceInfo.blendOperationSupported = 1;
  g_GraphicsState.blendMode = 3;
  g_GraphicsState.blendParam = 255;
  g_GraphicsState.stateChanged = 1;
  DrawImage(f::kImageAlphaChannel);
  EXPECT_EQ(RenderState(d3d9::D3DRS_BLENDOP), static_cast<DWORD>(d3d9::D3DBLENDOP_REVSUBTRACT));
  EXPECT_EQ(RenderState(d3d9::D3DRS_SRCBLEND), static_cast<DWORD>(d3d9::D3DBLEND_SRCALPHA));
  EXPECT_EQ(RenderState(d3d9::D3DRS_DESTBLEND), static_cast<DWORD>(d3d9::D3DBLEND_ONE));
}

// A user-shader draw (an image filter's pass among them) blends by the
// front end's blend mode as it is at the draw, not by the mode the last 2D
// draw sent: a filter pass set to copy right after an additive draw copies.
TEST_F(D3D9DrawBatchTest, AUserShaderDrawBlendsByTheFrontEndsModeNotTheLastDrawsMode) {
  g_D3D9DeviceInfo.blendOperationSupported = 1;
  struct Case {
    const char* name;
    int lastDrawMode;
    int userShaderMode;
    DWORD source, destination, operation;
  } const cases[] = {
      {"copy after an addition", kBlendAdd, 14, d3d9::D3DBLEND_ONE, d3d9::D3DBLEND_ZERO, d3d9::D3DBLENDOP_ADD},
      {"alpha after a copy", 14, kBlendAlpha, d3d9::D3DBLEND_SRCALPHA, d3d9::D3DBLEND_INVSRCALPHA,
       d3d9::D3DBLENDOP_ADD},
      {"addition after alpha", kBlendAlpha, kBlendAdd, d3d9::D3DBLEND_SRCALPHA, d3d9::D3DBLEND_ONE,
       d3d9::D3DBLENDOP_ADD},
      {"subtraction after a copy", 14, kBlendSubtract, d3d9::D3DBLEND_SRCALPHA, d3d9::D3DBLEND_ONE,
       d3d9::D3DBLENDOP_REVSUBTRACT},
  };
  const int mode = g_GraphicsState.blendMode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GraphicsState.blendMode = c.lastDrawMode;
    g_GraphicsState.stateChanged = 1;
    DrawImage(f::kImageAlphaChannel);
    g_GraphicsState.blendMode = c.userShaderMode;
    g_GraphicsState.stateChanged = 1;
    Graphics_D3D9_SetupUserShaderDraw(0, 0, 1, 1);
    EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(RenderState(d3d9::D3DRS_SRCBLEND), c.source);
    EXPECT_EQ(RenderState(d3d9::D3DRS_DESTBLEND), c.destination);
    EXPECT_EQ(RenderState(d3d9::D3DRS_BLENDOP), c.operation);
  }
  g_GraphicsState.blendMode = mode;
}

// A hard wipe (border range 0 or 1) tests the blend texture's alpha against
// the border position without blending; at position 255 nothing is drawn.
// A blend texture keeps the fixed-function path even with shaders.
TEST_F(D3D9DrawBatchTest, AHardWipeTestsAlphaAndAtTheEndDrawsNothing) {
  const int shadersBefore = g_D3D9ProgrammableShadersInUse;
  g_D3D9ProgrammableShadersInUse = 1;
  ASSERT_TRUE(Graphics_D3D9_StandardShadersUsable());
  for (const int range : {0, 1}) {
    SCOPED_TRACE(range);
    const int params[2] = {90, range};
    Graphics_D3D9_StateCache_SetBlendTexture(blendTexture_, 8, 8);
    Graphics_D3D9_StateCache_SetBlendTextureParam(1, params);
    DrawImage(0);
    EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHAFUNC), static_cast<DWORD>(d3d9::D3DCMP_GREATEREQUAL));
    EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHAREF), 90u);
    EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(g_D3D9VertexBatch.vertexKind, 2);
    EXPECT_EQ(g_D3D9StandardPixelShaderSet, 0);
    EXPECT_EQ(g_D3D9VertexBatch.skip, 0);
    Graphics_D3D9_FlushBatch(0);
  }
  const int end[2] = {255, 0};
  Graphics_D3D9_StateCache_SetBlendTextureParam(1, end);
  DrawImage(0);
  EXPECT_EQ(g_D3D9VertexBatch.skip, 1);
  const std::size_t before = Draws();
  Graphics_D3D9_FlushBatch(0);
  EXPECT_EQ(Draws(), before);
  EXPECT_EQ(g_D3D9VertexBatch.vertexCount, 0);
  g_D3D9ProgrammableShadersInUse = shadersBefore;
}

// The draw texture goes to stage 0 (and vertex sampler 0); a blend texture
// of type 0 to stage 0 with the draw texture at stage 1 (and at stage 3,
// which only the four-times kinds' programs reach).
TEST_F(D3D9DrawBatchTest, TexturesAreBoundWhereTheProgramReadsThem) {
  DrawImage(0);
  auto boundAt = [](DWORD stage) -> const void* {
    const auto calls = Sent().textureCalls;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->first == stage) return it->second;
    }
    return reinterpret_cast<const void*>(1);
  };
  EXPECT_EQ(boundAt(0), texture_);
  EXPECT_EQ(boundAt(d3d9::D3DVERTEXTEXTURESAMPLER0), texture_);
  const int factor[1] = {100};
  Graphics_D3D9_StateCache_SetBlendTexture(blendTexture_, 8, 8);
  Graphics_D3D9_StateCache_SetBlendTextureParam(0, factor);
  DrawImage(0);
  EXPECT_EQ(boundAt(0), blendTexture_);
  EXPECT_EQ(boundAt(1), texture_);
  EXPECT_EQ(RenderState(d3d9::D3DRS_TEXTUREFACTOR), (100u << 24) | 0x00FFFFFFu);
}

std::atomic<bool> g_flushDone{false};
std::atomic<int> g_flushResult{-2};
void FlushesFromALoadingThread(AsyncJob*) {
  g_flushResult = Graphics_D3D9_FlushBatch(1);
  g_flushDone = true;
}

// A loading thread's flush waits for the main thread, which draws the
// batch; the loading thread gets the result.
TEST_F(D3D9DrawBatchTest, AFlushFromALoadingThreadIsDrawnOnTheMainThread) {
  Draw(0);
  const std::size_t before = Draws();
  AsyncJob_SetThreadCount(1);
  ASSERT_EQ(AsyncJob_Start(SysThread_GetCurrentId()), 0);
  ASSERT_EQ(AsyncJob_StartThreads(8), 0);
  g_flushDone = false;
  AsyncJob* job = AsyncJob_AllocWithParams(0);
  job->callback = FlushesFromALoadingThread;
  ASSERT_GE(AsyncJob_Add(job), 0);
  // As the player's main loop: the main thread's service wakes a worker for
  // the job (the worker picked when it was added may not have suspended
  // itself yet), here holding the worker's request back until it is seen.
  EXPECT_TRUE(core_test::StartLoaderWorkersUntil([] { return AsyncJob_GetQueuedRequestCount() == 1; }));
  EXPECT_EQ(Draws(), before) << "drawn before the main thread served the request";
  EXPECT_FALSE(g_flushDone.load());
  EXPECT_TRUE(core_test::ServeLoaderUntil([] { return g_flushDone.load() && AsyncJob_GetCount() == 0; }));
  AsyncJob_StopThreads();
  AsyncJob_Stop();
  AsyncJob_SetThreadCount(0);
  EXPECT_TRUE(g_flushDone.load());
  EXPECT_EQ(g_flushResult.load(), 0);
  EXPECT_EQ(Draws(), before + 1);
  EXPECT_EQ(g_D3D9VertexBatch.vertexCount, 0);
}

}  // namespace
}  // namespace graphics_test
