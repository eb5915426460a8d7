// The input method: a scripted composition's text, clauses, attributes,
// cursor and candidates as the window procedure keeps them, the on/off
// switch with the window's input context, the activation refresh, and the
// composition's drawing (its boxes in the call record).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/font/RzFont.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/RzGraphicsState.h"
#include "tests/library/input/text_input_fixture.h"

namespace input_test {
namespace {

using namespace RuZiv;

class ImeTest : public TextInputTest {
 protected:
  ImeTest() { Ime_SetEnabled(1); }

  // "漢字を" being converted: the clause "漢字" is the target.
  static imm::Composition Converting() {
    imm::Composition c;
    c.text = u"\u6F22\u5B57\u3092";
    c.clauses = {0, 2, 3};
    c.attributes = {imm::ATTR_TARGET_CONVERTED, imm::ATTR_TARGET_CONVERTED, imm::ATTR_CONVERTED};
    c.cursor = 2;
    return c;
  }

  static imm::Candidates ThreeCandidates() {
    imm::Candidates candidates;
    candidates.texts = {u"\u6F22\u5B57", u"\u611F\u5B57", u"\u5E79\u5B57"};
    candidates.selection = 1;
    return candidates;
  }
};

TEST_F(ImeTest, ACompositionKeepsItsTextClausesAttributesAndCursor) {
  Deliver(imm::Compose(Converting()));
  const ImeState& s = g_ImeState;
  EXPECT_EQ(g_ImeFlags.composing, 1);
  EXPECT_EQ(std::u16string(s.composition), u"\u6F22\u5B57\u3092");
  ASSERT_EQ(s.clauseCount, 3);
  EXPECT_EQ(std::vector<int>(s.clauses, s.clauses + 3), (std::vector<int>{0, 2, 3}));
  ASSERT_EQ(s.attributeCount, 3);
  EXPECT_EQ(s.attributes[0], 1);
  EXPECT_EQ(s.attributes[2], 2);
  EXPECT_EQ(s.cursor, 2);

  Deliver(imm::EndComposition());
  EXPECT_EQ(g_ImeFlags.composing, 0);
  EXPECT_EQ(s.composition[0], 0);
}

TEST_F(ImeTest, TheCursorCountsASurrogatePairOnce) {
  imm::Composition c;
  c.text = u"\U0001F600a";
  c.cursor = 3;
  Deliver(imm::Compose(c));
  EXPECT_EQ(g_ImeState.cursor, 2);
}

TEST_F(ImeTest, CandidatesAreCopiedUntilClosedOrTheCursorMoves) {
  Deliver(imm::Compose(Converting()));
  Deliver(imm::ShowCandidates(ThreeCandidates()));
  ASSERT_NE(g_ImeState.candidates, nullptr);
  std::int32_t count = 0;
  std::memcpy(&count, g_ImeState.candidates + 8, sizeof count);
  EXPECT_EQ(count, 3);
  Deliver(imm::CloseCandidates());
  EXPECT_EQ(g_ImeState.candidates, nullptr);

  Deliver(imm::ShowCandidates(ThreeCandidates()));
  imm::Composition moved = Converting();
  moved.cursor = 3;
  Deliver(imm::Compose(moved));
  EXPECT_EQ(g_ImeState.candidates, nullptr);
}

TEST_F(ImeTest, TurningItOffDetachesTheContextAndDropsTheCandidates) {
  Deliver(imm::Compose(Converting()));
  Deliver(imm::ShowCandidates(ThreeCandidates()));
  const win32::HWND window = Window_GetHwnd();
  ASSERT_NE(imm::ImmGetContext(window), nullptr);
  Ime_SetEnabled(0);
  EXPECT_EQ(g_ImeFlags.inUse, 0);
  EXPECT_EQ(imm::ImmGetContext(window), nullptr);
  EXPECT_EQ(g_ImeState.candidates, nullptr);
  Ime_SetEnabled(1);
  EXPECT_NE(imm::ImmGetContext(window), nullptr);
}

// The system's input method follows the game's switch: SDL's text input
// runs only while the game has the input method on, so that one in kana
// mode neither takes the game's keys nor commits text the game did not ask
// for.
TEST_F(ImeTest, SdlsTextInputRunsOnlyWhileTheInputMethodIsOn) {
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE);
  Ime_SetEnabled(0);
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE);
  Ime_SetEnabled(1);
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE);

  // An input string that takes more than single bytes wants it for its
  // time; one of single bytes only does not.
  Ime_SetEnabled(0);
  const std::int32_t wide = InputString_Make(20, 1, 0, 0, 0, 0);
  ASSERT_GE(wide, 0);
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE);
  const std::int32_t narrow = InputString_Make(20, 1, 1, 0, 0, 0);
  ASSERT_EQ(InputString_SetActive(narrow), 0);
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE);
  ASSERT_EQ(InputString_SetActive(wide), 0);
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE);
  InputString_Delete(narrow);
  InputString_Delete(wide);
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE);
}

