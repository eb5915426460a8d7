// The dispatcher: which results end an interpreter's step, and the
// pre-compiled forms it runs inline.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/int_slot_ref.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/form_numbers.h"
#include "game/interpreter/inline_forms.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/interpreter/variables/any_variable_operation.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/shell/state/run_state.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

// A handler that counts its runs and asks to wait the first `waits` times.
std::int32_t g_handlerRuns = 0;
std::int32_t g_handlerWaits = 0;

CommandResult CountingHandler(EventInterpreter&) {
  ++g_handlerRuns;
  return g_handlerRuns <= g_handlerWaits ? CommandResult::Wait : CommandResult::Next;
}

// Puts the counting handler in place of one code's handler, keeping the
// code's group; puts the old handler back afterwards.
class ReplacedHandler {
 public:
  ReplacedHandler(std::int32_t code, std::int32_t waits) : code_(code) {
    g_handlerRuns = 0;
    g_handlerWaits = waits;
    CommandRoute route = RouteOfCommand(code);
    route.handler = CountingHandler;
    old_ = SetCommandRoute(code, route);
  }
  ~ReplacedHandler() { SetCommandRoute(code_, old_); }
  ReplacedHandler(const ReplacedHandler&) = delete;
  ReplacedHandler& operator=(const ReplacedHandler&) = delete;

 private:
  std::int32_t code_;
  CommandRoute old_;
};

using DispatchTest = InterpreterTest;

TEST_F(DispatchTest, AContinuingCommandWhoseHandlerWaitsDoesNotEndTheStep) {
  const ReplacedHandler picture(CmdPicture, 1000);
  const CommandList commands = ListOf({Command(CmdPicture), Set(0, kV0, 7), Command(CmdPicture)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);

  RunFrame({&interpreter});
  EXPECT_EQ(g_handlerRuns, 2);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 7);
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

// A handler that restarts the title (as a load does) and stops the frame's
// events, so that the interpreter does not come back to its list.
CommandResult RestartingHandler(EventInterpreter&) {
  g_RunState.g_TitleRestart = 1;
  g_StopEventsThisFrame = 1;
  return CommandResult::Next;
}

// A title restart ends the step right after the handler that asked for it,
// plain or in the middle of pre-compiled commands, and a step started while
// it is pending runs nothing.
TEST_F(DispatchTest, ATitleRestartEndsTheStepAfterItsHandler) {
  CommandRoute route = RouteOfCommand(CmdPicture);
  route.handler = RestartingHandler;
  const CommandRoute old = SetCommandRoute(CmdPicture, route);
  for (const bool precompiled : {false, true}) {
    CommandList commands = ListOf({Add(0, kV0, 1), Command(CmdPicture), Add(0, kV0, 1), Set(0, kV1, 7)});
    if (precompiled) {
      ASSERT_TRUE(PrecompileCommandList(commands, 0, false));
    }
    g_VariableStore.SetVar(kV0, 0);
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&commands, -1, 0);
    RunFrame({&interpreter});
    EXPECT_EQ(g_VariableStore.GetVar(kV0), 1) << precompiled;
    EXPECT_EQ(g_VariableStore.GetVar(kV1), 0) << precompiled;
    // The step's pass and the two commands run.
    EXPECT_EQ(g_RunState.g_CommandsThisFrame, 1 + 2) << precompiled;

    const std::int32_t line = interpreter.line;
    EXPECT_EQ(interpreter.ExecuteCommands(), CommandResult::Next);
    EXPECT_EQ(g_VariableStore.GetVar(kV0), 1) << precompiled;
    EXPECT_EQ(interpreter.line, line - 1) << "nothing run: the line is left before the next command";
    g_RunState.g_TitleRestart = 0;
    g_StopEventsThisFrame = 0;
  }
  SetCommandRoute(CmdPicture, old);
}

TEST_F(DispatchTest, AReturningCommandWhoseHandlerWaitsEndsTheStepAndRunsAgainNextFrame) {
  const ReplacedHandler tone(CmdScreenTone, 2);
  const CommandList commands = ListOf({Set(0, kV0, 1), Command(CmdScreenTone), Set(0, kV0, 7)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);

  RunFrame({&interpreter});
  EXPECT_EQ(g_handlerRuns, 1);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 1);
  EXPECT_EQ(interpreter.line, 1);
  RunFrame({&interpreter});
  EXPECT_EQ(g_handlerRuns, 2);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 1);
  // Next: the step goes on with the following line within the frame.
  RunFrame({&interpreter});
  EXPECT_EQ(g_handlerRuns, 3);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 7);
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

