// Reading the draw target back and saving the screen: rectangles checked
// against the target (and a graph's mip level), the base image over the
// software screen, the save types, and a PNG that decodes to exactly the
// pixels drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "platform/win32/automation/automation.h"
#include "tests/library/graphics/screen/screen_fixture.h"
#include "tests/support/ascii_text.h"
#include "tests/support/png_pixels.h"
#include "tests/support/temp_dir.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

using CaptureTest = ScreenTest;

using test_support::Wide;

// Right and bottom are exclusive, so 3..131 by 5..69 gives 128 x 64. The corner is off the origin
// so that a save that ignored left or top would show up as wrong pixels.
TEST_F(CaptureTest, ASavedPngDecodesToExactlyTheDrawnPixels) {
  test_support::TempDir dir;
  DrawPattern();
  const std::string path = dir / "shot.png";
  ASSERT_EQ(Graphics_Screen_SaveRect(3, 5, 131, 69, Wide(path).c_str(), kScreenSavePng, 0, 0, 6), 0);
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> decoded;
  ASSERT_TRUE(test_support::ReadPngPixels(path, &width, &height, &decoded));
  ASSERT_EQ(width, 128);
  ASSERT_EQ(height, 64);
  // Mismatches are summed and checked once, since an expectation per pixel could print 8192
  // failures.
  int wrong = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      wrong += decoded[static_cast<std::size_t>(y) * 128 + x] != ScreenPixel(3 + x, 5 + y);
  EXPECT_EQ(wrong, 0);
  // The save locks the target to read it; a lock left behind would outlive the call.
  EXPECT_EQ(g_GraphicsState.targetLocked, 0);
}

// An end-to-end test's scripted run has the flip save the frames it names,
// as they were drawn, before they are presented.
TEST_F(CaptureTest, AScriptedRunSavesTheFramesItNamesAtTheirFlip) {
  test_support::TempDir dir;
  win32::automation::AutomationPlan plan;
  // Ten lies beyond the two flips made here, so the run's last frame is not reached.
  plan.lastFrame = 10;
  plan.captures = {2};
  plan.captureFolder = dir.path().string();
  win32::automation::StartAutomation(plan);
  DrawPattern();
  Graphics_Screen_Flip();
  // Frames are counted from 1 and only those listed are saved: the first flip writes neither its
  // own file nor the next one's.
  EXPECT_FALSE(dir.Exists("frame-00001.png"));
  EXPECT_FALSE(dir.Exists("frame-00002.png"));
  Graphics_Screen_Flip();
  // The plan is global state, so it is stopped before the checks: a failing ASSERT returns early
  // and would otherwise leave it running for later tests.
  win32::automation::StopAutomation();

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> decoded;
  ASSERT_TRUE(test_support::ReadPngPixels(dir / "frame-00002.png", &width, &height, &decoded));
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  int wrong = 0;
  // Nothing is drawn between or after the flips, so the target still holds the pattern that the
  // saved frame is compared with.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      wrong += decoded[static_cast<std::size_t>(y) * 640 + x] != ScreenPixel(x, y);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(g_GraphicsState.targetLocked, 0);
}

// Each refused call breaks one rule on the 640 x 480 screen: one pixel too wide, one too high, a
// negative left, and an empty width (5 to 5). An unknown type is different: it succeeds without a
// file, so a result of 0 alone does not prove that anything was saved.
TEST_F(CaptureTest, RectanglesOutsideTheScreenAreRefusedAndOtherTypesWriteNothing) {
  test_support::TempDir dir;
  const std::string path = dir / "shot.bmp";
  EXPECT_EQ(Graphics_Screen_SaveRect(0, 0, 641, 480, Wide(path).c_str(), kScreenSaveBmp, 0, 0, -1), -1);
  EXPECT_EQ(Graphics_Screen_SaveRect(0, 0, 640, 481, Wide(path).c_str(), kScreenSaveBmp, 0, 0, -1), -1);
  EXPECT_EQ(Graphics_Screen_SaveRect(-1, 0, 640, 480, Wide(path).c_str(), kScreenSaveBmp, 0, 0, -1), -1);
  EXPECT_EQ(Graphics_Screen_SaveRect(5, 0, 5, 480, Wide(path).c_str(), kScreenSaveBmp, 0, 0, -1), -1);
  // Checked before the valid calls below, which use the same path and do create the file.
  EXPECT_FALSE(dir.Exists("shot.bmp"));
  EXPECT_EQ(Graphics_Screen_SaveRect(0, 0, 640, 480, Wide(path).c_str(), 4, 0, 0, -1), 0);
  EXPECT_FALSE(dir.Exists("shot.bmp"));
  EXPECT_EQ(g_GraphicsState.targetLocked, 0);
  // The narrow-name forms reach the same save.
  EXPECT_EQ(Graphics_Screen_SaveRectCore(0, 0, 640, 480, path.c_str(), kScreenSaveBmp, 0, 0, -1), 0);
  EXPECT_TRUE(dir.Exists("shot.bmp"));
  EXPECT_EQ(Graphics_Screen_SaveToFile(0, 0, 640, 480, (dir / "shot.jpg").c_str(), 90, 0), 0);
  EXPECT_TRUE(dir.Exists("shot.jpg"));
}

