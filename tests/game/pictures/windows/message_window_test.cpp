/*
 * Drives a message window frame by frame and checks its fields, the shared run state and the drawn
 * pixels. A test posts a text with a waiting owner into g_RunState, then runs frames in which the
 * window picks the text up, types it and closes on a press or a request. Settings come from
 * g_SystemState and presses from g_GameInput. The fixture sets defaults for these globals and puts
 * them back, so a test sets only what it changes.
 */
#include "game/pictures/windows/message_window.h"

#include <gtest/gtest.h>

#include "game/shell/text/text_control_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/window_owners.h"
#include "tests/game/pictures/windows/window_fixture.h"

namespace {

using window_test::WindowTest;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

class MessageWindowTest : public WindowTest {
 protected:
  // A message handed over as the message command does, with `owner` waiting.
  static void PostMessage(const std::string& text, EventInterpreter& owner) {
    owner.messageWait = 1;
    // Closing the window goes back through this owner and sets its messageWait to 0, so the
    // interpreter must outlive the frames that run after posting.
    SetMessageOwner(1, &owner);
    g_RunState.messageText = text;
  }
  // One frame of the map scene: the window's update and its drawing.
  static void Frame(MessageWindow& window) {
    UpdateMessageWindow(window);
    DrawMessageWindow(window);
    // Input is wiped last, so a press set before Frame is seen by one update only. A test that
    // needs a second press must set it again.
    ReleaseAll();
  }
  // Frames until the text is typed out whole (at most `limit`).
  static void TypeOut(MessageWindow& window, int limit = 200) {
    // Both conditions are needed: messageFullyShown lives in the global run state, and a value
    // left there before the window opens would end the loop at once.
    for (int i = 0; i < limit && !(window.isOpen != 0 && g_RunState.messageFullyShown != 0); ++i)
      Frame(window);
    ASSERT_EQ(g_RunState.messageFullyShown, 1);
  }
  // The indicator's cell n is the image's rows n x h .. n x h + h - 1, drawn
  // unscaled with its top-left corner at (indicator x - width / 2, y).
  static void ExpectCellAt(int left, int top, int width, int height, std::uint32_t colour) {
    // The scan takes in a border one pixel wide, so a cell that is too large or shifted fails too.
    // The screen bound matters for a cell at the bottom: top 464 and height 16 would otherwise
    // read row 480.
    for (int y = top - 1; y <= top + height && y < window_test::kScreenHeight; ++y) {
      for (int x = left - 1; x <= left + width; ++x) {
        const bool inside = x >= left && x < left + width && y >= top && y < top + height;
        EXPECT_EQ(Pixel(x, y) == colour, inside) << x << "," << y;
      }
    }
  }
};

TEST_F(MessageWindowTest, DefaultPlacementOnA640By480Screen) {
  MessageWindow window;
  EventInterpreter owner;
  PostMessage("A", owner);
  UpdateMessageWindow(window);
  EXPECT_EQ(window.isOpen, 1);
  EXPECT_EQ(g_RunState.windowFlags[0], 1);
  EXPECT_EQ(window.messageText.originX, 16.0F);
  EXPECT_EQ(window.messageText.originY, 304.0F);
  // Set positions are scaled by the screen zoom.
  g_SystemState.messageWindowX = 40;
  g_SystemState.messageWindowY = 100;
  g_ScreenZoom = 2;
  // With zoom 2 the set position 40, 100 becomes 80, 200.
  PlaceMessageWindow(window);
  EXPECT_EQ(window.messageText.originX, 80.0F);
  EXPECT_EQ(window.windowY, 200);
}

TEST_F(MessageWindowTest, OpenDelayOfThirtyShowsNothingThenTypes) {
  g_SystemState.textLayout = 30;
  MessageWindow window;
  EventInterpreter owner;
  PostMessage("ABCDEFGH", owner);
  Frame(window);  // opens
  EXPECT_EQ(window.openDelay, 30);
  // The opening frame does not count towards the delay. The 30 frames after it use it up, and even
  // the one that reaches 0 types nothing, so typing starts on the 31st.
  for (int frame = 1; frame <= 30; ++frame) {
    ClearScreen();
    Frame(window);
    EXPECT_EQ(window.messageText.typingProgress, 0.0) << "frame " << frame;
    EXPECT_EQ(CountNonZero(Pixels()), 0) << "frame " << frame;
  }
  EXPECT_EQ(window.openDelay, 0);
  ClearScreen();
  Frame(window);
  EXPECT_GT(window.messageText.typingProgress, 0.0);
  EXPECT_GT(CountNonZero(Pixels()), 0);
}

TEST_F(MessageWindowTest, KeyWaitPressResumesTypingAndOnlyTheLastPressCloses) {
  MessageWindow window;
  EventInterpreter owner;
  PostMessage("A" + MakeControlCode(TextControlCode::WaitForKey) + "B", owner);
  for (int i = 0; i < 20 && window.messageText.waitingForKey == 0; ++i) Frame(window);
  ASSERT_EQ(window.messageText.waitingForKey, 1);
  // The loop stops in the very frame that reaches the wait, and the indicator follows one frame
  // later.
  EXPECT_EQ(window.indicatorShown, 0);
  Frame(window);
  EXPECT_EQ(window.indicatorShown, 1);

  PressDecision();
  Frame(window);
  EXPECT_EQ(window.messageText.waitingForKey, 0);
  EXPECT_EQ(window.isOpen, 1);
  EXPECT_EQ(owner.messageWait, 1);

  TypeOut(window);
  EXPECT_EQ(window.isOpen, 1);
  PressCancel();
  Frame(window);
  EXPECT_EQ(window.isOpen, 0);
  EXPECT_EQ(owner.messageWait, 0);
  EXPECT_TRUE(g_RunState.messageText.empty());
  EXPECT_EQ(g_RunState.messageOwner, nullptr);
  EXPECT_EQ(g_RunState.messageActive, -1);
}

TEST_F(MessageWindowTest, LeftClickClosesOnlyWithMouseInputOn) {
  MessageWindow window;
  EventInterpreter owner;
  PostMessage("A", owner);
  TypeOut(window);
  g_GameInput.mousePressed[kMouseLeft] = 1;
  Frame(window);
  EXPECT_EQ(window.isOpen, 1);
  g_SystemState.mouseOperation = 1;
  // Set again because the frame before cleared the input.
  g_GameInput.mousePressed[kMouseLeft] = 1;
  Frame(window);
  EXPECT_EQ(window.isOpen, 0);
}

TEST_F(MessageWindowTest, WithAChoiceAPressDoesNotCloseButTheChoiceClosingDoes) {
  MessageWindow window;
  EventInterpreter owner;
  PostMessage("A", owner);
  // Set before typing ends, so the finished text already counts as having a choice and shows no
  // indicator.
  g_RunState.choiceFlags[0] = 1;
  TypeOut(window);
  PressDecision();
  Frame(window);
  EXPECT_EQ(window.isOpen, 1);
  EXPECT_EQ(window.indicatorShown, 0);
  // The close command is for the choice window while one belongs to it.
  g_RunState.closeMessageRequest = 1;
  Frame(window);
  EXPECT_EQ(window.isOpen, 1);
  g_RunState.closeMessageWithChoice = 1;
  Frame(window);
  EXPECT_EQ(window.isOpen, 0);
  EXPECT_EQ(g_RunState.choiceFlags[0], 0);
  EXPECT_EQ(g_RunState.closeMessageWithChoice, 0);
}

TEST_F(MessageWindowTest, CloseRequestClosesAtTheNextUpdate) {
  MessageWindow window;
  EventInterpreter owner;
  PostMessage("ABCDEFGHIJKLMNOPQRSTUVWXYZ", owner);
  Frame(window);
  Frame(window);
  g_RunState.closeMessageRequest = 1;
  Frame(window);
  EXPECT_EQ(window.isOpen, 0);
  EXPECT_EQ(owner.messageWait, 0);
  EXPECT_EQ(g_RunState.closeMessageRequest, 0);
  // The frame after, the run state no longer says a window is up.
  Frame(window);
  EXPECT_EQ(g_RunState.windowFlags[0], 0);
  EXPECT_EQ(window.isPlaced, 0);
}

TEST_F(MessageWindowTest, IndicatorAnimatesFiveFramesPerCellShownOrNot) {
  // The image must be in place before the window is constructed, as construction loads it.
  SetWindowImage(kMessageIndicatorImage, "cursor.png", 16, 32, 2, [](int, int) { return 0x808080U; });
  MessageWindow window;
  ASSERT_EQ(window.indicatorLoaded, 1);
  EXPECT_EQ(window.indicatorCells, 2);
  std::vector<std::int32_t> counters;
  for (int i = 0; i < 11; ++i) {
    UpdateMessageWindow(window);
    counters.push_back(window.indicatorCounter);
  }
  // Two cells of five frames give a cycle of 10, so the tenth update wraps to 0. No message is
  // posted, yet the counter runs.
  EXPECT_EQ(counters, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
}

TEST_F(MessageWindowTest, IndicatorCellDrawnBelowTheMessage) {
  g_GameIni.SoftModeFlag = 0;
  SetWindowImage(kMessageIndicatorImage, "cursor.png", 16, 32, 2,
                 [](int, int y) { return y < 16 ? kRed : kBlue; });
  MessageWindow window;
  EventInterpreter owner;
  // A blank text leaves no glyph pixels that could mix with the indicator's colours.
  PostMessage(" ", owner);
  TypeOut(window);
  const struct {
    std::int32_t messageY;
    std::int32_t counter;
    int top;
    std::uint32_t colour;
  } cases[] = {
      {-1, 0, 480 * 142 / 150, kRed},  // at the default place, cell 0
      {-1, 5, 480 * 142 / 150, kBlue},
      {100, 9, 100 + 137, kBlue},       // message y + indicator offset
      {400, 0, 480 * 145 / 150, kRed},  // but never below 14.5 / 15 of the screen
  };
  // The cell is counter / 5, so 0 picks the red upper half and 5 and 9 the blue lower one. The
  // tops are 454, 454, 237 and 464; the last would be 400 + 137 = 537 without the limit.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.messageY * 100 + c.counter);
    g_SystemState.messageWindowY = c.messageY;
    window.indicatorCounter = c.counter;
    ClearScreen();
    // Drawn without an update, which would advance the counter set above.
    DrawMessageWindow(window);
    ExpectCellAt(320 - 8, c.top, 16, 16, c.colour);
  }
}

}  // namespace
