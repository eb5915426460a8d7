// The draw state on the software path: the setters' clamping and no-op
// repeats, the draw area, the draw target with its camera reset and the
// flip when the front screen is left, and the save and restore.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Reads the area back through the front end's getter and flattens it to left, top, right, bottom,
// so that one vector comparison covers all four edges.
std::vector<int> Area() {
  win32::RECT r{};
  Graphics_DrawArea_Get(&r);
  return {r.left, r.top, r.right, r.bottom};
}

// Started windowed at 640 x 480 with 32 bits, the game's back screen
// selected.
class DrawStateTest : public GraphicsTest {
 protected:
  // The mode and the started flag are set before Graphics_Initialize, and the target is selected
  // after it, when there is one to select. The trace is cleared last, so a test body does not see
  // what the set-up itself traced. The checks are EXPECT because a fatal ASSERT returns from its
  // function, which a constructor does not allow.
  DrawStateTest() {
    Graphics_Screen_SetMode(640, 480, 32, 0);
    g_SystemWin.started = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
    CallTrace_Clear();
  }
  // The rasteriser's settings that the setters pass on (and the tests
  // overwrite) are put back.
  ~DrawStateTest() override {
    // The body runs before any member is destroyed, so saved_ can still be read here.
    g_MemImgDrawState.clipRect = saved_.clipRect;
    g_MemImgDrawState.blendMode = saved_.blendMode;
    g_MemImgDrawState.blendParameter = saved_.blendParameter;
    g_MemImgDrawState.tint = saved_.tint;
  }

 private:
  // Its initialiser runs ahead of the constructor body, so it holds the rasteriser's values from
  // before Graphics_Initialize and the target selection could change them.
  struct Saved {
    win32::RECT clipRect;
    std::int32_t blendMode;
    std::int32_t blendParameter;
    std::uint32_t tint;
  } const saved_ = {g_MemImgDrawState.clipRect, g_MemImgDrawState.blendMode, g_MemImgDrawState.blendParameter,
                    g_MemImgDrawState.tint};
};

