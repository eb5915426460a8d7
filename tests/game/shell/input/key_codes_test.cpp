// The key tests of the key-input command, the key assignment and the names
// of keys, over the keys and pad bits of g_GameInput set by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/messages/message_lookup.h"
#include "game/shell/input/key_names.h"
#include "game/shell/input/key_tests.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/key_assignment.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/support/report_recorder.h"

namespace {

// Checks how held keys and pad bits turn into key numbers, and how such numbers are assigned to
// buttons, read back and named. A key's number is its index in g_GameInput.keys plus 100, so 0x2C
// is 144; pad button n is number 300 + n and bit n + 3 of padBits. The input tests write that
// global directly, so their fixture resets it before and after each test. The assignment tests
// work on a SystemState instead.
class KeyCodeTest : public ::testing::Test {
 protected:
  KeyCodeTest() { g_GameInput = GameInput(); }
  ~KeyCodeTest() override { g_GameInput = GameInput(); }

  static void Hold(std::initializer_list<int> codes) {
    g_GameInput.keys.fill(0);
    for (int code : codes) g_GameInput.keys[static_cast<std::size_t>(code)] = 1;
  }
};

TEST_F(KeyCodeTest, AKeyboardCodeTestsItsKeyAndAnyOtherCodeScansForTheFirstKeyHeld) {
  struct Case {
    const char* name;
    std::vector<int> held;
    std::int32_t code;
    std::int32_t expected;
  };
  // Codes 144 and 355 test one key each, index 0x2C and 0xFF. Codes 0 and 1 scan upward from index
  // 2 to 146, so with 0x2C and 0x2D both held the answer is 144, and index 147 is not reached.
  const Case cases[] = {
      {"TheCodesKeyHeld", {0x2C}, 144, 144},
      {"TheCodesKeyUp", {0x2D}, 144, 0},
      {"HighestCode", {0xFF}, 355, 355},
      {"ScanFindsTheLowestCode", {0x2D, 0x2C}, 0, 144},
      {"ScanSkipsEnterEscapeShiftBackspaceSpaceCapsAndKana",
       {0x1C, 0x01, 0x2A, 0x36, 0x0E, 0x39, 0x3A, 0x70},
       0,
       0},
      {"ScanStartsAtTwo", {0x02}, 1, 102},
      {"ScanEndsAt146", {0x93}, 1, 0},
      {"ScanReaches146", {0x92}, 1, 246},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameInput.keys.fill(0);
    for (int key : c.held) g_GameInput.keys[static_cast<std::size_t>(key)] = 1;
    std::int32_t last = 0;
    EXPECT_EQ(GetPressedKeyCode(false, false, &last, c.code), c.expected);
  }
}

TEST_F(KeyCodeTest, ComparingWithTheLastKeyAnswersOnlyOnceWhileItIsHeld) {
  Hold({0x1E});  // A
  std::int32_t last = 0;
  EXPECT_EQ(GetPressedKeyCode(false, true, &last, 0), 130);
  // Without remembering, last is cleared, so the key answers again.
  EXPECT_EQ(last, 0);
  EXPECT_EQ(GetPressedKeyCode(false, true, &last, 0), 130);
  // last holds the raw index 0x1E, not the number 130 that the call answers. A match silences the
  // key while it stays held; once nothing is held, the call clears last.
  last = 0x1E;
  EXPECT_EQ(GetPressedKeyCode(false, true, &last, 0), 0);
  Hold({});
  EXPECT_EQ(GetPressedKeyCode(false, true, &last, 0), 0);
  EXPECT_EQ(last, 0);
}

TEST_F(KeyCodeTest, APadCodeTestsItsButtonAndAnyOtherCodeFindsTheFirstButton) {
  struct Case {
    const char* name;
    std::int32_t bits;
    std::int32_t code;
    std::int32_t expected;
  };
  // Buttons 1 to 15 are the bits 0x10 to 0x40000, above four direction bits. 0x60 is buttons 2 and
  // 3, so the scan answers 302. Codes 300, 316 and 320 answer 0 instead of scanning.
  const Case cases[] = {
      {"ButtonOne", 0x10, 301, 301},        {"ButtonFifteen", 0x40000, 315, 315},
      {"ButtonUp", 0x20, 301, 0},           {"Code300", 0x10, 300, 0},
      {"Code316", 0x80000, 316, 0},         {"Code320", 0x10, 320, 0},
      {"ScanFindsTheFirst", 0x60, 0, 302},  {"ScanIgnoresDirections", 0x0F, 0, 0},
      {"ScanStopsAtFifteen", 0x80000, 1, 0}, {"ScanReachesFifteen", 0x40000, 1, 315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameInput.padBits = c.bits;
    std::int32_t last = 7;
    EXPECT_EQ(GetPressedPadButtonCode(false, false, &last, c.code), c.expected);
    EXPECT_EQ(last, 0);
  }
}

// For the pad, last holds the full number 301, not a raw index. It is kept while the button is
// down and cleared after the release.
TEST_F(KeyCodeTest, APadButtonEqualToTheLastAnswersZero) {
  g_GameInput.padBits = 0x10;
  std::int32_t last = 301;
  EXPECT_EQ(GetPressedPadButtonCode(false, true, &last, 301), 0);
  EXPECT_EQ(last, 301);
  EXPECT_EQ(GetPressedPadButtonCode(false, true, &last, 0), 0);
  g_GameInput.padBits = 0;
  EXPECT_EQ(GetPressedPadButtonCode(false, true, &last, 301), 0);
  EXPECT_EQ(last, 0);
}

class KeyAssignmentTest : public ::testing::Test {
 protected:
  KeyAssignmentTest() {
    state_.keyAssignments = {144, 145, 146, 0x10, 0x20, 0x40};
    g_TestPlay = 1;
  }
  ~KeyAssignmentTest() override { g_TestPlay = testPlay_; }

  SystemState state_;
  game_test_support::ReportRecorder recorder_;

 private:
  // This initializer runs before the constructor's body sets g_TestPlay to 1, so it keeps the
  // earlier value for the destructor to restore.
  std::int32_t testPlay_ = g_TestPlay;
};

TEST_F(KeyAssignmentTest, AssigningAKeyAnotherButtonHoldsSwapsTheTwo) {
  struct Case {
    const char* name;
    std::int32_t code;
    std::int32_t button;
    bool keyboard;
    std::array<std::int32_t, 6> expected;
  };
  // Slots 0 to 2 hold key numbers, slots 3 to 5 the pad bits of the same three buttons. Giving 145
  // to button 0 takes it from button 1, which gets the old 144, so no key sits on two buttons. 302
  // becomes 0x20 and swaps likewise. 318 is expected as 0x400, button 7's bit.
  const Case cases[] = {
      {"CancelsKeyToDecision", 145, 0, true, {145, 144, 146, 0x10, 0x20, 0x40}},
      {"DecisionsKeyToSub", 144, 2, true, {146, 145, 144, 0x10, 0x20, 0x40}},
      {"AFreeKey", 130, 1, true, {144, 130, 146, 0x10, 0x20, 0x40}},
      {"PadButtonTwoToDecision", 302, 0, false, {144, 145, 146, 0x20, 0x10, 0x40}},
      {"PadCode318IsButtonSeven", 318, 2, false, {144, 145, 146, 0x10, 0x20, 0x400}},
      {"PadCode316", 316, 1, false, {144, 145, 146, 0x10, 0x80000, 0x40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_.keyAssignments = {144, 145, 146, 0x10, 0x20, 0x40};
    SetKeyAssignment(c.code, c.button, c.keyboard, &state_);
    EXPECT_EQ(state_.keyAssignments, c.expected);
  }
  EXPECT_TRUE(recorder_.reports().empty());
}

TEST_F(KeyAssignmentTest, OutOfRangeCodesChangeNothingAndAreReportedInATestPlay) {
  // Three keyboard codes, then two pad codes, make five reports: index 0 is a keyboard one, index
  // 4 a pad one.
  for (std::int32_t code : {0, 99, 356}) SetKeyAssignment(code, 0, true, &state_);
  for (std::int32_t code : {300, 321}) SetKeyAssignment(code, 0, false, &state_);
  EXPECT_EQ(state_.keyAssignments, (std::array<std::int32_t, 6>{144, 145, 146, 0x10, 0x20, 0x40}));
  ASSERT_EQ(recorder_.reports().size(), 5u);
  EXPECT_EQ(recorder_.reports()[0], "ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました||");
  EXPECT_EQ(recorder_.reports()[4], "ERROR:キー設定(パッド)で範囲外(301～308外)の値を与えました||");
}

TEST_F(KeyAssignmentTest, APadButtonWithoutANumberReadsBackAsZero) {
  SetKeyAssignment(316, 0, false, &state_);
  EXPECT_EQ(GetKeyAssignment(0, false, &state_), 0);
  SetKeyAssignment(315, 0, false, &state_);
  EXPECT_EQ(GetKeyAssignment(0, false, &state_), 315);
  EXPECT_EQ(GetKeyAssignment(1, true, &state_), 145);
}

TEST_F(KeyAssignmentTest, AssignmentsAreNamedByTheirKeyOrPadButton) {
  // GetKeyAssignmentName takes no state and reads the global one, so the global is saved here and
  // put back at the end.
  const std::array<std::int32_t, 6> saved = g_SystemState.keyAssignments;
  g_SystemState.keyAssignments = {144, 0xC8 + 100, 146, 0x10, 0x40000, 0x80000};
  EXPECT_EQ(GetKeyAssignmentName(0, true), "Z");
  EXPECT_EQ(GetKeyAssignmentName(1, true), "↑");
  EXPECT_EQ(GetKeyAssignmentName(0, false), "ボタン1");
  EXPECT_EQ(GetKeyAssignmentName(1, false), "ボタン15");
  EXPECT_EQ(GetKeyAssignmentName(2, false), "");
  g_SystemState.keyAssignments = saved;
}

TEST(KeyNameTest, KeysHaveTheirNamesAndTheJapaneseOnesFollowTheLanguage) {
  const std::int32_t language = g_Language;
  struct Case {
    std::int32_t code;
    const char* japanese;
    const char* english;
  };
  // GetKeyName takes the raw index without the added 100, so Z is 0x2C here. Unnamed codes such as
  // 40 and impossible ones such as -1 and 300 give the question marks.
  const Case cases[] = {
      {2, "1", "1"},         {10, "9", "9"},           {11, "0", "0"},
      {1, "ESC", "ESC"},     {29, "左Ctrl", "Left Ctrl"}, {0x2C, "Z", "Z"},
      {59, "F1", "F1"},      {87, "F11", "F11"},       {156, "Num Enter", "Num Enter"},
      {211, "DEL", "DEL"},   {0, "???", "???"},        {40, "???", "???"},
      {212, "???", "???"},   {-1, "???", "???"},       {300, "???", "???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    g_Language = 0;
    EXPECT_EQ(GetKeyName(c.code), c.japanese);
    g_Language = 1;
    EXPECT_EQ(GetKeyName(c.code), c.english);
  }
  g_Language = language;
}

}  // namespace
