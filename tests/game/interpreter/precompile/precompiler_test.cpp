// The common-event pre-compiler: what it makes of each kind of command, and
// that a pre-compiled list gives the plain list's results.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/shell/text/text_control_codes.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/window/RzWindow.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

class PrecompilerTest : public InterpreterTest {
 protected:
  PrecompilerTest() : savedEvents_(g_CommonEvents), savedTestPlay_(g_TestPlay) {
    // The small game's common events, with empty lists.
    ResizeCommonEventList(g_CommonEvents, game_test_support::kWorldCommonEvents);
    // Each pump notes how many lists were pre-compiled by then (a list of
    // two comments is once its first line jumps over the run).
    g_PrecompilerPacing = {[this] { pacing.push_back("pump after " + std::to_string(PrecompiledLists())); },
                           [this] { pacing.push_back("pause"); }};
  }
  ~PrecompilerTest() override {
    g_CommonEvents = savedEvents_;
    g_TestPlay = savedTestPlay_;
    g_PrecompilerPacing = DefaultPrecompilerPacing();
  }

  static std::int32_t PrecompiledLists() {
    std::int32_t count = 0;
    for (const CommonEventRecord& record : g_CommonEvents)
      count += record.commands.empty() || record.commands[0].code() != CmdSkipComments ? 0 : 1;
    return count;
  }

  // Pre-compiled as the list of common event 0.
  static CommandList Precompiled(CommandList list) {
    EXPECT_TRUE(PrecompileCommandList(list, 0, g_TestPlay != 0));
    return list;
  }

  // Runs the list as common event 0 until it ends (at most `frames` frames).
  static void RunToEnd(const CommandList& list, std::int32_t frames = 50) {
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list, -1, 0);
    FramesUntilIdle(interpreter, frames);
  }

  // A list run plain, and the same list after the pre-compiler.
  struct RunPair {
    const char* name;
    CommandList plain;
    CommandList precompiled;
  };
  static RunPair PlainAndPrecompiled(const char* name, const CommandList& list) {
    return {name, list, Precompiled(list)};
  }

  // Each pair leaves variables 0-2 as its plain list does, from 0 each.
  static void ExpectRunsAlike(const std::vector<RunPair>& pairs) {
    const auto values = [] {
      return std::vector<std::int32_t>{g_VariableStore.GetVar(kV0), g_VariableStore.GetVar(kV1),
                                       g_VariableStore.GetVar(kV2)};
    };
    const auto reset = [] {
      for (const std::int32_t v : {kV0, kV1, kV2}) g_VariableStore.SetVar(v, 0);
    };
    for (const RunPair& pair : pairs) {
      SCOPED_TRACE(pair.name);
      reset();
      RunToEnd(pair.plain);
      const std::vector<std::int32_t> plain = values();
      reset();
      RunToEnd(pair.precompiled);
      EXPECT_EQ(values(), plain);
    }
    reset();
  }

  // What the pacing was asked to do, in order.
  std::vector<std::string> pacing;

 private:
  CommonEventList savedEvents_;
  std::int32_t savedTestPlay_;
};

TEST_F(PrecompilerTest, ARunOfThreeCommentsIsSkippedAsOneCommand) {
  const CommandList plain = ListOf(
      {At(0, Command(CmdComment)), At(0, Command(CmdComment)), At(0, Command(CmdComment)), Add(0, kV0, 1)});
  const CommandList list = Precompiled(plain);
  EXPECT_EQ(list[0].code(), CmdSkipComments);
  EXPECT_EQ(list[0].cache, std::vector<std::int32_t>{2});
  EXPECT_EQ(list[1].code(), CmdComment);

  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 1);
  const std::int32_t precompiledCount = g_RunState.g_CommandsThisFrame;
  interpreter.StartInterpreter(&plain, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_RunState.g_CommandsThisFrame, precompiledCount + 2);
}

TEST_F(PrecompilerTest, OutsideTestPlayDebugTextsBecomeCommentsButAMessageBoxStays) {
  g_TestPlay = 0;
  const CommandList list = Precompiled(ListOf(
      {WithText(Command(CmdDebugText), "x"), Add(0, kV0, 1), WithText(Command(CmdDebugText), "MessageBox:hi"),
       Add(0, kV0, 1), At(0, Command(CmdComment)), WithText(Command(CmdDebugText), "MessageBox:hi")}));
  EXPECT_EQ(list[0].code(), CmdComment);
  EXPECT_EQ(list[2].code(), CmdDebugText);
  EXPECT_EQ(list[4].code(), CmdSkipComments) << "the message box inside a run is skipped with it";
  EXPECT_EQ(list[4].cache, std::vector<std::int32_t>{5});
}