// Every code of the game data against the two groups: a command in the
// wrong group ends a step where it must go on (or goes on past a wait), and
// one without a handler is skipped silently.
TEST(CommandGroupsTest, EachCodeEndsTheStepOrGoesOnByItsGroup) {
  const std::set<std::int32_t> returning = {-1,  101, 102, 104, 105, 122, 123, 130, 151, 160, 161, 162,  172,
                                            173, 174, 175, 177, 178, 180, 201, 202, 210, 211, 220, 221,  222,
                                            230, 231, 240, 241, 242, 260, 270, 280, 281, 290, 300, 10001};
  const std::set<std::int32_t> continuing = {106, 107, 111, 112, 121, 124, 125, 126, 140, 141, 150, 170, 171,
                                             176, 179, 213, 250, 251, 252, 401, 402, 420, 421, 498, 499};
  std::vector<std::int32_t> codes = {-2, 500, 501, 9999, 10000, 10002, 99999};
  for (std::int32_t code = -1; code <= 499; ++code) codes.push_back(code);
  codes.push_back(10001);
  for (const std::int32_t code : codes) {
    SCOPED_TRACE(code);
    const CommandRoute route = RouteOfCommand(code);
    if (returning.contains(code)) {
      EXPECT_NE(route.handler, nullptr);
      EXPECT_TRUE(route.returnsResult);
    } else if (continuing.contains(code)) {
      EXPECT_NE(route.handler, nullptr);
      EXPECT_FALSE(route.returnsResult);
    } else {
      EXPECT_EQ(route.handler, nullptr);
    }
  }
}

TEST_F(DispatchTest, CommentsLabelsAndUnknownCodesEachCountOneAndDoNothing) {
  const CommandList commands = ListOf({Command(CmdComment), Label(0, "a"), Command(0), Command(99999),
                                       Command(999999), Command(CmdFastCondition + 7)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  // Six commands, and the step's two passes (the second finds the list
  // ended); the list end itself is not counted.
  EXPECT_EQ(g_RunState.g_CommandsThisFrame, 6 + 2);
}

// Hand-made pre-compiled commands, as the common-event pre-compiler leaves
// them.
EventCommand FastAdd(std::int32_t code, std::int32_t target, std::int32_t first, std::int32_t second) {
  EventCommand command = Command(code, {target, first, second, 0});
  command.cache = {1, 0, 0};
  command.pointers = {CachedPointer::Slot(g_VariableStore.GetVarPointer(target, -1)),
                      CachedPointer::Argument(2), CachedPointer::Argument(3)};
  return command;
}

// The fast form gives the plain command's result: the sum is clamped.
TEST_F(DispatchTest, TheFastVariableOperationClampsLikeThePlainCommand) {
  const CommandList commands = ListOf({FastAdd(FastVariableOperationCode(0, 0), kV0, 2147483647, 1),
                                       FastAdd(FastVariableOperationCode(1, 2), kV1, 3, 4),
                                       FastAdd(FastVariableOperationCode(4, 0), kV1, 3, 0)});
  g_VariableStore.SetVar(kV1, 10);
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 2000000000);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), (10 + 12) / 3);
}

// A counted loop of 3 and a one-test condition with an else label in their
// pre-compiled forms give what the plain forms give.
TEST_F(DispatchTest, PrecompiledLoopAndConditionRunLikeThePlainOnes) {
  EventCommand loopEnd = EndLoop(0);
  loopEnd.args[0] = CmdFastCountedLoopEnd;
  loopEnd.cache = {0};
  EventCommand condition = Command(FastConditionCode(kEqual), {1, kV0, 2, kEqual | kConstant});
  condition.cache = {1, 1, kEqual, 0, 0, 5, 0, 0, 7};
  condition.pointers = {CachedPointer::Slot(g_VariableStore.GetVarPointer(kV0, -1)),
                        CachedPointer::Argument(3)};
  condition.indent = 1;
  EventCommand caseLabel = Case(1, 1);
  caseLabel.cache = {2, 9};
  EventCommand elseLabel = Else(1);
  elseLabel.args[0] = CmdFastCaseLabel;
  elseLabel.cache = {2, 9};
  // 0 loop, 1 add, 2 skip comments over 3, 4 condition, 5 case, 6 add, 7 else, 8 add, 9 end, 10 loop end
  EventCommand comments = At(1, Command(CmdSkipComments));
  comments.cache = {3};
  const CommandList commands =
      ListOf({LoopTimes(0, 3), Add(1, kV0, 1), comments, At(1, Command(CmdComment)), condition, caseLabel,
              Add(2, kV1, 10), elseLabel, Add(2, kV2, 1), EndIf(1), loopEnd});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 3);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 10);
  EXPECT_EQ(g_VariableStore.GetVar(kV2), 2);
}

// Cell HP (item 0) of data 1 of user-database type 0, combined with the
// constant `value` by `op`.
EventCommand FastDbWrite(std::int32_t data, std::int32_t op, std::int32_t value) {
  EventCommand command = Command(CmdFastDbOperation, {0, data, 0, 0, value});
  command.cache = {1, 0, op, 0, 0};
  command.pointers = {CachedPointer::OfDatabase(&g_UserDatabase), CachedPointer::Argument(2),
                      CachedPointer::Argument(5), CachedPointer()};
  return command;
}

