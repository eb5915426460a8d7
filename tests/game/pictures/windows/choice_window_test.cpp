/*
 * Drives the choice window one frame at a time and checks its cursor, results, placement, fade and
 * drawn frame. A test puts the choices and their waiting owner into the global run state, updates
 * a window until the shared cursor leaves -1, sets input in the global input state and updates
 * again. The answer comes back through the owner's branch result at indent 1, and its message wait
 * drops to 0. The later tests read the window's own geometry, run it together with a message
 * window, or probe the drawn pixels.
 */
#include "game/pictures/windows/choice_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/window_owners.h"
#include "game/pictures/windows/scene_windows.h"
#include "tests/game/pictures/windows/window_fixture.h"

namespace {

using window_test::WindowTest;

class ChoiceWindowTest : public WindowTest {
 protected:
  // Choices handed over as the choice command does, `owner` waiting at
  // indent 1.
  static void PostChoices(const std::string& text, std::int32_t count, EventInterpreter& owner,
                          std::int32_t cancel = -1, std::int32_t settings = 0) {
    // Puts the owner in the waiting state, so that a test can tell an answered choice (0) from one
    // still open (1).
    owner.messageWait = 1;
    g_RunState.choiceText = text;
    g_RunState.choiceCount = count;
    g_RunState.cancelChoiceIndex = cancel;
    g_RunState.choiceSettings = settings;
    // OpenFully loops while the cursor is negative, so a cursor left from an earlier choice would
    // end that loop before this window had opened.
    g_RunState.choiceCursor = -1;
    SetChoiceOwner(&owner, 1);
  }
  // Input is released after the update, so a test sets its keys or mouse just before each call and
  // they count for that one frame.
  static void Update(ChoiceWindow& window) {
    UpdateChoiceWindow(window);
    ReleaseAll();
  }
  // Frames until the window takes input.
  static void OpenFully(ChoiceWindow& window) {
    // The limit of 20 frames makes a window that never opens fail the check below instead of
    // looping forever.
    for (int i = 0; i < 20 && g_RunState.choiceCursor < 0; ++i) Update(window);
    ASSERT_GE(g_RunState.choiceCursor, 0);
  }
};

TEST_F(ChoiceWindowTest, CursorSkipsEmptyLinesBothWaysAndAtTheStart) {
  ChoiceWindow window;
  EventInterpreter owner;
  g_SystemState.nextChoiceCursor = 1;
  PostChoices("A\n\nC\nD\n", 4, owner);
  OpenFully(window);
  EXPECT_EQ(window.cursor, 2);
  EXPECT_EQ(g_SystemState.nextChoiceCursor, 0);
  const struct {
    std::int32_t direction;
    std::int32_t cursor;
  } moves[] = {{2, 3}, {2, 0}, {2, 2}, {8, 0}, {8, 3}};
  for (const auto& move : moves) {
    g_GameInput.dir4Repeat = move.direction;
    Update(window);
    EXPECT_EQ(window.cursor, move.cursor) << move.direction;
  }
}

TEST_F(ChoiceWindowTest, ResultsAreTheLinePlusTwoAndTheKeysOneHundredToOneHundredTwo) {
  const struct {
    const char* name;
    std::int32_t settings;
    void (*press)();
    std::int32_t result;
  } cases[] = {
      {"decision on line 1", 0, [] { g_GameInput.gameButtonPressed[0] = 1; }, 3},
      {"cancel", 0, [] { g_GameInput.gameButtonPressed[1] = 1; }, 2 + 2},
      {"left key", 1, [] { g_GameInput.dirPressed[kDirLeft] = 1; }, 100},
      {"right key", 2, [] { g_GameInput.dirPressed[kDirRight] = 1; }, 101},
      {"close request", 4, [] { g_RunState.closeChoiceRequest = 1; }, 102},
  };
  // Each case takes a new window and owner, because an answer closes the window and clears the
  // posted choices.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChoiceWindow window;
    EventInterpreter owner;
    g_SystemState.nextChoiceCursor = 1;
    PostChoices("A\nB\nC\n", 3, owner, 2, c.settings);
    OpenFully(window);
    c.press();
    Update(window);
    EXPECT_EQ(owner.branchResult[1], c.result);
    EXPECT_EQ(owner.messageWait, 0);
    EXPECT_EQ(window.isShown, 0);
    EXPECT_TRUE(g_RunState.choiceText.empty());
    EXPECT_EQ(g_RunState.choiceOwner, nullptr);
  }
}

TEST_F(ChoiceWindowTest, KeysWithoutTheirSettingDoNothing) {
  ChoiceWindow window;
  EventInterpreter owner;
  // The defaults leave the cancel index at -1 and the settings at 0, so none of the four inputs
  // below, all given in one frame, may answer the choice.
  PostChoices("A\nB\n", 2, owner);
  OpenFully(window);
  g_GameInput.gameButtonPressed[1] = 1;
  g_GameInput.dirPressed[kDirLeft] = 1;
  g_GameInput.dirPressed[kDirRight] = 1;
  g_RunState.closeChoiceRequest = 1;
  Update(window);
  EXPECT_EQ(window.isShown, 1);
  EXPECT_EQ(owner.messageWait, 1);
}

