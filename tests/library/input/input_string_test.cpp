// Input strings: making and deleting them, typing into the active one from
// the character ring (the options, the maximum, the editing keys, the
// clipboard), and their handles' checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "library/core/system/RzSystem.h"
#include "tests/library/input/text_input_fixture.h"

namespace input_test {
namespace {

using namespace RuZiv;

using InputStringTest = TextInputTest;

// Drives input strings the way a player would: a string is made and set active, characters are
// typed into it, and then its text, cursor, state or handle is checked. Typing goes to whichever
// string is active, so activation has to come before it, and confirming, cancelling or deleting
// that string leaves none active. The strings share one table, the clipboard, the colours and
// blink state, and the input method's switch, so several tests check what one string's change does
// to the rest.
std::int32_t MakeActive(std::int32_t maximum, int cancelAllowed = 0, int numbersOnly = 0, int multiLine = 0) {
  const std::int32_t handle = InputString_Make(maximum, cancelAllowed, 0, numbersOnly, 0, multiLine);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns one.
  EXPECT_GE(handle, 0);
  EXPECT_EQ(InputString_SetActive(handle), 0);
  return handle;
}

TEST_F(InputStringTest, NumbersOnlyTakeDigitsALeadingMinusAndOnePoint) {
  const std::int32_t handle = MakeActive(10, 0, 1);
  Type(u"-1.5");
  EXPECT_EQ(TextOf(handle), u"-1.5");
  Type(u".");  // a second point
  Type(u"-");  // a minus not at the start
  Type(u"a\u3042");
  EXPECT_EQ(TextOf(handle), u"-1.5");
  Type(u"7");
  EXPECT_EQ(TextOf(handle), u"-1.57");
}

// The fifth character does not fit, so "d" is deleted and "e" takes its place.
TEST_F(InputStringTest, AMaximumOfFourMakesRoomByDeletingTheLastCharacter) {
  const std::int32_t handle = MakeActive(4);
  Type(u"abcde");
  EXPECT_EQ(TextOf(handle), u"abce");
  EXPECT_EQ(InputString_Entry(handle)->cursor, 4);
  // A Japanese character counts two bytes of the narrow code page.
  Type(u"\u3042");
  // The two bytes needed cost both "c" and "e": two single bytes and one double-byte character
  // make four.
  EXPECT_EQ(TextOf(handle), u"ab\u3042");
  char narrow[9] = {};
  ASSERT_EQ(InputString_GetText(narrow, handle), 0);
  EXPECT_STREQ(narrow, "ab\x82\xA0");
}

TEST_F(InputStringTest, CharactersWithoutNarrowBytesStillKeepTheTextInsideItsBuffer) {
  // A character outside Shift-JIS has no narrow bytes; typed in front of the
  // text, only the buffer's units bound it.
  const std::int32_t handle = MakeActive(4);
  // "ab" takes two units and the first pair two more, so the buffer is full after one round. By
  // narrow bytes there would still be room, and the later rounds show that the units are counted
  // too.
  Type(u"ab");
  Type(std::u16string(1, 0x1D));  // Left
  Type(std::u16string(1, 0x1D));
  const InputStringEntry* entry = InputString_Entry(handle);
  for (int i = 0; i < 3; ++i) {
    Type(u"\U0001F600");
    EXPECT_LE(entry->length, 4) << i;
    EXPECT_EQ(entry->text[entry->length], 0);
  }
}

TEST_F(InputStringTest, EscapeCancelsOnlyWhenAllowed) {
  const std::int32_t kept = MakeActive(8, 0);
  Type(u"ab\x1B");
  EXPECT_EQ(InputString_GetState(kept), 0);
  EXPECT_EQ(InputString_GetActive(), kept);

  const std::int32_t cancellable = MakeActive(8, 1);
  // The literal is split because "c" and "d" are hexadecimal digits and would otherwise be read as
  // part of the \x1B escape.
  Type(u"ab\x1B"
       u"cd");
  // The states seen in these tests are 0 while typing goes on, 1 after Enter, 2 after a cancel and
  // -1 for a refused handle.
  EXPECT_EQ(InputString_GetState(cancellable), 2);
  EXPECT_EQ(InputString_GetActive(), -1);
  // What followed the Escape stays in the ring for the next string.
  EXPECT_EQ(TextOf(cancellable), u"ab");
}

TEST_F(InputStringTest, EnterConfirmsOneLineAndBreaksAMultiLineString) {
  const std::int32_t single = MakeActive(8);
  Type(u"ab\r");
  EXPECT_EQ(InputString_GetState(single), 1);
  EXPECT_EQ(InputString_GetActive(), -1);

  const std::int32_t multi = MakeActive(8, 0, 0, 1);
  Type(u"ab\rc");
  EXPECT_EQ(InputString_GetState(multi), 0);
  EXPECT_EQ(TextOf(multi), u"ab\nc");
}

TEST_F(InputStringTest, PastingTwoLinesIntoOneLineDropsTheBreak) {
  ASSERT_EQ(Clipboard_WriteText(u"12\r\n34"), 0);
  const std::int32_t single = MakeActive(10);
  // 0x16 is the character of Ctrl+V; below, 0x03 copies and 0x18 cuts.
  Type(u"\x16");
  EXPECT_EQ(TextOf(single), u"1234");
  InputString_Delete(single);

  // A carriage return and line feed make one line break.
  const std::int32_t multi = MakeActive(10, 0, 0, 1);
  Type(u"\x16");
  EXPECT_EQ(TextOf(multi), u"12\n34");
}

TEST_F(InputStringTest, CopyAndCutPutTheSelectionOnTheClipboard) {
  StartInput();
  const std::int32_t handle = MakeActive(10);
  Type(u"abcd");
  // This only queues the key event. The input system has to be started, and the clock moved on a
  // frame, before the keyboard is read again and Shift counts as held.
  PushKey(SDL_SCANCODE_LSHIFT, true);
  NextFrame();
  Type(u"\x1D\x1D");  // Shift+Left twice selects "cd"
  Type(u"\x03");
  char16_t copied[8] = {};
  ASSERT_EQ(Clipboard_ReadText(copied, sizeof copied), 0);
  EXPECT_EQ(std::u16string(copied), u"cd");
  // The copy must leave the selection in place, since the cut works on the same "cd".
  Type(u"\x18");
  EXPECT_EQ(TextOf(handle), u"ab");
  PushKey(SDL_SCANCODE_LSHIFT, false);
}

// The cursor is counted in UTF-16 units, so a surrogate pair adds two and a line break one.
struct EditCase {
  const char* name;
  std::u16string typed;
  std::u16string text;
  int cursor;
};

TEST_F(InputStringTest, EditingKeysMoveAndDeleteWholeCharacters) {
  StartInput();
  // Codes used here: 0x08 backspace, 0x10 delete, 0x1A home, 0x19 end, 0x1C right, 0x1D left, 0x1E
  // up, 0x1F down. In the "shorter line" case, up goes from 5 to 1, two rights reach 3, and down
  // finds only one character in the line and stops at its end, 5.
  const EditCase cases[] = {
      {"backspace deletes a pair as one", u"a\U0001F600\x08", u"a", 1},
      {"left steps over a pair", u"a\U0001F600\x1D"
                                 u"b",
       u"ab\U0001F600", 2},
      {"delete at the cursor", u"abc\x1D\x1D\x10", u"ac", 1},
      {"delete at the end does nothing", u"ab\x10", u"ab", 2},
      {"home and end of the line", u"ab\rcd\x1A"
                                   u"x\x19"
                                   u"y",
       u"ab\nxcdy", 7},
      {"up keeps the column", u"abc\rd\x1E", u"abc\nd", 1},
      {"down to a shorter line ends there", u"abc\rd\x1E\x1C\x1C\x1F", u"abc\nd", 5},
      {"up in the first line stays", u"ab\x1E", u"ab", 2},
      {"tab is ignored", u"a\tb", u"ab", 2},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t handle = MakeActive(20, 0, 0, 1);
    Type(c.typed);
    EXPECT_EQ(TextOf(handle), c.text);
    EXPECT_EQ(InputString_Entry(handle)->cursor, c.cursor);
    InputString_Delete(handle);
  }
}

TEST_F(InputStringTest, AStaleHandleIsRefusedEvenWhenItsEntryIsReused) {
  const std::int32_t first = InputString_Make(8, 0, 0, 0, 0, 0);
  ASSERT_EQ(InputString_Delete(first), 0);
  const std::int32_t second = InputString_Make(8, 0, 0, 0, 0, 0);
  // The low byte of a handle is its table index. With that equal, only the check number tells the
  // old handle from the new one.
  ASSERT_EQ(second & 0xFF, first & 0xFF);  // the same entry
  EXPECT_EQ(InputString_GetState(first), -1);
  EXPECT_EQ(InputString_SetActive(first), -1);
  EXPECT_EQ(InputString_SetText(first, "x"), -1);
  char out[20] = {};
  EXPECT_EQ(InputString_GetText(out, first), -1);
  EXPECT_EQ(InputString_Delete(first), -1);
  EXPECT_EQ(InputString_Draw(0, 0, first, 0), -1);
  // The refused calls, the delete above all, must not have touched the string now living in the
  // entry.
  EXPECT_EQ(InputString_GetState(second), 0);
  // Wrong type, index past the table, negative.
  EXPECT_EQ(InputString_GetState((second & ~(0x1F << 26)) | (8 << 26)), -1);
  EXPECT_EQ(InputString_GetState(second | 0x100), -1);
  EXPECT_EQ(InputString_GetState(-5), -1);
}

TEST_F(InputStringTest, AnActiveHandleThatWentStaleStopsProcessing) {
  const std::int32_t handle = MakeActive(8);
  g_InputStrings[static_cast<std::size_t>(handle & 0xFF)].checkNumber ^= 1;
  EXPECT_EQ(InputString_Process(), -1);
  // Flipping the same bit again restores the number, so the handle fits its entry once more.
  g_InputStrings[static_cast<std::size_t>(handle & 0xFF)].checkNumber ^= 1;
}

TEST_F(InputStringTest, MaximumsWhoseBuffersWouldNotFitAreRefused) {
  // Taken as unsigned, times four plus four: in 32 bits these wrap to a few
  // bytes.
  for (std::int32_t maximum : {0, -1, 0x3FFFFFFF, 0x40000000, static_cast<std::int32_t>(0x80000000u),
                               536870911}) {
    // As unsigned 32-bit sums, 0x3FFFFFFF * 4 + 4 comes to 0 and 0x40000000 * 4 + 4 to 4.
    // 536870911 gives 0x80000000, one past the largest signed value.
    SCOPED_TRACE(maximum);
    EXPECT_EQ(InputString_Make(maximum, 0, 0, 0, 0, 0), -1);
  }
  const std::int32_t handle = InputString_Make(100000, 0, 0, 0, 0, 0);
  ASSERT_GE(handle, 0);
  // Two bytes for each of the 100000 characters and two more.
  EXPECT_EQ(InputString_Entry(handle)->narrowSize, 200002);
}

TEST_F(InputStringTest, TheTableHoldsTwoHundredFiftySixStrings) {
  for (int i = 0; i < kMaxInputStrings; ++i) ASSERT_GE(InputString_Make(2, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(InputString_Make(2, 0, 0, 0, 0, 0), -1);
}

TEST_F(InputStringTest, SetTextCutsAtTheMaximumInUnitsAndConvertsBack) {
  const std::int32_t handle = MakeActive(3);
  // Four characters of two bytes each. Setting the text counts units, so three stay although they
  // make six bytes; typing would count those bytes against the maximum.
  ASSERT_EQ(InputString_SetText(handle, "\x82\xA0\x82\xA2\x82\xA4\x82\xA6"), 0);
  EXPECT_EQ(TextOf(handle), u"\u3042\u3044\u3046");
  EXPECT_EQ(InputString_Entry(handle)->cursor, 3);
  char out[7] = {};
  ASSERT_EQ(InputString_GetText(out, handle), 0);
  EXPECT_STREQ(out, "\x82\xA0\x82\xA2\x82\xA4");
}

TEST_F(InputStringTest, SingleAndDoubleByteOnlyStringsRefuseTheOtherKind) {
  const std::int32_t single = InputString_Make(8, 0, 1, 0, 0, 0);
  EXPECT_EQ(g_ImeFlags.inUse, 0);  // the input method is not wanted
  InputString_SetActive(single);
  Type(u"a\u3042b");
  EXPECT_EQ(TextOf(single), u"ab");
  const std::int32_t wide = InputString_Make(8, 0, 0, 0, 1, 0);
  InputString_SetActive(wide);
  // The switch follows the active string, so changing from the single-byte string to this one
  // turns the input method on.
  EXPECT_EQ(g_ImeFlags.inUse, 1);
  Type(u"a\u3042b");
  EXPECT_EQ(TextOf(wide), u"\u3042");
}

TEST_F(InputStringTest, DeletingTheLastStringReleasesTheInputMethod) {
  const std::int32_t a = MakeActive(4);
  const std::int32_t b = InputString_Make(4, 0, 0, 0, 0, 0);
  EXPECT_EQ(g_ImeFlags.inUse, 1);
  ASSERT_EQ(InputString_Delete(a), 0);
  // No other string is made active in place of the deleted one, yet the input method stays on
  // while b exists.
  EXPECT_EQ(InputString_GetActive(), -1);
  EXPECT_EQ(g_ImeFlags.inUse, 1);
  ASSERT_EQ(InputString_Delete(b), 0);
  EXPECT_EQ(g_ImeFlags.inUse, 0);
  // The window's context is detached while the input method is off.
  EXPECT_EQ(imm::ImmGetContext(Window_GetHwnd()), nullptr);
}

TEST_F(InputStringTest, ColoursFollowTheirParameters) {
  // Held in 64 bits, -1 differs from every 32-bit colour value, 0xFFFFFFFF included.
  constexpr std::int64_t kKeep = -1;
  InputString_SetColors(0x111111, kKeep, 0x333333, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep,
                        kKeep, kKeep, kKeep, kKeep, 0x171717);
  const InputStringColor* colors = g_InputStringShared.colors;
  // Parameters and slots are numbered differently, and one parameter can fill several slots: the
  // first sets 0 and 14, the third 8 and 19.
  EXPECT_EQ(colors[0].color, 0x111111u);
  EXPECT_EQ(colors[14].color, 0x111111u);
  EXPECT_EQ(colors[8].color, 0x333333u);
  EXPECT_EQ(colors[19].color, 0x333333u);  // follows parameter 3 while 11 is kept
  EXPECT_EQ(colors[7].color, 0x171717u);
  // Slot 7 also has a switch: giving it a colour turns it on, and resetting turns it off.
  EXPECT_EQ(colors[7].on, 1);
  EXPECT_EQ(InputString_ResetColor(7), 0);
  EXPECT_EQ(colors[7].on, 0);
  EXPECT_EQ(InputString_ResetColor(23), -1);
}

TEST_F(InputStringTest, WithBlinkingTheCursorTurnsEveryPeriodAndTypingShowsItAgain) {
  const std::int32_t handle = MakeActive(10);
  InputStringShared& shared = g_InputStringShared;
  // Without blinking the cursor stays shown.
  clock_.AdvanceMilliseconds(2000);
  SystemWin_ProcessMessages();
  EXPECT_EQ(shared.cursorShown, 1);

  shared.blinking = 1;
  // Starts the period now, so that the 2000 ms already passed do not count.
  InputString_ResetBlink();
  struct Step {
    int advanceMs;
    int shown;
  };
  // The steps end at 499, 500, 999, 1000 and 1500 ms, which puts a check just before and exactly
  // at a turn of the 500 ms period.
  for (const Step step : {Step{499, 1}, Step{1, 0}, Step{499, 0}, Step{1, 1}, Step{500, 0}}) {
    clock_.AdvanceMilliseconds(step.advanceMs);
    SystemWin_ProcessMessages();
    EXPECT_EQ(shared.cursorShown, step.shown) << step.advanceMs;
  }
  // A typed character shows the cursor and starts the period again.
  clock_.AdvanceMilliseconds(200);
  Type(u"a");
  EXPECT_EQ(TextOf(handle), u"a");
  EXPECT_EQ(shared.cursorShown, 1);
  // Had typing only shown the cursor, the old period would end 300 ms from here and hide it; it
  // stays because the period began anew.
  clock_.AdvanceMilliseconds(499);
  SystemWin_ProcessMessages();
  EXPECT_EQ(shared.cursorShown, 1);
  clock_.AdvanceMilliseconds(1);
  SystemWin_ProcessMessages();
  EXPECT_EQ(shared.cursorShown, 0);
}

}  // namespace
}  // namespace input_test