TEST_F(CaptureTest, AWriterThatFailsMakesTheSaveFailAndStillUnlocks) {
  test_support::TempDir dir;
  // A plain file stands where the folder should be, so no file can be made
  // below it (whoever runs the test).
  dir.WriteFile("not-a-folder", "x");
  // Every type gets the full, valid screen rectangle, so the -1 can only come from writing the
  // file, not from the rectangle check.
  const struct {
    int type;
    const char* name;
  } cases[] = {{kScreenSaveBmp, "shot.bmp"},
               {kScreenSaveJpeg, "shot.jpg"},
               {kScreenSavePng, "shot.png"},
               {kScreenSaveDds, "shot.dds"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string("not-a-folder/") + c.name);
    EXPECT_EQ(Graphics_Screen_SaveRect(0, 0, 640, 480, Wide(path).c_str(), c.type, 90, 0, 6), -1);
    // Checked within the loop so that a lock left by one type is reported under its name and not
    // under the next one's.
    EXPECT_EQ(g_GraphicsState.targetLocked, 0);
  }
  EXPECT_EQ(Graphics_Screen_SaveToFile(0, 0, 640, 480, (dir / "not-a-folder/shot.jpg").c_str(), 90, 0), -1);
}

// The read-back is a view and not a copy: its pixels point into the software screen and its pitch
// is the whole screen's, so rows must be stepped by the pitch and not by width times 4. The view
// is to be used only between the lock and the unlock.
TEST_F(CaptureTest, AReadBackPointsIntoTheTargetUntilUnlocked) {
  DrawPattern();
  const win32::RECT rect{10, 20, 30, 25};
  BaseImage image{};
  ASSERT_EQ(Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0), 0);
  EXPECT_EQ(g_GraphicsState.targetLocked, 1);
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 5);
  const MEMIMG& screen = g_GraphicsState.softScreens[0];
  EXPECT_EQ(image.pitch, screen.shared->pitch);
  // The rectangle's top left: 20 rows down and 10 pixels of 4 bytes across.
  EXPECT_EQ(image.pixels, screen.pixels + 20 * screen.shared->pitch + 10 * 4);
  EXPECT_EQ(image.format.bytesPerPixel, 4);
  EXPECT_EQ(Graphics_DrawTarget_Unlock(), 0);
  EXPECT_EQ(g_GraphicsState.targetLocked, 0);
  const win32::RECT empty{10, 20, 10, 25};
  // A refused lock leaves the target unlocked, so the caller has nothing to undo after a failure.
  EXPECT_EQ(Graphics_DrawTarget_LockRead(&empty, &image, -1, -1, -1, 1, 0), -1);
  EXPECT_EQ(g_GraphicsState.targetLocked, 0);
}

TEST_F(CaptureTest, AGraphsRectangleIsCheckedAgainstItsMipLevel) {
  const ObjectHandle graph = Graphics_Graph_MakeBlank(64, 32, 0);
  ASSERT_GE(graph, 0);
  BaseImage image{};
  // Level 2 is 16 x 8.
  const win32::RECT inside{0, 0, 16, 8};
  // One pixel too wide for level 2 but well within the 64 x 32 base, so it fails only if the check
  // uses the level's own size.
  const win32::RECT outside{0, 0, 17, 8};
  EXPECT_EQ(Graphics_DrawTarget_LockRead(&outside, &image, graph, -1, 2, 0, 0), -1);
  EXPECT_EQ(Graphics_DrawTarget_LockRead(&inside, &image, graph, -1, 2, 0, 0), 0);
  Graphics_DrawTarget_Unlock();
  const win32::RECT whole{0, 0, 64, 32};
  // With level -1 the full base size is accepted.
  EXPECT_EQ(Graphics_DrawTarget_LockRead(&whole, &image, graph, -1, -1, 0, 0), 0);
  Graphics_DrawTarget_Unlock();
}

TEST_F(CaptureTest, TheDepthGraphIsKeptOnceTheGraphicsRun) {
  EXPECT_EQ(Graphics_DrawTarget_GetDepthGraph(), kDefaultDepthGraph);
  const ObjectHandle graph = Graphics_Graph_MakeBlank(16, 16, 0);
  EXPECT_EQ(Graphics_DrawTarget_SetDepthGraph(graph), 0);
  EXPECT_EQ(Graphics_DrawTarget_GetDepthGraph(), graph);
  // Back to the default before the shutdown, so the last check shows that the refused set stored
  // nothing, not that the shutdown reset a chosen graph.
  EXPECT_EQ(Graphics_DrawTarget_SetDepthGraph(kDefaultDepthGraph), 0);
  Graphics_Terminate();
  EXPECT_EQ(Graphics_DrawTarget_SetDepthGraph(graph), -1);
  EXPECT_EQ(Graphics_DrawTarget_GetDepthGraph(), kDefaultDepthGraph);
}

// The selection is held as a handle, so the deletion has to drop it; otherwise it would go on
// naming a graph that is gone.
TEST_F(CaptureTest, DeletingTheDepthGraphSelectsTheDefaultDepthBuffer) {
  const ObjectHandle graph = Graphics_Graph_MakeBlank(16, 16, 0);
  ASSERT_EQ(Graphics_DrawTarget_SetDepthGraph(graph), 0);
  ASSERT_EQ(Graphics_Graph_Delete(graph), 0);
  EXPECT_EQ(Graphics_DrawTarget_GetDepthGraph(), kDefaultDepthGraph);
}

}  // namespace
}  // namespace graphics_test
