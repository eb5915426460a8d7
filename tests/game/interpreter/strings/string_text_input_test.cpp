// Source kind 3: the string command opens the player's text input.

#include <gtest/gtest.h>

#include <cstring>

#include <cstdint>
#include <string>

#include "game/data/files/game_info.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/system_state.h"
#include "library/font/RzFont_Internal.h"
#include "library/input/RzInputLife.h"
#include "library/input/RzInputString.h"
#include "tests/game/interpreter/strings/string_command_kit.h"
#include "tests/game/support/text_code_scope.h"

namespace string_test {
namespace {

// Fixture for the typed source kind. Opening an input changes globals that outlive a test: the
// default font, the IME switch, the active input and the text input state. The fixture therefore
// notes the first two on entry and resets all four on exit, so that one test does not see what
// another left.
class TextInputStartTest : public StringCommandTest {
 protected:
  TextInputStartTest() : fontBefore_(RuZiv::g_DefaultFontParams), imeBefore_(RuZiv::Ime_IsEnabled()) {}
  // The font and the IME go back to the values noted before the test. The active input and the
  // input state are instead set to fixed values, -1 and 0, whatever they were.
  ~TextInputStartTest() override {
    RuZiv::g_DefaultFontParams = fontBefore_;
    RuZiv::Ime_SetEnabled(imeBefore_);
    RuZiv::InputString_SetActive(-1);
    g_SystemState.textInputState = 0;
  }

  // Runs the command in `interpreter`, which keeps the input it opens.
  void RunIn(EventInterpreter& interpreter, const EventCommand& command) {
    // StartInterpreter is given the list's address, so the list lives in the fixture and not in a
    // local: a test may run further frames of the same interpreter after this call returns.
    commands_ = interpreter_test::ListOf({command});
    interpreter.StartInterpreter(&commands_, -1, 0);
    // One frame opens the input. A test that wants the player's answer taken up sets the entry's
    // fields and runs another frame itself.
    interpreter_test::RunFrame({&interpreter});
  }

  // Gives the entry of the interpreter's input. With no entry the test is marked as failed, but a
  // default entry comes back, so that the caller's checks can go on without following a null
  // pointer.
  const RuZiv::InputStringEntry& Input(const EventInterpreter& interpreter) {
    const RuZiv::InputStringEntry* entry = RuZiv::InputString_Entry(interpreter.inputString);
    EXPECT_NE(entry, nullptr);
    // Static because the function returns a reference, which must stay valid after the call.
    static const RuZiv::InputStringEntry kNone;
    return entry != nullptr ? *entry : kNone;
  }

 private:
  CommandList commands_;
  RuZiv::DefaultFontParams fontBefore_;
  int imeBefore_;
};

// Follows one input through two frames: the first opens it and empties the target, the second
// finds it done and stores the typed text.
TEST_F(TextInputStartTest, OpensAnInputAndEmptiesTheTargetAtOnce) {
  SetText(kS0, "old");
  EventInterpreter interpreter;
  RunIn(interpreter, StringCommand(kS0, kTyped | Op(0), "", 100));

  EXPECT_EQ(Text(kS0), "");
  EXPECT_EQ(Input(interpreter).maximum, 100);
  EXPECT_EQ(RuZiv::InputString_GetActive(), interpreter.inputString);
  EXPECT_EQ(interpreter.inputTarget, kS0);
  // Under operator 0 nothing of "old" is kept for later, unlike under the loading operator 1 in
  // the next test.
  EXPECT_EQ(interpreter.inputText, "");
  EXPECT_EQ(g_TextInputActive, 1);
  EXPECT_EQ(g_SystemState.textInputState, 1);
  EXPECT_EQ(RuZiv::Ime_IsEnabled(), 1);

  // The next frame waits for the player, who types and confirms.
  RuZiv::InputString_SetText(interpreter.inputString, "typed");
  // Setting the flag by hand stands for the player's confirmation, so no key events are needed.
  RuZiv::InputString_Entry(interpreter.inputString)->done = 1;
  interpreter_test::RunFrame({&interpreter});
  EXPECT_EQ(Text(kS0), "typed");
  EXPECT_EQ(g_TextInputActive, 0);
  // 0 means that the interpreter holds no input, so a finished one must be given up here.
  EXPECT_EQ(interpreter.inputString, 0);
}

// Operator 1 empties the target on opening too, but first saves its text in inputText. The cancel
// in the second frame puts that "old" back.
TEST_F(TextInputStartTest, ALoadingOperatorKeepsTheOldTextForACancel) {
  SetText(kS0, "old");
  EventInterpreter interpreter;
  RunIn(interpreter, StringCommand(kS0, kTyped | Op(1) | kCancelAllowed, "", 10));
  EXPECT_EQ(Text(kS0), "");
  EXPECT_EQ(interpreter.inputText, "old");
  RuZiv::InputString_Entry(interpreter.inputString)->done = 1;
  // Both flags are needed: done ends the wait, and cancelled makes the kept text the result
  // instead of the typed one.
  RuZiv::InputString_Entry(interpreter.inputString)->cancelled = 1;
  interpreter_test::RunFrame({&interpreter});
  EXPECT_EQ(Text(kS0), "old");
}

TEST_F(TextInputStartTest, TheLongestInputLiesBetweenTwoAndFiveThousandBytes) {
  struct Case {
    // The number given in the command, either a length or the id of a variable that holds one.
    std::int32_t asked;
    std::int32_t maximum;
  };
  g_VariableStore.SetVar(kV1, 300);
  // Values below 2 are raised to 2 and values above 5000 lowered to 5000, so -5 gives 2 and 9999
  // gives 5000. The last case passes the id of V1, and its value 300 becomes the limit.
  for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{-5, 2}, Case{100, 100}, Case{5000, 5000},
                        Case{9999, 5000}, Case{kV1, 300}}) {
    // A new interpreter for each turn. As a second input waits while one is open, the next turn
    // can open its own only if this interpreter's input is gone with it.
    EventInterpreter interpreter;
    RunIn(interpreter, StringCommand(kS0, kTyped | Op(0), "", c.asked));
    EXPECT_EQ(Input(interpreter).maximum, c.maximum) << c.asked;
  }
}