TEST_F(ChoiceWindowTest, TextWithNoLinesClosesAtOnceWithTheCancelIndex) {
  ChoiceWindow window;
  EventInterpreter owner;
  // A lone control byte measures no line at all.
  PostChoices("\x01", 2, owner, 1);
  // A single update both closes the window and delivers the result; the cursor stays at -1 because
  // the window never came to take input.
  Update(window);
  EXPECT_EQ(window.isShown, 0);
  EXPECT_EQ(owner.branchResult[1], 1 + 2);
  EXPECT_EQ(g_RunState.choiceCursor, -1);
}

// The choice text keeps one line height per choice: with a count of 0 it
// keeps none, and the window is as tall as its lines' tops.
TEST_F(ChoiceWindowTest, ACountOfNoChoicesLeavesNoLineHeightToAdd) {
  ChoiceWindow window;
  EventInterpreter owner;
  PostChoices("A\nB", 0, owner);
  Update(window);
  const TextBlock& text = window.choicesText;
  EXPECT_TRUE(text.lineHeights.empty());
  // Has to stop the test when it fails, since back() on an empty vector is undefined.
  ASSERT_FALSE(text.lineTops.empty());
  EXPECT_EQ(window.windowHeight, text.lineTops.back() + 26);
}

TEST_F(ChoiceWindowTest, GlowStaysBetween185And255) {
  ChoiceWindow window;
  std::int32_t low = 1000;
  std::int32_t high = 0;
  // The phase moves 3 a frame and wraps at 140. As 3 and 140 share no factor, 140 frames visit
  // every phase once, so both ends are reached: phase 70 gives 0 + 185 = 185 and phase 0 gives 70
  // + 185 = 255. No choices are posted, so the glow runs without them.
  for (int frame = 1; frame <= 140; ++frame) {
    Update(window);
    EXPECT_EQ(window.glowPhase, frame * 3 % 140);
    EXPECT_EQ(window.glowBrightness, std::abs(frame * 3 % 140 - 70) + 185);
    low = std::min(low, window.glowBrightness);
    high = std::max(high, window.glowBrightness);
  }
  EXPECT_EQ(low, 185);
  EXPECT_EQ(high, 255);
}

TEST_F(ChoiceWindowTest, MouseOverALineSelectsItAndAClickChooses) {
  ChoiceWindow window;
  EventInterpreter owner;
  g_SystemState.mouseOperation = 1;
  PostChoices("A\nB\nC\n", 3, owner, 0);
  OpenFully(window);
  // Integer division makes this 128 / 10 = 12, the inset from the window's corner to the lines,
  // used both across and down.
  const std::int32_t m = 32 * 4 / 10;
  const auto& tops = window.choicesText.lineTops;
  const auto& heights = window.choicesText.lineHeights;
  g_GameInput.mouseX = window.windowX + m;
  g_GameInput.mouseY = window.windowY + tops[2] + heights[2] / 2 + m + 1;
  Update(window);
  EXPECT_EQ(window.cursor, 2);
  // A place beside the lines leaves the cursor.
  g_GameInput.mouseX = window.windowX - 20;
  Update(window);
  EXPECT_EQ(window.cursor, 2);
  g_GameInput.mouseX = window.windowX + m;
  g_GameInput.mouseY = window.windowY + tops[1] + heights[1] / 2 + m + 1;
  g_GameInput.mousePressed[kMouseLeft] = 1;
  Update(window);
  EXPECT_EQ(owner.branchResult[1], 1 + 2);
}

TEST_F(ChoiceWindowTest, DefaultPlacementIsCentredOn320And170) {
  ChoiceWindow window;
  EventInterpreter owner;
  PostChoices("Yes\nNo\n", 2, owner);
  // One update is enough to measure the text and place the window; it need not be fully open yet.
  Update(window);
  EXPECT_EQ(window.windowX, 320 - window.windowWidth / 2);
  EXPECT_EQ(window.windowY, 170 - window.windowHeight / 2);
  EXPECT_EQ(window.windowHeight,
            window.choicesText.lineTops.back() + window.choicesText.lineHeights.back() + 26);
  EXPECT_EQ(window.choicesText.originX, static_cast<float>(window.windowX + 12 + 2));
}

TEST_F(ChoiceWindowTest, FrameFadesInOnlyInFrameModeOne) {
  for (const std::int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    g_SystemState.choiceWindowFlag = static_cast<std::uint8_t>(mode);
    ChoiceWindow window;
    EventInterpreter owner;
    PostChoices("A\n", 1, owner);
    std::vector<std::int32_t> alphas;
    for (int i = 0; i < 10; ++i) {
      Update(window);
      alphas.push_back(window.frameAlpha);
    }
    if (mode == 0) {
      EXPECT_EQ(alphas, std::vector<std::int32_t>(10, 0));
    } else {
      // After five frames at 0 the alpha gains 64 a frame: 64, 128, 192, and then 256, which is
      // held at 255.
      EXPECT_EQ(alphas, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 64, 128, 192, 255, 255}));
    }
  }
}

