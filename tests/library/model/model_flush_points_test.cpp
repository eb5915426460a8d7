// A model left pending is drawn at the first point where what it depends
// on could change, on each back end (the OpenGL device, llvmpipe): the
// hardware flush, a state setter of the back end's state cache, a 2D
// draw, the present, a switch of the draw target, a clear of it and a
// read of it. At each the model must be drawn there, once, into the
// target that was current when it was left, before the box drawn next
// (which covers part of it); a clear must wipe it, a read must see it.
// With the mask on (Direct3D 9), the model drawn by the present goes into
// the mask's colour buffer, and its masked drawing is closed before the
// frame is shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/graphics/mask/RzMask.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/draw_paths_compare.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/model/model_d3d11_pixel_fixture.h"
#include "tests/library/model/model_fixture.h"
#include "tests/library/model/model_hand_model.h"
#include "tests/library/model/model_pixel_camera.h"
#include "tests/support/call_recording.h"

namespace model_test {
namespace {

using namespace RuZiv;

// The targets' side; the quad (the hand-built model's rigid mesh, corners
// at +-2) is scaled by 10 about (40, 40): it covers 20..60 both ways. The
// box drawn after each flush point covers 45..75, over the quad's corner.
constexpr int kSide = 96;
constexpr float kQuadWorld[3][4] = {{10, 0, 0, 40}, {0, 10, 0, 40}, {0, 0, 1, 0}};
constexpr win32::RECT kBox{45, 45, 75, 75};
constexpr std::uint32_t kQuadRgb = 0xCC6633;
constexpr std::uint32_t kBoxRgb = 0x3366CC;
constexpr std::uint32_t kClearRgb = 0x204060;
constexpr std::uint8_t kQuadVertexColour[4] = {0x33, 0x66, 0xCC, 0xFF};  // blue, green, red, alpha
constexpr float kQuadDiffuse[4] = {0.8f, 0.4f, 0.2f, 1.0f};

// Where the pictures are looked at: inside the quad only, inside both (the
// box drawn last must show), inside the box only, inside neither.
struct Probe {
  int x, y;
  bool inQuad, inBox;
};
constexpr Probe kProbes[] = {{30, 30, true, false}, {52, 52, true, true}, {70, 70, false, true}, {8, 8, false, false}};

std::uint32_t ExpectedAt(const Probe& p, bool quadShown, bool boxShown) {
  if (p.inBox && boxShown) return kBoxRgb;
  if (p.inQuad && quadShown) return kQuadRgb;
  return kClearRgb;
}

// What a flush point leaves: the target the next box lands on.
using FlushPoint = std::function<ObjectHandle(ObjectHandle target)>;

struct FlushCase {
  const char* name;
  FlushPoint pass;
  // The model stays in the target it was drawn into (a clear wipes it).
  bool modelKept;
};

class ModelFlushPointsFixture : public graphics_test::GraphicsTest {
 protected:
  virtual int Api() const = 0;
  void SetUp() override {
    const int api = Api();
    d3d9::UseRecordingDevices(false);
    d3d11::UseRecordingDevices(false);
    // Made first: the layer's blocks are counted from here, and every one
    // the graphics system made must be gone when it ends.
    builder_ = std::make_unique<ModelBuilder>(api);
    graphics_test::PrepareGraphicsStart(api);
    // The present is a window's: no screen buffer of its own is set up.
    savedWindowMode_ = g_WindowState.windowMode;
    g_WindowState.windowMode = 1;
    std::copy(g_GraphicsScreen.clearColor, g_GraphicsScreen.clearColor + 4, savedClearColour_);
    ASSERT_EQ(Graphics_Initialize(), 0);
    if (g_GraphicsHardware.activeApi != api) GTEST_SKIP() << "no OpenGL context";
    model_ = MakeQuadModel();
    first_ = MakeTarget();
    second_ = MakeTarget();
    g_SystemWin.started = 1;
  }
  void TearDown() override {
    g_SystemWin.started = 0;
    g_ModelSystem.pendingDraw = nullptr;
    Model_DeleteAll();
    Model_DeleteAllBases();
    Graphics_Terminate();
    BaseImage_Terminate();
    builder_.reset();
    g_WindowState.windowMode = savedWindowMode_;
    std::copy(savedClearColour_, savedClearColour_ + 4, g_GraphicsScreen.clearColor);
    d3d9::RestoreDeviceSwitches();
    d3d11::RestoreDeviceSwitches();
    directx::RestoreAvailability();
  }

  static ObjectHandle MakeTarget() {
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    return Graphics_Graph_MakeEmpty(&params, kSide, kSide, 0, 0, 0, 0, 0);
  }