// A divisor of 0 counts as 1, as in the plain command: the remainder is 0.
TEST_F(DispatchTest, TheFastDatabaseOperationNeverDividesByZero) {
  g_UserDatabase.DbSetInt(0, 1, 0, 7);
  const CommandList divide = ListOf({FastDbWrite(1, 4, 0)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&divide, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 1, 0), 7);

  const CommandList remainder = ListOf({FastDbWrite(1, 5, 0)});
  interpreter.StartInterpreter(&remainder, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 1, 0), 0);
  EXPECT_TRUE(reports().empty());
}

TEST_F(DispatchTest, TheFastDatabaseOperationGrowsTheTypeButRefusesANegativeDataNumber) {
  const CommandList commands =
      ListOf({FastDbWrite(4, 1, 5), FastDbWrite(-2, 0, 1), FastDbWrite(2000000000, 0, 1)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(0), 5);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 4, 0), 5);
  // As in the plain command, the write first reads the missing data of the
  // user database, which is reported (the data, then the missing part); the
  // negative number has a report of its own.
  const std::vector<std::string> all = reports();
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const std::string& report) {
                            return report.rfind("DB操作：データ番号がマイナスです！ => データ -2|", 0) == 0;
                          }),
            1);
}

// Each pre-compiled code is numbered with the routine its code runs; the
// variable operation's forms of any operation and over a range with the
// numbers the dispatcher calls their routines by directly, whatever their
// cache holds; plain codes and codes of no form get no number.
TEST(FormNumbersTest, ANumberNamesTheRoutineTheCodeRuns) {
  for (std::size_t i = 0; i < inline_form_table::kCodeCount; ++i) {
    const std::int32_t code = inline_form_table::kCodes[i];
    if (code == CmdFastVariableOperationAny || code == CmdFastVariableOperationRange) continue;
    const std::uint16_t number = FormNumberOf(Command(code));
    ASSERT_NE(number, 0) << code;
    ASSERT_LT(number, kNumberedForms) << code;
    EXPECT_EQ(kNumberedFormRunners[number], kInlineForms[InlineFormSlot(code)].run) << code;
  }
  // The jumps to a cached line share the number the dispatcher runs inline.
  for (const std::int32_t code : {CmdSkipComments, CmdFastLoopSkip, CmdFastLoopEnd}) {
    EXPECT_EQ(FormNumberOf(Command(code)), kCachedJumpFormNumber) << code;
  }
  EXPECT_EQ(FormNumberOf(Command(CmdFastCountedLoopEnd)), kCountedLoopEndFormNumber);
  // A fixed operation on slots the narrow pass finds has the number of its
  // kinds instead.
  EXPECT_GE(FormNumberOf(Command(FastVariableOperationCode(1, 0), {kV0, 1, 0, 0x100})), kKindedForm);
  for (const std::vector<std::int32_t>& cache :
       {std::vector<std::int32_t>{}, std::vector<std::int32_t>{kAnyFormShape, 0, 0, 0},
        std::vector<std::int32_t>{kAnyFormShape, 0, 0, 0, 448}, std::vector<std::int32_t>{-1}}) {
    EventCommand command = Command(CmdFastVariableOperationAny);
    command.cache = cache;
    EXPECT_EQ(FormNumberOf(command), kAnyVariableFormNumber) << cache.size();
    command.args[0] = CmdFastVariableOperationRange;
    EXPECT_EQ(FormNumberOf(command), kRangeVariableFormNumber) << cache.size();
  }
  for (const std::int32_t code : std::initializer_list<std::int32_t>{0, CmdComment, CmdVariableOperation,
                                                                     99999, 999999, CmdFastCondition + 7}) {
    EXPECT_EQ(FormNumberOf(Command(code)), 0) << code;
  }
}

// The pre-compiler numbers the commands it rewrites, and a copy of its list
// runs as the list does; a command whose arguments change afterwards
// forgets its number and runs as its new code says, not as its old form.
TEST_F(DispatchTest, ACommandChangedAfterPrecompilingRunsByItsNewCode) {
  // V0 += 5 (the fixed addition form); V1 = 2 * 3 clamped (the any form).
  CommandList list = ListOf({Add(0, kV0, 5), Command(CmdVariableOperation, {kV1, 2, 3, 0x200D})});
  ASSERT_TRUE(PrecompileCommandList(list, 0, false));
  ASSERT_EQ(list[0].code(), FastVariableOperationCode(1, 0));
  ASSERT_EQ(list[1].code(), CmdFastVariableOperationAny);
  ASSERT_NE(list[0].form(), 0);
  ASSERT_NE(list[1].form(), 0);

  const CommandList copy = list;
  EXPECT_EQ(copy[1].form(), list[1].form());
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&copy, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 5);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 6);

  for (EventCommand& command : list) {
    if (command.code() != CmdEndOfList) command.args[0] = CmdComment;
  }
  EXPECT_EQ(list[0].form(), 0);
  EXPECT_EQ(list[1].form(), 0);
  g_VariableStore.SetVar(kV1, 0);
  interpreter.StartInterpreter(&list, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 5);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 0);
}

}  // namespace
}  // namespace interpreter_test