TEST_F(ImeTest, TheSystemsOwnWindowsAreNotAskedFor) {
  // The context-setting message reaches the default procedure without the
  // show flags; nothing else is done with it.
  EXPECT_EQ(Ime_OnMessage(Window_GetHwnd(), win32::WM_IME_SETCONTEXT, 1, 0x7FFFFFFF), 0);
}

TEST_F(ImeTest, TheOpenStatusIsReadAfterWaitingUpTo2MsForALateAnswer) {
  struct Case {
    win32::DWORD answerAfterMs;
    int open;
    std::int64_t waitedMs;
  };
  for (const Case c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 1, 2}, Case{5, 0, 2}}) {
    Deliver(imm::SetOpenByUser(false));
    g_ImeFlags.open = 0;
    const std::int64_t before = clock_.SleptMilliseconds();
    Deliver(imm::SetOpenByUser(true, c.answerAfterMs));
    EXPECT_EQ(g_ImeFlags.open, c.open) << c.answerAfterMs;
    EXPECT_EQ(clock_.SleptMilliseconds() - before, c.waitedMs) << c.answerAfterMs;
  }
  // An answer later than the wait is read at the next notification.
  clock_.AdvanceMilliseconds(3);
  Deliver({{win32::WM_IME_NOTIFY, imm::IMN_SETOPENSTATUS, 0}});
  EXPECT_EQ(g_ImeFlags.open, 1);
}

TEST_F(ImeTest, ClearingTheRingCancelsTheComposition) {
  Deliver(imm::SetOpenByUser(true));
  Deliver(imm::Compose(Converting()));
  ASSERT_EQ(g_ImeFlags.open, 1);
  CharBuffer_Clear();
  EXPECT_EQ(g_ImeState.composition[0], 0);
  const std::vector<imm::Notification> calls = imm::Notifications();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().action, imm::NI_COMPOSITIONSTR);
  EXPECT_EQ(calls.back().index, imm::CPS_CANCEL);
}

TEST_F(ImeTest, TheActivationRefreshPutsTheCompositionBack) {
  Deliver(imm::SetOpenByUser(true));
  Deliver(imm::Compose(Converting()));
  g_ImeFlags.refresh = 1;
  InputString_Process();
  EXPECT_EQ(g_ImeFlags.refresh, 0);
  const imm::HIMC context = imm::ImmGetContext(Window_GetHwnd());
  char16_t text[8] = {};
  EXPECT_EQ(imm::ImmGetCompositionStringW(context, imm::GCS_COMPSTR, text, sizeof text), 6);
  EXPECT_EQ(std::u16string(text), u"\u6F22\u5B57\u3092");
  EXPECT_EQ(imm::ImmGetOpenStatus(context), 1);
}

// The composition drawn with the default font inside a 640 x 480 area.
class ImeDrawTest : public ImeTest {
 protected:
  ImeDrawTest() : savedArea_(g_GraphicsState.drawArea) {
    CharCode_InitDefaults();
    if (g_FontSystemInitialized == 0) {
      EXPECT_EQ(Font_InitializeSystem(), 0);
    }
    Font_SetDefaultSize(20);
    Font_UpdateDefaultFont();
    g_GraphicsState.drawArea = {0, 0, 640, 480};
    CallTrace_Clear();
  }
  ~ImeDrawTest() override {
    Font_TerminateSystem();
    g_GraphicsState.drawArea = savedArea_;
    CallTrace_Clear();
  }

  // The filled boxes the drawing asked for.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const std::string& call : CallTrace_Get())
      if (call.rfind("Graphics_Prim_FillBox", 0) == 0) boxes.push_back(call.substr(0, call.find(')') + 1));
    return boxes;
  }

  static std::string Box(int x1, int y1, int x2, int y2, std::uint32_t color) {
    char text[96];
    std::snprintf(text, sizeof text, "Graphics_Prim_FillBox(%d,%d,%d,%d,%06X)", x1, y1, x2, y2,
                  static_cast<unsigned>(color));
    return text;
  }

  static std::uint32_t Color(int slot) { return g_InputStringShared.colors[slot].color; }

 private:
  win32::RECT savedArea_;
};