TEST_F(ChoiceWindowTest, AttachedToAMessageItWaitsForTheTypingAndClosesTheMessageAFrameLater) {
  SceneWindows windows;
  EventInterpreter owner;
  owner.messageWait = 1;
  SetMessageOwner(1, &owner);
  g_RunState.messageText = "Which one is it going to be?";
  // Ties the choice to the message, so that it stays closed until the message text is fully shown.
  g_RunState.choiceFlags[0] = 1;
  PostChoices("A\nB\n", 2, owner);
  UpdateSceneWindows(windows);
  EXPECT_EQ(windows.choice.isShown, 0);
  int frames = 0;
  while (g_RunState.messageFullyShown == 0 && frames++ < 100) {
    // Checked at the start of every pass, so the choice must not take input on any frame before
    // the typing is done.
    EXPECT_EQ(g_RunState.choiceCursor, -1);
    UpdateSceneWindows(windows);
    DrawSceneWindows(windows);
    ReleaseAll();
  }
  for (int i = 0; i < 20 && g_RunState.choiceCursor < 0; ++i) {
    UpdateSceneWindows(windows);
    ReleaseAll();
  }
  ASSERT_EQ(g_RunState.choiceCursor, 0);
  g_GameInput.dir4Repeat = 2;
  UpdateSceneWindows(windows);
  ReleaseAll();
  PressDecision();
  UpdateSceneWindows(windows);
  ReleaseAll();
  // On the frame of the answer only the choice closes. The message stays open until the next
  // update, which also empties its text.
  EXPECT_EQ(windows.choice.isShown, 0);
  EXPECT_EQ(owner.branchResult[1], 3);
  EXPECT_EQ(windows.message.isOpen, 1);
  UpdateSceneWindows(windows);
  EXPECT_EQ(windows.message.isOpen, 0);
  EXPECT_TRUE(g_RunState.messageText.empty());
}

}  // namespace

namespace {

// The frame's nine cells, each a colour of its own, drawn around the window:
// corners at their size in the corners of (x - 0, y, x + w + 3, y + h + 2)
// for 32-pixel tiles, the edges and the middle stretched between them.
TEST_F(ChoiceWindowTest, FrameIsANineSliceAroundTheWindow) {
  g_GameIni.SoftModeFlag = 0;
  const std::uint32_t colours[9] = {0x100000, 0x200000, 0x300000, 0x400000, 0x500000,
                                    0x600000, 0x700000, 0x800000, 0x900000};
  // The 12 by 12 image holds nine cells of 4 by 4. Pixel (5, 9), for example, lies in row 2,
  // column 1, which is cell 2 * 3 + 1 = 7.
  SetWindowImage(kChoiceFrameImage, "frame.png", 12, 12, 1,
                 [&](int x, int y) { return colours[(y / 4) * 3 + x / 4]; });
  // Created after the image is set, since frameLoaded must already be 1 before the first update.
  ChoiceWindow window;
  ASSERT_EQ(window.frameLoaded, 1);
  EXPECT_EQ(window.frameCellWidth, 4);
  EventInterpreter owner;
  PostChoices("Yes\nNo\n", 2, owner);
  // The fade reaches 255 on its ninth update, so twelve leave the frame opaque and the probed
  // pixels show the cell colours unmixed.
  for (int i = 0; i < 12; ++i) Update(window);
  ASSERT_EQ(window.frameAlpha, 255);
  window.openDelay = 1;  // the text is not drawn: only the frame and the highlight (none loaded)
  ClearScreen();
  DrawChoiceWindow(window);
  const int left = window.windowX;
  const int top = window.windowY;
  // Right and bottom are one past the last frame pixel: right - 1 still shows the frame and right
  // no longer does.
  const int right = window.windowX + window.windowWidth + 3;
  const int bottom = window.windowY + window.windowHeight + 2;
  const int midX = (left + right) / 2;
  const int midY = (top + bottom) / 2;
  // The probes at left + 3 and right - 4 are the inner edges of the 4-pixel corners, which shows
  // that the corners keep their size.
  const struct {
    int x;
    int y;
    int cell;
  } probes[] = {
      {left, top, 0},
      {left + 3, top + 3, 0},
      {midX, top, 1},
      {right - 1, top, 2},
      {left, midY, 3},
      {midX, midY, 4},
      {right - 1, midY, 5},
      {left, bottom - 1, 6},
      {midX, bottom - 1, 7},
      {right - 4, bottom - 4, 8},
      {right - 1, bottom - 1, 8},
  };
  for (const auto& probe : probes) EXPECT_EQ(Pixel(probe.x, probe.y), colours[probe.cell]) << probe.cell;
  EXPECT_EQ(Pixel(left - 1, midY), 0U);
  EXPECT_EQ(Pixel(right, midY), 0U);
  EXPECT_EQ(Pixel(midX, top - 1), 0U);
  EXPECT_EQ(Pixel(midX, bottom), 0U);
}

}  // namespace