  // The hand-built base's quad alone (the triangles hidden), in one
  // colour whichever the back end reads (vertex colour or material).
  ModelHandleData* MakeQuadModel() {
    const ObjectHandle base = builder_->MakeBase(HandModelLayout());
    for (ModelBaseVertexRecord& r : geometry_.vertices[0])
      std::copy(kQuadVertexColour, kQuadVertexColour + 4, r.diffuse);
    geometry_.Attach(ModelBuilder::Base(base));
    ModelBuilder::Base(base)->frames[0].noViewTest = 1;
    ModelHandleData* model = ModelBuilder::Model(builder_->MakeModel(base));
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
    PlaceWorld(model, kQuadWorld);
    for (int m = 0; m < 3; ++m) {
      ModelMesh& mesh = model->meshes[m];
      mesh.base->usesVertexDiffuse = 0;
      mesh.own.visible = m == 0 ? 1 : 0;
    }
    std::copy(kQuadDiffuse, kQuadDiffuse + 4, model->meshes[0].material->diffuse);
    return model;
  }

  // `target` cleared and current, the camera on its pixels, the model
  // left pending.
  void LeavePending(ObjectHandle target) {
    SetClearColour();
    for (const ObjectHandle graph : {first_, second_}) {
      ASSERT_EQ(Graphics_DrawTarget_Set(graph), 0);
      ASSERT_EQ(Graphics_Screen_Clear(nullptr), 0);
    }
    ASSERT_EQ(Graphics_DrawTarget_Set(target), 0);
    // The front end's 2D viewport stays for the box; the 3D one is made
    // the same, so that the two cancel in the device's projection.
    GraphicsState& g = g_GraphicsState;
    const Matrix4D viewport2DInverse = g.viewport2DInverse;
    SetPixelTransforms(kSide, kSide);
    g.viewport = g.viewport2D;
    g.viewport2DInverse = viewport2DInverse;
    g_ModelSystem.pendingDraw = model_;
  }
  static void SetClearColour() {
    int* c = g_GraphicsScreen.clearColor;
    c[0] = kClearRgb >> 16 & 0xFF, c[1] = kClearRgb >> 8 & 0xFF, c[2] = kClearRgb & 0xFF, c[3] = 255;
  }

  // The model's draws noted since the last look.
  static int ModelDraws() {
    int draws = 0;
    for (const std::string& call : ModelLayerTest::TakeCalls())
      draws += call.rfind("MDL_", 0) == 0 && call.find("DrawBegin") != std::string::npos ? 1 : 0;
    return draws;
  }

  static void DrawBox() {
    ASSERT_EQ(Graphics_Prim_FillBox(kBox.left, kBox.top, kBox.right, kBox.bottom,
                                    0xFF000000u | kBoxRgb),
              0);
  }

  // Each probe of `target` against what it should show; the pixels are
  // within 2 per channel of it (the device's colour rounding).
  static void ExpectProbes(ObjectHandle target, bool quadShown, bool boxShown, const char* what) {
    ExpectProbesIn(graphics_test::ReadTargetPicture(target, kSide), quadShown, boxShown, what);
  }
  static void ExpectProbesIn(const std::vector<std::uint32_t>& picture, bool quadShown, bool boxShown,
                             const char* what, int width = kSide) {
    ASSERT_GE(picture.size(), static_cast<std::size_t>(width * kSide)) << what;
    for (const Probe& p : kProbes) {
      const std::uint32_t seen = picture[static_cast<std::size_t>(p.y) * width + p.x];
      const std::uint32_t expected = ExpectedAt(p, quadShown, boxShown);
      EXPECT_LE(Worst(seen, expected), 2) << what << " at (" << p.x << "," << p.y << "): " << std::hex << seen
                                          << " instead of " << expected;
    }
  }

  // The back end's own state setter, given a depth bias other than the
  // one the model's draws leave (0).
  static void SetStateCacheValue() {
    constexpr int kBias = 7;
    if (g_GraphicsHardware.activeApi == kGraphicsApiD3D9)
      Graphics_D3D9_StateCache_SetDepthBias(kBias);
    else
      Graphics_D3D11_StateCache_SetDepthBias(kBias);
  }