TEST_F(ImeDrawTest, TheCompositionIsDrawnOnItsBackgroundsWithUnderlinesAndCandidates) {
  Deliver(imm::SetOpenByUser(true));
  Deliver(imm::Compose(Converting()));
  Deliver(imm::ShowCandidates(ThreeCandidates()));
  const int size = Font_GetHandleSize(-2);
  ASSERT_GT(size, 0);
  const int h = size + size / 10 * 3;
  const int w0 = Font_MeasureStringWide(u"\u6F22", 1, -1, -2, 0);
  const int w1 = Font_MeasureStringWide(u"\u5B57", 1, -1, -2, 0);
  const int w2 = Font_MeasureStringWide(u"\u3092", 1, -1, -2, 0);
  ASSERT_GT(w0, 0);

  ASSERT_EQ(Ime_DrawComposition(100, 50, 5, 1), 0);
  const std::vector<std::string> boxes = Boxes();
  const int x1 = 100 + w0;
  const int x2 = x1 + w1;
  const int unit = std::max(size / 16, 1);
  ASSERT_GE(boxes.size(), 7u);
  // The characters' backgrounds: the converting clause red, the rest yellow.
  EXPECT_EQ(boxes[0], Box(100, 50, x1, 50 + h, Color(13)));
  EXPECT_EQ(boxes[1], Box(x1, 50, x2, 50 + h, Color(13)));
  EXPECT_EQ(boxes[2], Box(x2, 50, x2 + w2, 50 + h, Color(8)));
  // The cursor after two characters, then each clause's underline: three
  // units under the converting one, two under the other.
  EXPECT_EQ(boxes[3], Box(x2, 50, x2 + 2, 50 + size, Color(9)));
  EXPECT_EQ(boxes[4], Box(101, 50 + size, x2 - 1, 50 + size + 3 * unit, Color(10)));
  EXPECT_EQ(boxes[5], Box(x2 + 1, 50 + size, x2 + w2 - 1, 50 + size + 2 * unit, Color(10)));
  // The candidate window's background under the cursor's line.
  char corner[64];
  std::snprintf(corner, sizeof corner, "Graphics_Prim_FillBox(%d,%d,", x2, 50 + h);
  char color[16];
  std::snprintf(color, sizeof color, ",%06X)", static_cast<unsigned>(Color(20)));
  EXPECT_EQ(boxes[6].rfind(corner, 0), 0u) << boxes[6];
  EXPECT_EQ(boxes[6].substr(boxes[6].size() - std::strlen(color)), color);
  // The input method is told the page.
  const std::vector<imm::Notification> calls = imm::Notifications();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].action, imm::NI_SETCANDIDATE_PAGESIZE);
  EXPECT_EQ(calls[calls.size() - 2].value, 5u);
  EXPECT_EQ(calls.back().action, imm::NI_SETCANDIDATE_PAGESTART);
  EXPECT_EQ(calls.back().value, 0u);
}

TEST_F(ImeDrawTest, NothingIsDrawnWhileTheInputMethodIsClosed) {
  Deliver(imm::Compose(Converting()));
  ASSERT_EQ(g_ImeFlags.open, 0);
  EXPECT_EQ(Ime_DrawComposition(100, 50, 5, 1), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ImeDrawTest, AnInputStringIsDrawnWithItsSelectionAndCursor) {
  StartInput();
  const std::int32_t handle = InputString_Make(10, 0, 0, 0, 0, 0);
  InputString_SetActive(handle);
  ASSERT_EQ(InputString_SetTextWide(u"ab", handle), 0);
  InputStringEntry* entry = InputString_Entry(handle);
  entry->selectionStart = 0;
  entry->selectionEnd = 1;
  entry->cursor = 1;
  CallTrace_Clear();
  ASSERT_EQ(InputString_Draw(10, 20, handle, 0), 0);
  const int size = Font_GetHandleSize(-2);
  const int wa = Font_MeasureStringWide(u"a", 1, -1, -2, 0);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], Box(10 + wa, 20, 12 + wa, 20 + size, Color(2)));
  EXPECT_EQ(boxes[1], Box(10, 20, 10 + wa, 20 + size, Color(5)));
  // An empty area draws nothing.
  g_GraphicsState.drawArea = {0, 0, 0, 0};
  EXPECT_EQ(InputString_Draw(10, 20, handle, 0), -1);
}

}  // namespace
}  // namespace input_test