// The permission is held twice with opposite meaning: cancelAllowed in the entry is 1 exactly when
// inputNoCancel in the interpreter is 0.
TEST_F(TextInputStartTest, TheCancelBitLetsThePlayerCancel) {
  for (const bool allowed : {false, true}) {
    EventInterpreter interpreter;
    RunIn(interpreter, StringCommand(kS0, kTyped | Op(0) | (allowed ? kCancelAllowed : 0), "", 10));
    EXPECT_EQ(Input(interpreter).cancelAllowed, allowed ? 1 : 0);
    EXPECT_EQ(interpreter.inputNoCancel, allowed ? 0 : 1);
  }
}

TEST_F(TextInputStartTest, AnotherInputWaitsWhileOneIsOpen) {
  EventInterpreter first;
  RunIn(first, StringCommand(kS0, kTyped | Op(0), "", 10));
  SetText(kS1, "kept");
  const EventCommand second = StringCommand(kS1, kTyped | Op(0), "", 10);
  EventInterpreter interpreter;
  // The handler is called directly with the command set as current, not through a frame, so that
  // its result Wait can be checked.
  interpreter.current = &second;
  EXPECT_EQ(ExecStringOperation(interpreter), CommandResult::Wait);
  EXPECT_EQ(interpreter.inputString, 0);
  // Waiting must come before any change: the target is emptied only once its own input opens, so
  // S1 still has its text.
  EXPECT_EQ(Text(kS1), "kept");
  EXPECT_EQ(RuZiv::InputString_GetActive(), first.inputString);
}

TEST_F(TextInputStartTest, TheDefaultFontIsAntialiasedUnlessGameDataChoosesOtherFonts) {
  // Selection 0 gives font type 2, while 1 and 2 give type 0. The fixture puts the default font
  // back afterwards.
  for (const std::int8_t selection : {0, 1, 2}) {
    g_GameInfo.settingBytes[kGameSettingFontSelection] = selection;
    EventInterpreter interpreter;
    RunIn(interpreter, StringCommand(kS0, kTyped | Op(0), "", 10));
    EXPECT_EQ(RuZiv::g_DefaultFontParams.type, selection == 0 ? 2 : 0) << int{selection};
  }
}

// The input starts with the target's text: typed backslashes shown as such,
// cut to the longest length without halving a double-byte character.
struct StartTextCase {
  // Also becomes the suffix of the test's name, so it may hold only letters, digits and
  // underscores and must be unique in the suite.
  const char* name;
  std::string target;
  // The longest length the command asks for, counted in bytes of the target's text.
  std::int32_t maximum;
  std::string shown;
};

class TextInputStartTextTest : public TextInputStartTest,
                               public ::testing::WithParamInterface<StartTextCase> {};