TEST_F(PrecompilerTest, AOneTestConditionBecomesTheInlineFormReadingItsOwnArgument) {
  const CommandList list = Precompiled(ListOf({If(0, kV1, kEqual, 5), Case(0, 1), Add(1, kV0, 1), EndIf(0)}));
  EXPECT_EQ(list[0].code(), FastConditionCode(kEqual));
  ASSERT_EQ(list[0].pointers.size(), 2u);
  EXPECT_EQ(list[0].pointers[1], CachedPointer::Constant(3, 5));
  EXPECT_EQ(list[0].cache[5], 1) << "the case label's line";
  EXPECT_EQ(list[0].cache[8], 3) << "no else label: the branch end";
  EXPECT_EQ(list[1].cache, (std::vector<std::int32_t>{2, 3}));
}

// A variable operation's constant operands keep their values beside their
// arguments' places, so that a run reads them in one step; a copy of the
// command keeps both.
TEST_F(PrecompilerTest, AVariableOperationKeepsItsConstantsValues) {
  const CommandList list =
      Precompiled(ListOf({Command(CmdVariableOperation, {kV0, 12, kV1, 0x100 | 0x4}),
                          Command(CmdVariableOperation, {kV0, -7, 2000000000, 0x310 | 0x4 | 0x8})}));
  ASSERT_EQ(list[0].pointers.size(), 3u);
  EXPECT_EQ(list[0].pointers[1], CachedPointer::Constant(2, 12));
  EXPECT_EQ(list[0].pointers[2].kind, CachedPointer::Kind::kSlot);
  ASSERT_EQ(list[1].pointers.size(), 3u);
  EXPECT_EQ(list[1].pointers[1], CachedPointer::Constant(2, -7));
  EXPECT_EQ(list[1].pointers[2], CachedPointer::Constant(3, 2000000000));
  const CommandList copy = list;
  EXPECT_EQ(copy[1].pointers[2].value, copy[1].args[3]);
}

TEST_F(PrecompilerTest, ACountedLoopOfTheConstantZeroSkipsItsBody) {
  const CommandList list = Precompiled(ListOf({LoopTimes(0, 0), Add(1, kV0, 1), EndLoop(0), Add(0, kV1, 1)}));
  EXPECT_EQ(list[0].code(), CmdFastLoopSkip);
  EXPECT_EQ(list[0].cache, std::vector<std::int32_t>{2});
  EXPECT_EQ(list[2].code(), CmdFastCountedLoopEnd);
  EXPECT_EQ(list[2].cache, std::vector<std::int32_t>{0});
  RunToEnd(list);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 0);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 1);
}

// Damaged data: lists whose indents or label numbers do not pair up their
// loops and branches the way the editor writes them run pre-compiled as they
// run plain (the plain commands find ends, starts and labels by indent and
// number).
TEST_F(PrecompilerTest, DamagedLoopsAndBranchesRunAsTheirPlainLists) {
  ExpectRunsAlike({
      // The count of 0 finds no end at its indent, so the body runs.
      PlainAndPrecompiled("loop end at another indent",
                          ListOf({LoopTimes(2, 0), Add(1, kV0, 1), EndLoop(0), Add(0, kV1, 1)})),
      // The end goes back to the nearest line of its indent, not the loop start.
      PlainAndPrecompiled(
          "loop body leaves its indent",
          ListOf({LoopTimes(0, 2), Add(1, kV0, 1), Add(0, kV1, 1), EndLoop(0), Add(0, kV2, 1)})),
      // A code of the loop ends' range that runs as no command: the loop
      // has no end, so its body runs once and the list goes on.
      PlainAndPrecompiled(
          "unknown code among the loop ends",
          ListOf({LoopTimes(0, 3), Add(1, kV0, 1), At(0, Command(CmdFastLoopEnd + 5)), Add(0, kV1, 1)})),
      // No test holding gives 0, the number of the only case label.
      PlainAndPrecompiled("case label of number 0",
                          ListOf({If(0, kV0, kEqual, 5), Case(0, 0), Add(1, kV1, 1), EndIf(0)})),
      PlainAndPrecompiled("case labels out of order",
                          ListOf({If2(0, kV0, kEqual, 1, kEqual, 0), Case(0, 2), Add(1, kV1, 1), Case(0, 1),
                                  Add(1, kV2, 1), EndIf(0)})),
      // A command of the branch's indent before its labels runs.
      PlainAndPrecompiled("command before the labels", ListOf({If(0, kV0, kEqual, 0), Add(0, kV2, 1),
                                                               Case(0, 1), Add(1, kV1, 1), EndIf(0)})),
  });
}

