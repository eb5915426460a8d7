// The message, choice and debug-text commands: what they hand the windows,
// how the interpreter waits for them, and the debug log and watches.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/data/commands/command_codes.h"
#include "game/interpreter/debug_watches.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/shell/state/window_owners.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/text/text_block.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/state/run_state.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

// Takes the command by value, so the temporary from Command can be filled in and handed back. The
// indent matters to choices: it picks the branchResult slot in which the chosen number arrives.
EventCommand WithTexts(EventCommand command, std::vector<std::string> texts, std::int8_t indent = 0) {
  command.strings = std::move(texts);
  command.indent = indent;
  return command;
}

EventCommand Message(std::string text) { return WithTexts(Command(CmdMessage), {std::move(text)}); }
// Choices with `count` choices and the cancel setting `cancel` (bits 4-7).
EventCommand Choices(std::vector<std::string> texts, std::int32_t cancel, std::int8_t indent = 0) {
  // Counted before the texts are moved away. The shift binds tighter than the or, so two choices
  // with cancel setting 3 give 2 | 48 = 50.
  const auto count = static_cast<std::int32_t>(texts.size());
  return WithTexts(Command(CmdChoices, {count | cancel << 4}), std::move(texts), indent);
}
EventCommand DebugText(std::string text) { return WithTexts(Command(CmdDebugText), {std::move(text)}); }

class MessageCommandTest : public InterpreterTest {
 protected:
  // The globals are copied in the initialiser list, before the body changes them. The message text
  // has to start empty, since a pending text keeps a message command waiting on its line, and the
  // debug window has to be open for anything to be logged.
  MessageCommandTest()
      : savedRun_(g_RunState),
        savedLog_(g_DebugLogText),
        savedOpen_(g_DebugWindowOpen),
        savedPictures_(g_WatchedPictures),
        savedVariables_(g_WatchedVariables) {
    g_RunState.messageText.clear();
    g_RunState.choiceText.clear();
    g_DebugLogText.clear();
    g_DebugWindowOpen = 1;
  }
  ~MessageCommandTest() override {
    g_RunState = savedRun_;
    g_DebugLogText = savedLog_;
    g_DebugWindowOpen = savedOpen_;
    g_WatchedPictures = savedPictures_;
    g_WatchedVariables = savedVariables_;
  }

  // What the message window does when it closes: the text taken away and
  // the waiting interpreter released.
  static void CloseMessage() {
    // The release goes through the current owner, so it comes before the owner is dropped.
    ClearMessageOwnerWait();
    g_RunState.messageText.clear();
    SetMessageOwner(-1, nullptr);
  }

 private:
  RunState savedRun_;
  std::string savedLog_;
  std::int32_t savedOpen_;
  std::set<std::int32_t> savedPictures_;
  std::set<std::int32_t> savedVariables_;
};

TEST_F(MessageCommandTest, MessageWaitsForTheWindowAndTheNextOneForTheFirstToClose) {
  const CommandList list = ListOf({Message("first"), Message("second")});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, 4, -1);
  RunFrame({&interpreter});
  EXPECT_EQ(g_RunState.messageText, "first");
  // Slot 2 keeps the text as it was expanded, while messageText is what the window gets; the two
  // differ only when the expansion is empty.
  EXPECT_EQ(g_RunState.texts[2], "first");
  EXPECT_EQ(interpreter.messageWait, 1);
  EXPECT_EQ(g_RunState.messageOwner, &interpreter);
  EXPECT_EQ(g_RunState.messageActive, 1);
  // The line already moved on to 1 when the first message was handed over. Another frame during
  // the wait must not run the second message.
  RunFrame({&interpreter});
  EXPECT_EQ(interpreter.line, 1);

  // Released but the text still pending: the second message waits on its line.
  ClearMessageOwnerWait();
  RunFrame({&interpreter});
  EXPECT_EQ(g_RunState.messageText, "first");
  EXPECT_EQ(interpreter.line, 1);

  CloseMessage();
  RunFrame({&interpreter});
  EXPECT_EQ(g_RunState.messageText, "second");
  CloseMessage();
  // With the second message closed no command is left, so a single frame runs off the end of the
  // list.
  EXPECT_EQ(FramesUntilIdle(interpreter, 3), 1);
}

TEST_F(MessageCommandTest, MessageThatExpandsToNothingOpensWithASpace) {
  const CommandList list = ListOf({Message("")});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, 4, -1);
  RunFrame({&interpreter});
  // An empty messageText means that no message is pending, so a space stands in for it and the
  // window still has something to open with.
  EXPECT_EQ(g_RunState.messageText, " ");
  EXPECT_EQ(g_RunState.texts[2], "");
}