TEST_P(TextInputStartTextTest, StartsWithTheTargetsText) {
  const StartTextCase& c = GetParam();
  SetText(kS2, c.target);
  // The command names V1, which holds the id of S2. The text must therefore come from S2, and
  // inputTarget must hold the resolved id and not that of V1.
  g_VariableStore.SetVar(kV1, kS2);
  EventInterpreter interpreter;
  RunIn(interpreter, StringCommand(kV1, kTyped | Op(0) | kStartWithTarget | kIndirectTarget, "", c.maximum));
  // The text read back in the narrow code page.
  std::string shown(static_cast<std::size_t>(Input(interpreter).maximum) * 2 + 1, '\0');
  // The buffer has two bytes for each unit of the longest length and one for the terminator, so a
  // maximum of 10 gives 21 bytes.
  ASSERT_EQ(RuZiv::InputString_GetText(shown.data(), interpreter.inputString), 0);
  // Drops the unused zero bytes of the buffer, which would otherwise make the comparison fail.
  shown.resize(std::strlen(shown.c_str()));
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(interpreter.inputTarget, kS2);
}

std::string Repeated(const std::string& piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Each of these characters takes two bytes, so 2500 of them fill the cap of 5000 exactly.
std::string Hyou(std::size_t count) { return Repeated(kHyou, count); }

// One "a" and 2500 double-byte characters make 5001 bytes. Cutting at 5000 leaves a lone lead
// byte, which goes too, so 1 + 2 * 2499 = 4999 bytes remain. In the backslash case the "b" is a
// separate literal, because "\x01b" would be read as one longer hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextInputStartTextTest,
    ::testing::Values(StartTextCase{"Plain", "abc", 10, "abc"},
                      StartTextCase{"TypedBackslash", std::string("a\x01\x02\x01", 4) + "b", 10, "a\\b"},
                      StartTextCase{"CutToTheLength", "abcdef", 4, "abcd"},
                      StartTextCase{"ExactlyTheCapOfDoubleByteCharacters", Hyou(2500), 5000, Hyou(2500)},
                      StartTextCase{"CutBeforeAHalvedCharacterAtTheCap", "a" + Hyou(2500), 5000,
                                    "a" + Hyou(2499)},
                      StartTextCase{"EmptyText", "", 10, ""}),
    [](const ::testing::TestParamInfo<StartTextCase>& info) { return std::string(info.param.name); });

// The cut of the input's starting text by the game's text code: a Shift-JIS
// text loses a lead byte left last, a UTF-8 text every byte of a character
// the cut goes through, so that no lead byte stays with only part of its
// character.
TEST(TextInputStartCutTest, CutsByWholeCharactersOfTheTextCode) {
  struct Case {
    const char* name;
    std::int32_t textCode;
    std::string text;
    // In bytes, not characters.
    std::size_t maximum;
    std::string cut;
  };
  // Two three-byte characters make 6 bytes: a cut at 4 or 5 leaves part of the second, which is
  // dropped whole, and a cut at 6 keeps both. At the cap, 1667 of them make 5001 bytes, and 1666,
  // or 4998 bytes, remain. The last text already ends in an incomplete character, and its
  // remaining lead byte goes as well.
  const Case cases[] = {
      {"short enough", 1, "abc", 3, "abc"},
      {"Shift-JIS cut after a character", 1, "a" + kHyou + "b", 3, "a" + kHyou},
      {"Shift-JIS lead byte left last", 1, kHyou + kHyou, 3, kHyou},
      {"Shift-JIS lead byte at the cap", 1, "a" + Hyou(2500), 5000, "a" + Hyou(2499)},
      {"UTF-8 cut after a character", kUtf8, kA + kI, 3, kA},
      {"UTF-8 lead byte left last", kUtf8, kA + kI, 4, kA},
      {"UTF-8 lead and trail byte left last", kUtf8, kA + kI, 5, kA},
      {"UTF-8 exactly the cap", kUtf8, kA + kI, 6, kA + kI},
      {"UTF-8 four-byte character", kUtf8, kSmile + kSmile, 7, kSmile},
      {"UTF-8 two-byte character", kUtf8, "a\xC3\xA9", 2, "a"},
      {"UTF-8 at the cap", kUtf8, Repeated(kA, 1667), 5000, Repeated(kA, 1666)},
      {"UTF-8 text ending in a cut character", kUtf8, "ab\xE3\x81", 3, "ab"},
  };
  for (const Case& c : cases) {
    // Lives for one turn of the loop, so each row is cut under its own text code.
    const game_test_support::TextCodeScope textCode(c.textCode);
    EXPECT_EQ(CutInputStartText(c.text, c.maximum), c.cut) << c.name;
  }
}

}  // namespace
}  // namespace string_test