// Jumps compare label texts after expanding their escapes, and may land in
// a case body whose branch has not been entered.
TEST_F(PrecompilerTest, JumpsRunAsTheirPlainLists) {
  ExpectRunsAlike({
      // The branch's result is still 0 on a new interpreter: after the case
      // body the else label enters its own.
      PlainAndPrecompiled("jump into a case body",
                          ListOf({JumpTo(0, "x"), If(0, kV0, kEqual, 5), Case(0, 1), Label(1, "x"),
                                  Add(1, kV1, 1), Else(0), Add(1, kV2, 1), EndIf(0)})),
      // The earlier label's text expands to "0" and wins.
      PlainAndPrecompiled("label with a value escape",
                          ListOf({JumpTo(0, "0"), Add(0, kV2, 1), Label(0, "\\v[0]"), Add(0, kV1, 1),
                                  Label(0, "0"), Add(0, kV0, 1)})),
      // Expansion drops carriage returns from the jump's text and the labels'.
      PlainAndPrecompiled(
          "label with a carriage return",
          ListOf({JumpTo(0, "a"), Label(0, "a\r"), Add(0, kV1, 1), Label(0, "a"), Add(0, kV0, 1)})),
      PlainAndPrecompiled("jump with a carriage return",
                          ListOf({JumpTo(0, "a\r"), Add(0, kV2, 1), Label(0, "a"), Add(0, kV0, 1),
                                  Label(0, "a\r"), Add(0, kV1, 1)})),
      // An alignment tag expands to its control code, which an earlier label
      // holds as it is.
      PlainAndPrecompiled(
          "jump with an alignment tag",
          ListOf({JumpTo(0, "<L>"), Add(0, kV2, 1), Label(0, MakeControlCode(TextControlCode::AlignLeft)),
                  Add(0, kV1, 1), Label(0, "<L>"), Add(0, kV0, 1)})),
  });
}

// A condition that a later run cannot rewrite (its database cell gone since
// the first run) runs plain, and so do its labels.
TEST_F(PrecompilerTest, AConditionALaterRunLeavesPlainEntersItsCases) {
  // User database type 0, data 1, item 0; the first run finds the cell.
  constexpr std::int32_t kUserCell = 1000000100;
  const CommandList plain = ListOf({At(0, Command(CmdConditionNumber, {1, kUserCell, 12345, 5 | kConstant})),
                                    Case(0, 1), Add(1, kV1, 1), Else(0), Add(1, kV2, 1), EndIf(0)});
  CommandList list = Precompiled(plain);
  ASSERT_FALSE(list[0].cache.empty());
  g_UserDatabase.DbSetDataCount(0, 1);
  ASSERT_TRUE(PrecompileCommandList(list, 0, false));
  EXPECT_TRUE(list[0].cache.empty());
  EXPECT_EQ(list[3].code(), CmdFastCaseLabel) << "the else label's plain-label form";
  ExpectRunsAlike({{"second run", plain, list}});
}

TEST_F(PrecompilerTest, AJumpIsCachedUnlessItsLabelTextHasAnEscape) {
  const CommandList list =
      Precompiled(ListOf({Loop(0), JumpTo(1, "out"), EndLoop(0), Label(0, "out"), JumpTo(0, "\\v[0]")}));
  EXPECT_EQ(list[1].cache, (std::vector<std::int32_t>{1, 3, 1, -1, -1})) << "leaves the loop on the way";
  EXPECT_TRUE(list[4].cache.empty());
  EXPECT_EQ(list[4].code(), CmdJumpToLabel);
}