TEST_F(MessageCommandTest, ChoicesAfterAMessageOpenWithItAndTheChosenNumberReachesTheBranch) {
  const CommandList list = ListOf({Message("Which?"), Choices({"Yes", "No"}, 3, 2), Command(CmdComment)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, 4, -1);
  RunFrame({&interpreter});
  EXPECT_EQ(g_RunState.messageText, "Which?");
  EXPECT_EQ(g_RunState.choiceText, "Yes\nNo\n");
  EXPECT_EQ(g_RunState.workStrings[0], "Yes");
  EXPECT_EQ(g_RunState.workStrings[1], "No");
  EXPECT_EQ(g_RunState.choiceFlags[0], 1);
  EXPECT_EQ(g_RunState.choiceCount, 2);
  // The cancel setting 3 comes out as the zero-based index 1, which is "No".
  EXPECT_EQ(g_RunState.cancelChoiceIndex, 1);
  EXPECT_EQ(g_RunState.choiceOwner, &interpreter);
  EXPECT_EQ(g_RunState.choiceOwnerIndent, 2);
  // The choice's line was taken with the message and is not run again.
  EXPECT_EQ(interpreter.line, 2);

  // Only the number is passed. The interpreter and the slot come from choiceOwner and
  // choiceOwnerIndent, so 3 lands in branchResult[2] and the wait ends.
  DeliverChoiceResult(3);
  EXPECT_EQ(interpreter.branchResult[2], 3);
  EXPECT_EQ(interpreter.messageWait, 0);
}

TEST_F(MessageCommandTest, ChoicesWithOnlyEmptyTextsTakeTheCancelNumberAtOnce) {
  // With nothing to show, no window could ever answer. The cancel setting 4 therefore goes
  // straight into branchResult[1], the slot of indent 1, and the interpreter does not wait.
  const CommandList list = ListOf({Choices({"", ""}, 4, 1)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, 4, -1);
  RunFrame({&interpreter});
  EXPECT_TRUE(g_RunState.choiceText.empty());
  EXPECT_EQ(g_RunState.closeChoiceRequest, 1);
  EXPECT_EQ(interpreter.branchResult[1], 4);
  EXPECT_EQ(interpreter.messageWait, 0);
}

TEST_F(MessageCommandTest, CloseCommandsAskTheWindows) {
  const CommandList list = ListOf({Command(CmdCloseMessageWindow), Command(CmdCloseChoiceWindow)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, 4, -1);
  // Neither close command waits, so one frame runs both.
  RunFrame({&interpreter});
  EXPECT_EQ(g_RunState.closeMessageRequest, 1);
  EXPECT_EQ(g_RunState.closeChoiceRequest, 1);
}

// A text longer than typing can reach would keep its window open for ever:
// it is cut on a character boundary, and the cut is reported.
TEST_F(MessageCommandTest, MessageBeyondTheTypingLimitIsCutOnACharacterWithAReport) {
  // The single byte in front puts the two-byte characters at odd offsets, so that the even limit
  // falls inside one. With a limit of 10 there would be 6 pairs and 13 bytes; cutting at 10 would
  // split a character, so 9 bytes stay: the A and four whole characters.
  std::string text = "A";
  const std::size_t pairs = kMaxTypedTextBytes / 2 + 1;
  text.reserve(1 + 2 * pairs);
  for (std::size_t i = 0; i < pairs; ++i) text += "\x82\xA0";
  const CommandList list = ListOf({Message(text)});
  // The command holds its own copy, so the memory of this long text can be given back before the
  // run.
  text.clear();
  text.shrink_to_fit();
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, 4, -1);
  RunFrame({&interpreter});
  EXPECT_EQ(g_RunState.messageText.size(), kMaxTypedTextBytes - 1);
  EXPECT_EQ(g_RunState.messageText.substr(g_RunState.messageText.size() - 2), "\x82\xA0");
  EXPECT_EQ(reports().size(), 1U);
}

TEST_F(MessageCommandTest, DebugTextGoesToTheDebugLogWithItsPlace) {
  const CommandList list = ListOf({DebugText("one\ntwo")});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, 5, -1);
  RunFrame({&interpreter});
  EXPECT_EQ(g_DebugLogText, "one\r\ntwo -->[MapEv5/" + FormatText(LookupMessage("%d行]"), 0) + "\r\n");

  // Without the debug window nothing is logged.
  g_DebugLogText.clear();
  g_DebugWindowOpen = 0;
  interpreter.StartInterpreter(&list, 5, -1);
  RunFrame({&interpreter});
  EXPECT_TRUE(g_DebugLogText.empty());
}

TEST_F(MessageCommandTest, WatchSwitches) {
  // Picture 5 is watched beforehand, so the bare PictureWatch:5 ends its watch, while ON=7 starts
  // a new one.
  g_WatchedPictures = {5};
  const CommandList list =
      ListOf({DebugText("PictureWatch:5"), DebugText("PictureWatch:ON=7"), DebugText("ValWatch:ON=1600001")});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, -1, 3);
  RunFrame({&interpreter});
  EXPECT_EQ(g_WatchedPictures, (std::set<std::int32_t>{7}));
  // 1600001 is relative to the running common event, here number 3, and is watched under its
  // absolute ID: 15000000 + 3 * 100 + 1 = 15000301.
  EXPECT_EQ(g_WatchedVariables.count(15000301), 1U);
  EXPECT_EQ(g_DebugLogText, FormatText(LookupMessage("# 終了 ﾋﾟｸﾁｬ番号監視 %d"), 5) + "\r\n" +
                                FormatText(LookupMessage("# 開始 ﾋﾟｸﾁｬ番号監視 %d"), 7) + "\r\n" +
                                FormatText(LookupMessage("# 開始 変数監視=> %d"), 15000301) + "\r\n");
}

}  // namespace
}  // namespace interpreter_test
