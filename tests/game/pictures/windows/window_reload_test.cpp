// The window images loaded again from their files for a graphics reload:
// the new images' cells are taken, and the windows stay as they are (a
// choice on screen keeps waiting, nothing is chosen for it).

#include <gtest/gtest.h>

#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/window_owners.h"
#include "game/pictures/windows/scene_windows.h"
#include "game/scene/scene_graphics_reload.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "tests/game/pictures/windows/window_fixture.h"

namespace {

using window_test::WindowTest;

std::uint32_t Grey(int, int) { return 0x808080; }

TEST_F(WindowTest, LoadingTheWindowImagesAgainTakesTheChangedFilesAndKeepsTheChoiceWaiting) {
  SetWindowImage(kMessageIndicatorImage, "indicator.png", 16, 32, 2, Grey);
  SetWindowImage(kChoiceFrameImage, "frame.png", 12, 12, 1, Grey);
  SetWindowImage(kChoiceCursorImage, "cursor.png", 6, 6, 1, Grey);
  SceneWindows windows;
  EXPECT_EQ(windows.message.indicatorHeight, 32);
  EXPECT_EQ(windows.choice.frameCellWidth, 4);
  EXPECT_EQ(windows.choice.cursorCellHeight, 2);

  EventInterpreter owner;
  owner.messageWait = 1;
  g_RunState.choiceText = "Yes\nNo\n";
  g_RunState.choiceCount = 2;
  g_RunState.cancelChoiceIndex = -1;
  SetChoiceOwner(&owner, 1);
  for (int i = 0; i < 20 && g_RunState.choiceCursor < 0; ++i) UpdateSceneWindows(windows);
  ASSERT_EQ(windows.choice.isShown, 1);

  SetWindowImage(kMessageIndicatorImage, "indicator.png", 16, 48, 2, Grey);
  SetWindowImage(kChoiceFrameImage, "frame.png", 24, 24, 1, Grey);
  SetWindowImage(kChoiceCursorImage, "cursor.png", 9, 9, 1, Grey);
  LoadSceneWindowImages();
  EXPECT_EQ(windows.message.indicatorHeight, 48);
  EXPECT_EQ(windows.choice.frameCellWidth, 8);
  EXPECT_EQ(windows.choice.frameCells.size(), 10u);
  EXPECT_EQ(windows.choice.cursorCellHeight, 3);
  EXPECT_EQ(windows.choice.isShown, 1);
  EXPECT_EQ(owner.messageWait, 1);
  CloseChoiceWindow(windows.choice);
}

// Starting a game from the title deletes every graph and then asks for the
// window images again; without that the map's choice window keeps handles of
// deleted graphs and shows its choices with no frame and no highlight.
TEST_F(WindowTest, WindowImagesComeBackAfterEveryGraphWasDeleted) {
  SetWindowImage(kMessageIndicatorImage, "indicator.png", 16, 32, 2, Grey);
  SetWindowImage(kChoiceFrameImage, "frame.png", 12, 12, 1, Grey);
  SetWindowImage(kChoiceCursorImage, "cursor.png", 6, 6, 1, Grey);
  SceneWindows windows;
  RuZiv::Graphics_Graph_DeleteAll();
  ReloadWindowImages();
  const auto live = [](std::int32_t handle) {
    int width = 0;
    int height = 0;
    return RuZiv::Graphics_Graph_QuerySize(handle, &width, &height) == 0 && width > 0 && height > 0;
  };
  ASSERT_EQ(windows.choice.frameCells.size(), 10u);
  ASSERT_EQ(windows.choice.cursorCells.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_TRUE(live(windows.choice.frameCells[i])) << "frame cell " << i;
    EXPECT_TRUE(live(windows.choice.cursorCells[i])) << "highlight cell " << i;
  }
  EXPECT_TRUE(live(windows.choice.cursorImage));
  EXPECT_TRUE(live(windows.message.indicatorImage));
}

}  // namespace