  std::unique_ptr<ModelBuilder> builder_;
  HandModelGeometry geometry_;
  ModelHandleData* model_ = nullptr;
  ObjectHandle first_ = 0;
  ObjectHandle second_ = 0;
  // The picture the read case took at its flush point.
  std::vector<std::uint32_t> read_;
  int savedWindowMode_ = 0;
  int savedClearColour_[4] = {};
};

class ModelFlushPointsTest : public ModelFlushPointsFixture, public ::testing::WithParamInterface<int> {
 protected:
  int Api() const override { return GetParam(); }
};

TEST_P(ModelFlushPointsTest, APendingModelIsDrawnOnceAtEachFlushPointBeforeWhatFollows) {
  const FlushCase cases[] = {
      {"the hardware flush", [](ObjectHandle t) { Graphics_Hardware_FlushAll(); return t; }, true},
      {"a state setter of the back end", [](ObjectHandle t) { SetStateCacheValue(); return t; }, true},
      {"a 2D draw", [](ObjectHandle t) { DrawBox(); return t; }, true},
      {"the present", [](ObjectHandle t) { Graphics_Screen_Flip(); return t; }, true},
      {"a switch of the draw target",
       [this](ObjectHandle) {
         EXPECT_EQ(Graphics_DrawTarget_Set(second_), 0);
         return second_;
       },
       true},
      {"a clear of the draw target", [](ObjectHandle t) { Graphics_Screen_Clear(nullptr); return t; }, false},
      {"a read of the draw target",
       [this](ObjectHandle t) {
         read_ = graphics_test::ReadTargetPicture(t, kSide);
         EXPECT_FALSE(read_.empty()) << "the target could not be read";
         return t;
       },
       true},
  };
  const test_support::CallRecording recording;
  for (const FlushCase& c : cases) {
    SCOPED_TRACE(c.name);
    LeavePending(first_);
    ModelDraws();
    const ObjectHandle next = c.pass(first_);
    EXPECT_EQ(g_ModelSystem.pendingDraw, nullptr);
    EXPECT_EQ(ModelDraws(), 1) << "drawn at the flush point";
    DrawBox();
    EXPECT_EQ(ModelDraws(), 0) << "not drawn again";
    ExpectProbes(first_, c.modelKept, next == first_, "the model's target");
    if (next != first_) ExpectProbes(next, false, true, "the next target");
    if (!read_.empty()) ExpectProbesIn(read_, true, false, "the read");
    read_.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ModelFlushPointsTest, ::testing::Values(kGraphicsApiD3D9, kGraphicsApiD3D11),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == kGraphicsApiD3D9 ? "Direct3D9" : "Direct3D11");
                         });

class ModelFlushPointsMaskedTest : public ModelFlushPointsFixture {
 protected:
  int Api() const override { return kGraphicsApiD3D9; }
  void TearDown() override {
    g_MaskState.active = 0;
    g_MaskState.deferredEnd = 0;
    g_MaskState.depth = 0;
    Graphics_D3D9_Mask_ReleaseSurfaces();
    ModelFlushPointsFixture::TearDown();
  }

  // The mask's colour buffer, screen-sized in the clear colour, with the
  // mask on.
  static d3d9::IDirect3DSurface9* MaskOn() {
    int width = 0;
    int height = 0;
    Graphics_Screen_GetEffectiveSize(&width, &height);
    d3d9::IDirect3DSurface9* surface = nullptr;
    if (GraphicsApi_IDirect3DDevice9_CreateRenderTarget(width, height, g_D3D9DeviceInfo.backBufferFormat,
                                                        d3d9::D3DMULTISAMPLE_NONE, 0, 0, &surface,
                                                        nullptr) != win32::S_OK)
      return nullptr;
    GraphicsApi_IDirect3DDevice9_ColorFill(surface, nullptr, 0xFF000000u | kClearRgb);
    g_MaskState.d3d9ColourSurface = surface;
    g_MaskState.active = 1;
    return surface;
  }
};

// The model left pending while drawing goes through the mask is drawn by
// the present into the mask's colour buffer, and the masked drawing it
// opens is closed before the frame is shown, not left open into the next.
TEST_F(ModelFlushPointsMaskedTest, ThePresentDrawsThePendingModelThroughTheMaskAndClosesItFirst) {
  d3d9::IDirect3DSurface9* const mask = MaskOn();
  ASSERT_NE(mask, nullptr);
  const test_support::CallRecording recording;
  LeavePending(first_);
  ModelDraws();
  g_SystemWin.started = 1;
  Graphics_Screen_Flip();
  EXPECT_EQ(g_ModelSystem.pendingDraw, nullptr);
  EXPECT_EQ(ModelDraws(), 1);
  EXPECT_EQ(g_MaskState.deferredEnd, 0) << "the model's masked drawing is still open after the present";
  EXPECT_EQ(g_MaskState.depth, 0);
  Graphics_D3D9_EndScene();
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  ExpectProbesIn(graphics_test::ReadRenderTargetRgb(mask, width, height), true, false, "the mask's colour buffer", width);
}

}  // namespace
}  // namespace model_test