TEST_F(PrecompilerTest, AValueWatchInTestPlayLeavesEveryCommonEventPlain) {
  g_TestPlay = 1;
  g_CommonEvents[0].commands = ListOf({Add(0, kV0, 1), If(0, kV0, kEqual, 1), Case(0, 1), EndIf(0)});
  g_CommonEvents[1].commands = ListOf({WithText(Command(CmdDebugText), "ValWatch:V0"), Add(0, kV0, 1)});
  const CommonEventList before = g_CommonEvents;
  const std::u16string savedTitle(RuZiv::g_WindowState.title);
  const int savedTitleSet = RuZiv::g_WindowState.titleSet;
  RuZiv::Window_SetTitle("game");
  PrecompileCommonEvents();
  const std::u16string title(RuZiv::g_WindowState.title);
  RuZiv::Window_StoreTitle(savedTitle.c_str());
  RuZiv::g_WindowState.titleSet = savedTitleSet;
  EXPECT_EQ(g_CommonEvents, before);
  EXPECT_EQ(title, u"* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。");
  // The notice is shown (the messages pumped) before the pause.
  EXPECT_EQ(pacing, (std::vector<std::string>{"pump after 0", "pump after 0", "pause"}));
}

// Before the first common event and before every 40th after it.
TEST_F(PrecompilerTest, TheMessagesArePumpedBeforeEveryFortiethCommonEvent) {
  struct Case {
    std::int32_t events;
    std::vector<std::string> pacing;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {1, {"pump after 0"}},
      {40, {"pump after 0"}},
      {41, {"pump after 0", "pump after 40"}},
      {120, {"pump after 0", "pump after 40", "pump after 80"}},
      {121, {"pump after 0", "pump after 40", "pump after 80", "pump after 120"}},
  };
  for (const bool testPlay : {false, true}) {
    g_TestPlay = testPlay ? 1 : 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.events << " common events, test play " << testPlay);
      ResizeCommonEventList(g_CommonEvents, c.events);
      for (CommonEventRecord& record : g_CommonEvents)
        record.commands = ListOf({WithText(Command(CmdComment), "a"), WithText(Command(CmdComment), "b")});
      pacing.clear();
      PrecompileCommonEvents();
      EXPECT_EQ(PrecompiledLists(), c.events);
      EXPECT_EQ(pacing, c.pacing);
    }
  }
}

// The editor allows 15 tests; each keeps its operator and case line.
TEST_F(PrecompilerTest, AConditionOfFifteenTestsEntersTheCaseOfTheFirstTestThatHolds) {
  std::vector<std::int32_t> args{15};
  for (std::int32_t i = 0; i < 15; ++i) args.insert(args.end(), {kV1, i, kEqual | kConstant});
  CommandList plain{At(0, Command(CmdConditionNumber, args))};
  for (std::int32_t k = 1; k <= 15; ++k) {
    plain.push_back(Case(0, k));
    plain.push_back(Set(1, kV0, 100 + k));
  }
  plain.push_back(Else(0));
  plain.push_back(Set(1, kV0, -1));
  plain.push_back(EndIf(0));
  plain.push_back(Command(CmdEndOfList));
  const CommandList list = Precompiled(plain);
  EXPECT_EQ(list[0].cache.size(), 33u);
  EXPECT_EQ(list[0].pointers.size(), 30u);
  for (const std::int32_t value : {0, 2, 13, 14, 15}) {
    SCOPED_TRACE(value);
    g_VariableStore.SetVar(kV1, value);
    RunToEnd(plain);
    const std::int32_t expected = g_VariableStore.GetVar(kV0);
    g_VariableStore.SetVar(kV0, 0);
    RunToEnd(list);
    EXPECT_EQ(g_VariableStore.GetVar(kV0), expected);
    EXPECT_EQ(expected, value < 15 ? 101 + value : -1);
  }
}

// A pre-compiled operand form left by an earlier pre-compiler run is made
// again with fresh references, and the inline forms keep their meaning.
TEST_F(PrecompilerTest, ASecondRunRewritesTheOperandFormsAgain) {
  CommandList list =
      Precompiled(ListOf({Command(CmdVariableOperation, {kThisCommonSelf + 3, 7, 0, 0x100}),
                          If(0, kThisCommonSelf + 3, kEqual, 7), Case(0, 1), Add(1, kV0, 1), EndIf(0)}));
  const CommandList once = list;
  EXPECT_EQ(list[0].code(), FastVariableOperationCode(1, 0));
  EXPECT_TRUE(PrecompileCommandList(list, 0, false));
  EXPECT_EQ(list, once);
  RunToEnd(list);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 1);
}

}  // namespace
}  // namespace interpreter_test
