// The start, end and restart of the graphics system on the software path:
// the blank frames after start, the software screens, the handle types,
// and that nothing stays allocated once it has ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "platform/win32/windows/display_settings.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

int CountOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

const int kGraphicsTypes[] = {kHandleType_Graph, kHandleType_Shader, kHandleType_ShaderConstantBuffer,
                              kHandleType_VertexBuffer, kHandleType_IndexBuffer, kHandleType_ShadowMap};

class GraphicsLifeTest : public GraphicsTest {
 protected:
  GraphicsLifeTest() { g_SystemWin.started = 1; }
  // The mode as the program sets it before the layer starts (once started,
  // the request would change the mode, which starts graphics itself).
  static void SetModeBeforeStart(int width, int height, int bits) {
    g_SystemWin.started = 0;
    ASSERT_EQ(Graphics_Screen_SetMode(width, height, bits, 0), 0);
    g_SystemWin.started = 1;
  }
};

TEST_F(GraphicsLifeTest, StartShowsSixBlankFramesInTheClearColour) {
  SetModeBeforeStart(320, 200, 32);
  Graphics_Screen_SetClearColor(0x12, 0x34, 0x56, 0);
  ASSERT_EQ(Graphics_Initialize(), 0);
  EXPECT_EQ(CountOf(CallTrace_Get(), "Graphics_Hardware_Present"), 6);
  EXPECT_EQ(g_GraphicsScreen.flipping, 0);
  // The main software screen holds the clear colour everywhere.
  const MEMIMG& screen = g_GraphicsState.softScreens[0];
  ASSERT_EQ(MemImgIsValid(&screen), 1);
  ASSERT_EQ(screen.width, 320);
  ASSERT_EQ(screen.height, 200);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, screen.pixels + y * screen.shared->pitch + x * 4, 4);
      ASSERT_EQ(pixel & 0xFFFFFF, 0x123456u) << x << "," << y;
    }
  }
  EXPECT_EQ(g_GraphicsState.softwareTarget, &g_GraphicsState.softScreens[0]);
  EXPECT_EQ(Graphics_DrawTarget_Get(), kDrawTargetFrontScreen);
  // A second start changes nothing.
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Initialize(), 0);
  EXPECT_EQ(CountOf(CallTrace_Get(), "Graphics_Hardware_Present"), 0);
}

TEST_F(GraphicsLifeTest, SoftwareScreensFollowTheColourDepth) {
  struct Case {
    int bits;
    int kind;
  } const cases[] = {{16, kMemImgKind16}, {32, kMemImgKind32}, {8, kMemImgKind32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    SetModeBeforeStart(64, 48, c.bits);
    ASSERT_EQ(Graphics_Initialize(), 0);
    for (const MEMIMG& screen : g_GraphicsState.softScreens) {
      ASSERT_EQ(MemImgIsValid(&screen), 1);
      EXPECT_EQ(screen.shared->kind, c.kind);
      EXPECT_EQ(screen.width, 64);
    }
    Graphics_Terminate();
  }
}

TEST_F(GraphicsLifeTest, StartEndAndRestartLeaveNothingBehind) {
  SetModeBeforeStart(640, 480, 16);
  const std::int32_t blocksBefore = Memory_GetAllocCount();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Graphics_Initialize(), 0);
    for (int type : kGraphicsTypes) EXPECT_EQ(g_HandleTypeTable[type].initialized, 1) << type;
    EXPECT_GT(Memory_GetAllocCount(), blocksBefore);
    EXPECT_EQ(Graphics_Terminate(), 0);
    EXPECT_EQ(g_GraphicsState.initialised, 0);
    for (int type : kGraphicsTypes) EXPECT_EQ(g_HandleTypeTable[type].initialized, 0) << type;
    for (const MEMIMG& screen : g_GraphicsState.softScreens) EXPECT_EQ(MemImgIsValid(&screen), 0);
    EXPECT_EQ(Graphics_Hardware_GetDirectDrawObject(), nullptr);
    EXPECT_EQ(Memory_GetAllocCount(), blocksBefore);
  }
  // Ending what is not started is harmless.
  EXPECT_EQ(Graphics_Terminate(), 0);
}

win32::LONG RefuseEveryMode(win32::DEVMODEA*, win32::DWORD) { return win32::DISP_CHANGE_BADMODE; }

// A start that fails (full screen on a display that takes no mode) ends
// again completely, handle types included, so that a later start begins
// from scratch.
TEST_F(GraphicsLifeTest, FailedStartLeavesNothingBehind) {
  win32::SetModuleExport("user32.dll", "ChangeDisplaySettingsA", win32::ToFarProc(&RefuseEveryMode));
  Rebind();
  g_WindowState.windowMode = 0;
  const std::int32_t blocksBefore = Memory_GetAllocCount();
  EXPECT_EQ(Graphics_Initialize(), -1);
  EXPECT_EQ(g_GraphicsState.initialised, 0);
  for (int type : kGraphicsTypes) EXPECT_EQ(g_HandleTypeTable[type].initialized, 0) << type;
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore);
  g_WindowState.windowMode = 1;
  EXPECT_EQ(Graphics_Initialize(), 0);
}

}  // namespace
}  // namespace graphics_test