// The fixture has already moved to the back screen, so the test stops and starts the graphics once
// more to see the state with no setter called since. The reference stays valid across that because
// it names the global itself.
TEST_F(DrawStateTest, DefaultsAfterStart) {
  const GraphicsState& g = g_GraphicsState;
  Graphics_Terminate();
  ASSERT_EQ(Graphics_Initialize(), 0);
  EXPECT_EQ(Graphics_DrawTarget_Get(), kDrawTargetFrontScreen);
  EXPECT_EQ(std::vector<int>(g.tint, g.tint + 3), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(g_MemImgDrawState.tint, 0xFFFFFFu);
  EXPECT_EQ(g.blendMode, 0);
  EXPECT_EQ(g.blendGraph, -1);
  EXPECT_EQ(g.blend2Mode, -1);
  EXPECT_EQ(g.drawModeSecond, 1);
  EXPECT_EQ(g.fillMode, 3);
  EXPECT_FLOAT_EQ(g.depth2D, 0.2f);
  EXPECT_EQ(g.fog.kind, 3);
  EXPECT_EQ(g.fog.colour, -1);
  EXPECT_FLOAT_EQ(g.fog.end, 1500.0f);
  EXPECT_EQ(g.nearZ, 10.0);
  EXPECT_EQ(g.farZ, 10000.0);
  // This is pi / 3 rounded to float and widened to double. The double nearest to pi / 3,
  // 1.0471975511965976, would fail this exact comparison.
  EXPECT_EQ(g.fieldOfView, 1.0471975803375244);
  EXPECT_FLOAT_EQ(g.material.power, 20.0f);
  EXPECT_EQ(Area(), (std::vector<int>{0, 0, 640, 480}));
}

// The parameter is held to 0..255: 300 and 256 are stored as 255, and -5 as 0. Each case is
// checked twice, in the front end's state through the getter and in the rasteriser's copy.
TEST_F(DrawStateTest, BlendParameterIsClampedAndRepeatsDoNothing) {
  struct Case {
    int mode, parameter;
    int storedParameter;
  } const cases[] = {{1, 300, 255}, {1, -5, 0}, {2, 128, 128}, {2, 255, 255}, {0, 256, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    EXPECT_EQ(Graphics_DrawState_SetBlend(c.mode, c.parameter), 0);
    int mode = -1, parameter = -1;
    Graphics_DrawState_GetBlend(&mode, &parameter);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(parameter, c.storedParameter);
    EXPECT_EQ(g_MemImgDrawState.blendMode, c.mode);
    EXPECT_EQ(g_MemImgDrawState.blendParameter, c.storedParameter);
  }
  // The same mode and parameter again reach nothing.
  Graphics_DrawState_SetBlend(4, 100);
  // Clamping can never give -77, so it survives only if the repeated call stops before it passes
  // anything on. The cleared change flag shows the same for the front end.
  g_MemImgDrawState.blendParameter = -77;
  g_GraphicsState.stateChanged = 0;
  EXPECT_EQ(Graphics_DrawState_SetBlend(4, 100), 0);
  EXPECT_EQ(g_MemImgDrawState.blendParameter, -77);
  EXPECT_EQ(g_GraphicsState.stateChanged, 0);
}

TEST_F(DrawStateTest, OtherSettersClampAndSkipRepeats) {
  GraphicsState& g = g_GraphicsState;
  Graphics_DrawState_SetBlend2(3, 999);
  EXPECT_EQ(g.blend2Mode, 3);
  EXPECT_EQ(g.blend2Param, 255);
  g.stateChanged = 0;
  // The repeat passes 255, the value 999 was clamped to, and so equals what is stored.
  Graphics_DrawState_SetBlend2(3, 255);
  EXPECT_EQ(g.stateChanged, 0);

  Graphics_DrawState_SetTint(300, -1, 128);
  EXPECT_EQ(std::vector<int>(g.tint, g.tint + 3), (std::vector<int>{128, 0, 255}));  // blue, green, red
  // The clamped 300, -1, 128 become FF, 00, 80 with red in the high byte, while the front end's
  // array holds the same three values with blue first.
  EXPECT_EQ(g_MemImgDrawState.tint, 0xFF0080u);
  // A marker that a second pass to the rasteriser would overwrite with 0xFF0080.
  g_MemImgDrawState.tint = 1;
  Graphics_DrawState_SetTint(255, 0, 128);
  EXPECT_EQ(g_MemImgDrawState.tint, 1u);

  g.stateChanged = 0;
  Graphics_DrawState_SetFilter(1);
  EXPECT_EQ(g.drawMode, 1);
  EXPECT_EQ(g.stateChanged, 1);
  g.stateChanged = 0;
  Graphics_DrawState_SetFilter(1);
  EXPECT_EQ(g.stateChanged, 0);

  // The RGB constant is kept unclamped.
  Graphics_DrawState_SetRgbConstant(510, -3, 51);
  int r = 0, gr = 0, b = 0;
  Graphics_DrawState_GetRgbConstant(&r, &gr, &b);
  EXPECT_EQ((std::vector<int>{r, gr, b}), (std::vector<int>{510, -3, 51}));
  // The float copy is the constant divided by 255: 510 gives 2.0 and 51 gives 0.2, so values above
  // 1 are kept here too.
  EXPECT_FLOAT_EQ(g.rgbConstantF[0], 2.0f);
  EXPECT_FLOAT_EQ(g.rgbConstantF[2], 0.2f);

  Graphics_Screen_SetClearColor(300, 1, 2, 3);
  EXPECT_EQ(g_GraphicsScreen.clearColor[0], 300);
  EXPECT_EQ(g_GraphicsScreen.clearColorGiven, 1);
}

// Swapped corners are sorted edge by edge, so (100, 200, 10, 20) becomes (10, 20, 100, 200).
// Clamping comes on top: 700 and 900 both end at 640, which leaves no width and sets the empty
// flag, though the call still answers 0. An area given with equal left and right is empty in the
// same way.
TEST_F(DrawStateTest, DrawAreasAreNormalisedClampedAndMayBeEmpty) {
  struct Case {
    std::vector<int> given;
    std::vector<int> area;
    int empty;
  } const cases[] = {
      {{10, 20, 100, 200}, {10, 20, 100, 200}, 0},
      {{100, 200, 10, 20}, {10, 20, 100, 200}, 0},
      {{-50, -60, 700, 500}, {0, 0, 640, 480}, 0},
      {{700, 10, 900, 20}, {640, 10, 640, 20}, 1},
      {{30, 40, 30, 90}, {30, 40, 30, 90}, 1},
      {{0, 0, 640, 480}, {0, 0, 640, 480}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given[0]);
    ASSERT_EQ(Graphics_DrawArea_Apply(c.given[0], c.given[1], c.given[2], c.given[3]), 0);
    EXPECT_EQ(Area(), c.area);
    EXPECT_EQ(g_GraphicsState.drawAreaEmpty, c.empty);
    const win32::RECT& clip = g_MemImgDrawState.clipRect;
    EXPECT_EQ((std::vector<int>{clip.left, clip.top, clip.right, clip.bottom}), c.area);
    // The requested area keeps the caller's four numbers as given, neither sorted nor clamped.
    const win32::RECT& requested = g_GraphicsState.requestedArea;
    EXPECT_EQ((std::vector<int>{requested.left, requested.top, requested.right, requested.bottom}), c.given);
  }
}

TEST_F(DrawStateTest, ANewTargetGetsTheWholeAreaAndACameraOnItsCentre) {
  GraphicsState& g = g_GraphicsState;
  // The area, the world matrix and the aspect factor are spoilt first. The back screen is already
  // the target, so this also shows that selecting the same target again resets them.
  Graphics_DrawArea_Apply(5, 5, 6, 6);
  g.world.m[12] = 99;
  g.aspectFactor = 3;
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  EXPECT_EQ(Area(), (std::vector<int>{0, 0, 640, 480}));
  EXPECT_EQ(g.drawAreaEmpty, 0);
  // Half the target's height over tan(30 degrees), half of the 60 degree field of view: about
  // 415.69. From that distance the 480 rows exactly fill the view at z = 0.
  const double distance = 240 / 0.57735026;
  EXPECT_FLOAT_EQ(static_cast<float>(g.cameraEye.x), 320.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(g.cameraEye.y), 240.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(g.cameraEye.z), static_cast<float>(-distance));
  EXPECT_FLOAT_EQ(static_cast<float>(g.cameraTarget.z), static_cast<float>(-distance + 1));
  EXPECT_NEAR(g.nearZ, distance * 0.1, 1e-9);
  EXPECT_NEAR(g.farZ, distance + 20000.0, 1e-9);
  EXPECT_EQ(g.aspectFactor, 1.0);
  EXPECT_EQ(g.world.m[12], 0.0);
  // The view centre maps device (0, 0) to the middle of the target.
  EXPECT_EQ(g.viewport.m[0], 320.0);
  // The negative scale turns y over: device y = 1 lands on 240 - 240 = 0, the top row, and y = -1
  // on 480.
  EXPECT_EQ(g.viewport.m[5], -240.0);
  EXPECT_EQ(g.viewport.m[12], 320.0);
  EXPECT_EQ(g.viewport.m[13], 240.0);
  // A point on the view axis at z = 0 sits right in front of the eye:
  // the view moves it to (0, 0, distance).
  const double z = 0 * g.view.m[10] + g.view.m[14];
  EXPECT_NEAR(z, distance, 1e-3);
  // The x of the point (320, 240, 0) as a row vector times the view matrix. The m[8] term is left
  // out because the point's z is 0.
  EXPECT_NEAR(320 * g.view.m[0] + 240 * g.view.m[4] + g.view.m[12], 0.0, 1e-3);
}

// The fixture leaves the back screen selected, so the first switch to the front presents nothing.
// After that, each selection made while the front screen is the target presents once, even when it
// selects the front screen again.
TEST_F(DrawStateTest, LeavingTheFrontScreenPresentsWhatWasDrawnThere) {
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetFrontScreen), 0);
  EXPECT_EQ(Presents(), 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetFrontScreen), 0);
  EXPECT_EQ(Presents(), 1);
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  EXPECT_EQ(Presents(), 2);
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  EXPECT_EQ(Presents(), 2);
}

// A successful selection would widen the area to the whole target, so the odd area (1, 2, 3, 4)
// still being there shows that the refused calls changed nothing.
TEST_F(DrawStateTest, TargetsThatAreNoDrawableGraphAreRefused) {
  Graphics_DrawArea_Apply(1, 2, 3, 4);
  EXPECT_EQ(Graphics_DrawTarget_Set(12345), -1);
  EXPECT_EQ(Graphics_DrawTarget_Set(-7), -1);
  // A live graph that was not made to be drawn into.
  const ObjectHandle graph = Handle_Create(kHandleType_Graph, 0, -1);
  // Without a live handle the refusal below would only repeat the case of an invalid number.
  ASSERT_GE(graph, 0);
  EXPECT_EQ(Graphics_DrawTarget_Set(graph), -1);
  EXPECT_EQ(Graphics_DrawTarget_Get(), kDrawTargetBackScreen);
  EXPECT_EQ(Area(), (std::vector<int>{1, 2, 3, 4}));
  // Further slots need hardware; slot 0 without surface or mip is the plain
  // selection.
  EXPECT_EQ(Graphics_DrawTarget_SetMulti(1, kDrawTargetBackScreen, 0, 0), -1);
  EXPECT_EQ(Graphics_DrawTarget_SetMulti(0, kDrawTargetBackScreen, 1, 0), -1);
  EXPECT_EQ(Graphics_DrawTarget_SetMulti(0, kDrawTargetFrontScreen, 0, 0), 0);
  EXPECT_EQ(Graphics_DrawTarget_Get(), kDrawTargetFrontScreen);
  // Before the start there is no target to set.
  Graphics_Terminate();
  EXPECT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), -1);
}

// The saved values differ from those set afterwards, so a field that the restore leaves out shows
// up as a mismatch.
TEST_F(DrawStateTest, SaveAndRestorePutTheWholeStateBack) {
  GraphicsState& g = g_GraphicsState;
  Graphics_Screen_SetClearColor(1, 2, 3, 4);
  Graphics_DrawState_SetBlend(2, 77);
  Graphics_DrawState_SetFilter(1);
  Graphics_DrawArea_Apply(10, 20, 300, 400);
  Matrix4D world{};
  ModelMath_Mat4IdentityD(&world);
  world.m[12] = 42;
  Graphics_Transform_SetWorldMatrixD(&world);
  g.projectionKind = kProjectionOrthographic;
  g.orthographicSize = 480;
  g.nearZ = 1;
  g.farZ = 500;
  g.aspectFactor = 2;
  // The projection fields above are written directly, so the matrix has to be rebuilt from them
  // before the save.
  Graphics_Camera_UpdateProjection();
  DrawStateSaveBlock saved{};
  Graphics_DrawState_Save(&saved);
  // A full copy is needed because g refers to the live state, which the calls below overwrite.
  const GraphicsState before = g;

  Graphics_Screen_SetClearColor(9, 9, 9, 9);
  Graphics_DrawState_SetBlend(0, 0);
  Graphics_DrawState_SetFilter(0);
  // Selecting a target resets the draw area and the camera, so a restore has to put these back
  // after the target, or the selection would undo them.
  Graphics_DrawTarget_Set(kDrawTargetFrontScreen);
  Graphics_DrawArea_Apply(0, 0, 1, 1);
  EXPECT_EQ(Graphics_DrawState_Restore(&saved), 0);

  EXPECT_EQ(std::vector<int>(g_GraphicsScreen.clearColor, g_GraphicsScreen.clearColor + 4),
            (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(g.blendMode, 2);
  EXPECT_EQ(g.blendParam, 77);
  EXPECT_EQ(g.drawMode, 1);
  EXPECT_EQ(Graphics_DrawTarget_Get(), kDrawTargetBackScreen);
  EXPECT_EQ(Area(), (std::vector<int>{10, 20, 300, 400}));
  EXPECT_EQ(g.projectionKind, kProjectionOrthographic);
  EXPECT_EQ(g.orthographicSize, 480.0);
  EXPECT_EQ(g.nearZ, 1.0);
  EXPECT_EQ(g.farZ, 500.0);
  EXPECT_EQ(g.aspectFactor, 2.0);
  // The comparison is exact, so a restored matrix may not differ even by rounding.
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g.world.m[i], before.world.m[i]);
    EXPECT_EQ(g.view.m[i], before.view.m[i]);
    EXPECT_EQ(g.projection.m[i], before.projection.m[i]);
    EXPECT_EQ(g.viewport.m[i], before.viewport.m[i]);
  }
  EXPECT_EQ(saved.hardware, 0);
  EXPECT_EQ(saved.vsyncWait, 1);
}

// Unlike the draw area, an inverted rectangle is not sorted: (30, 40, 10, 20) has its right and
// bottom pulled up to 30 and 40. One wholly outside the clip, such as (150, 60, 160, 70),
// collapses onto the corner (100, 50). The answer is 0 in these cases as well.
TEST(RectClipTest, InvertedRectanglesCollapseThenEdgesAreClamped) {
  struct Case {
    win32::RECT rect;
    win32::RECT expected;
  } const cases[] = {
      {{10, 10, 20, 20}, {10, 10, 20, 20}},
      {{-5, -5, 200, 200}, {0, 0, 100, 50}},
      {{30, 40, 10, 20}, {30, 40, 30, 40}},
      {{150, 60, 160, 70}, {100, 50, 100, 50}},
  };
  const win32::RECT clip = {0, 0, 100, 50};
  for (const Case& c : cases) {
    win32::RECT r = c.rect;
    EXPECT_EQ(Rect_ClipToRect(&r, &clip), 0);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
  }
}

TEST_F(DrawStateTest, PixelsAreReadFromTheSoftwareScreen) {
  Graphics_Screen_SetClearColor(0x10, 0x20, 0x30, 0);
  const win32::RECT corner = {0, 0, 2, 2};
  Graphics_Screen_Clear(&corner);
  // The right and bottom edges are exclusive: the 2 x 2 corner covers (1, 1) but not (2, 2). The
  // mask drops the top byte, which is not under test.
  EXPECT_EQ(Graphics_Screen_GetPixel(1, 1) & 0xFFFFFF, 0x102030);
  EXPECT_EQ(Graphics_Screen_GetPixel(2, 2) & 0xFFFFFF, 0);
  // Column 640 is one past the last. The result is compared unmasked, since -1 is the mark for a
  // position off the screen.
  EXPECT_EQ(Graphics_Screen_GetPixel(640, 0), -1);
  EXPECT_EQ(Graphics_Screen_GetPixel(0, -1), -1);
}

}  // namespace
}  // namespace graphics_test
