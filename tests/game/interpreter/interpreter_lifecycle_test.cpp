// The interpreter's life: start, end, the main interpreter's choice of the
// next event, children and their return values, the text input's end, and
// what copies, moves and destruction do to its pointers.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/scene/current_map.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "library/input/RzInputString.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

using game_test_support::VariableWorld;
using LifecycleTest = InterpreterTest;

TEST_F(LifecycleTest, AnInterpreterNeverStartedIsIdle) {
  EventInterpreter interpreter;
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(interpreter.pendingCharacter, kNoPendingCharacter);
  EXPECT_EQ(interpreter.caller, nullptr);
  EXPECT_FALSE(g_MainInterpreter.IsInterpreterRunning());
  EXPECT_EQ(g_MainInterpreter.main, 1);
}

TEST_F(LifecycleTest, DepthsAbove500AreReportedAndOnlyEndTheList) {
  EventInterpreter interpreter;
  interpreter.mapEvent = 5;
  // kMaxCommonEventDepth itself is still allowed: the reset goes through, mapEvent falls from 5 to
  // -1 and nothing is reported.
  interpreter.InitInterpreter(kMaxCommonEventDepth, 0);
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(interpreter.mapEvent, -1);

  const CommandList commands = ListOf({});
  interpreter.StartInterpreter(&commands, 5, -1);
  // One level more is reported and ends the list that was running (line -1), but the event number
  // given to StartInterpreter stays.
  interpreter.InitInterpreter(kMaxCommonEventDepth + 1, 0);
  EXPECT_EQ(reports(),
            std::vector<std::string>{
                "コモンイベントの呼び出しが500階層を超えました、処理できません。|処理地点:【行 0 】|"});
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(interpreter.line, -1);
  EXPECT_EQ(interpreter.mapEvent, 5);  // not reset
}

TEST_F(LifecycleTest, StoppingInsideALoopLeavesTheNextListWithoutOpenLoops) {
  const CommandList stop = ListOf({Command(CmdStopEvent)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&stop, -1, 1);
  // The open loops are written in by hand after the start, as if the stop came from inside both.
  // What counts is the state after the next start, so either the stop or that start may clear
  // them.
  interpreter.loopIndents = {0, 1};
  interpreter.loopCounts = {2000000000, 3};
  RunFrame({&interpreter});
  EXPECT_FALSE(interpreter.IsInterpreterRunning());

  const CommandList next = ListOf({Command(CmdWait, {5})});
  interpreter.StartInterpreter(&next, -1, 1);
  EXPECT_TRUE(interpreter.loopIndents.empty());
  EXPECT_TRUE(interpreter.loopCounts.empty());
}

// A list that stops inside a branch leaves its result behind; the next
// start forgets it on the first 50 levels and keeps it above them. The
// stopped list uses a lower level last, so a start must clear every level
// used, not only the last one.
TEST_F(LifecycleTest, AStartForgetsTheBranchResultsOfTheFirst50Levels) {
  struct Row {
    std::int8_t level;
    // 1 when the next list's case is entered, 0 when it is skipped. It is compared with kV1, which
    // only the command inside that case changes.
    std::int32_t entered;
  };
  for (const Row row : {Row{0, 0}, Row{49, 0}, Row{50, 1}}) {
    SCOPED_TRACE(row.level);
    const auto inside = static_cast<std::int8_t>(row.level + 1);
    const CommandList stopped = ListOf({If(row.level, kV0, kEqual, 0), If(0, kV0, kEqual, 0),
                                        Command(CmdStopEvent)});
    // No branch opens in this list, so the case can be entered only through a result left by the
    // stopped list. At level 49 that result is gone and kV1 stays 0; at level 50 it is kept, the
    // case matches and kV1 becomes 1.
    const CommandList next = ListOf({Case(row.level, 1), Add(inside, kV1, 1), EndIf(row.level)});
    g_VariableStore.SetVar(kV0, 0);
    g_VariableStore.SetVar(kV1, 0);
    // Both lists of a row must run on the same object, since the branch results live in the
    // interpreter. Each row gets a new one, so no result passes from row to row.
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&stopped, -1, 1);
    RunFrame({&interpreter});
    ASSERT_FALSE(interpreter.IsInterpreterRunning());

    interpreter.StartInterpreter(&next, -1, 1);
    RunFrame({&interpreter});
    EXPECT_EQ(g_VariableStore.GetVar(kV1), row.entered);
  }
}

TEST_F(LifecycleTest, TheMainInterpreterRunsTheFirstEventThatAsksFacingTheHeroUntilItEnds) {
  MapEvent& fading = VariableWorld::Event(0);
  fading.startRequest = 1;
  fading.commands = ListOf({});
  // Event 0 asks too and has the lower number, but with eraseTotal at 20 it is passed over and
  // keeps its request.
  fading.eraseTotal = 20;
  MapEvent& touched = VariableWorld::Event(12);  // up and to the left of the hero
  touched.startRequest = 1;
  touched.commands = ListOf({Command(CmdWait, {1})});
  g_EventPagesDirty = 1;

  RunFrame({&g_MainInterpreter});
  EXPECT_EQ(g_MainInterpreter.mapEvent, 12);
  EXPECT_EQ(fading.startRequest, 1);
  EXPECT_EQ(touched.startRequest, 0);
  // Turned from 2 to 3, toward the hero, who stands down and to the right of the event.
  EXPECT_EQ(touched.direction, 3);
  // The event runs a copy of its commands.
  touched.commands.clear();
  EXPECT_EQ(g_MainInterpreter.list, &g_MainInterpreter.ownList);

  // The one-frame wait is over here, so the list runs to its end, which gives the event back the
  // direction it had before the turn. Its request was used up at the start, so it is not chosen a
  // second time.
  RunFrame({&g_MainInterpreter});
  EXPECT_FALSE(g_MainInterpreter.IsInterpreterRunning());
  EXPECT_EQ(g_MainInterpreter.mapEvent, -1);
  EXPECT_EQ(touched.direction, 2);
  EXPECT_EQ(touched.turnedToHero, 0);
}

TEST_F(LifecycleTest, AnAutomaticEventKeepsAskingAndKeepsItsDirection) {
  MapEvent& automatic = VariableWorld::Event(12);
  automatic.startRequest = 1;
  // The trigger kind sets this event apart from event 12 in the test before: its request is not
  // used up by the start, so it is chosen again as soon as its list has ended, and it does not
  // turn to the hero.
  automatic.triggerKind = kAutomaticTrigger;
  automatic.commands = ListOf({Command(CmdWait, {1})});
  RunFrame({&g_MainInterpreter});
  EXPECT_EQ(g_MainInterpreter.mapEvent, 12);
  EXPECT_EQ(automatic.startRequest, 1);
  EXPECT_EQ(automatic.direction, 2);
  // It ends and starts again within the next frame.
  RunFrame({&g_MainInterpreter});
  EXPECT_TRUE(g_MainInterpreter.IsInterpreterRunning());
  EXPECT_EQ(g_MainInterpreter.mapEvent, 12);
}

// The way of one return value. When the child ends, returnSource is read and the value goes to
// returnTarget, which may be relative to the common event the caller runs; storedAt is the
// absolute ID that must come out.
struct ReturnCase {
  const char* name;
  std::int32_t returnSource;  // common event 1's slot
  std::int32_t returnTarget;  // as the call command gave it
  std::int32_t storedAt;      // where the value must land
};

class ChildTest : public InterpreterTest, public ::testing::WithParamInterface<ReturnCase> {};

// The caller's line after the call runs in the frame in which the child ends,
// with the returned value already stored.
TEST_P(ChildTest, TheCallerGoesOnInTheFrameItsChildEndsWithTheReturnedValue) {
  const ReturnCase& c = GetParam();
  g_VariableStore.SetVar(15000102, 77);
  g_VariableStore.SetStringVar(15000106, "done");
  const CommandList callerCommands = ListOf({Command(CmdCallCommonEvent)});
  const CommandList childCommands = ListOf({Command(CmdWait, {2})});
  EventInterpreter caller;
  caller.StartInterpreter(&callerCommands, -1, 0);
  caller.line = 1;  // after the call at line 0
  caller.returnSource = c.returnSource;
  caller.returnTarget = c.returnTarget;
  caller.children.emplace_back();
  caller.children.front().StartInterpreter(&childCommands, -1, 1);
  caller.children.front().caller = &caller;
  const auto returned = [&] {
    // The last two digits of returnSource pick the type: 15000102 gives 2, a number, and 15000106
    // gives 6, a text, because slots from 5 on are read as strings here.
    return c.returnSource % 100 >= 5 ? g_VariableStore.GetStringVar(c.storedAt)
                                     : std::to_string(g_VariableStore.GetVar(c.storedAt));
  };
  const std::string before = returned();

  // Frame 1 runs the child's wait of 2 and frame 2 counts it down. In frame 3 the child ends, its
  // value is stored, and the caller reaches its own list end in that same frame.
  RunFrame({&caller});
  RunFrame({&caller});
  EXPECT_TRUE(caller.IsInterpreterRunning());
  EXPECT_EQ(returned(), before);
  RunFrame({&caller});
  EXPECT_FALSE(caller.IsInterpreterRunning());
  EXPECT_TRUE(caller.children.empty());
  EXPECT_EQ(returned(), c.returnSource % 100 >= 5 ? "done" : "77");
  // The target is used up with the value, so it cannot apply to a later child.
  EXPECT_EQ(caller.returnTarget, 0);
}

// In the last row 1600004 must be resolved for the caller, which runs common event 0: 15000000 + 0
// * 100 + 4 = 15000004. Resolved for the child, common event 1, it would be 15000104.
INSTANTIATE_TEST_SUITE_P(Returns, ChildTest,
                         ::testing::Values(ReturnCase{"Integer", 15000102, 2000003, 2000003},
                                           ReturnCase{"Text", 15000106, 3000004, 3000004},
                                           ReturnCase{"IntoTheCallersSelfVariable", 15000102, 1600004,
                                                      15000004}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, AMissingDatabaseCellReadDuringACommandIsReportedAfterIt) {
  const CommandList commands = ListOf({Command(CmdComment), Command(CmdWait, {0})});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, 12, 2);
  g_DbReadError = 1;
  RunFrame({&interpreter});
  EXPECT_EQ(reports(),
            std::vector<std::string>{"Ev12 Common2 Line1 DBの存在しない部分を読みに行こうとしました||"});
  EXPECT_EQ(g_DbReadError, 0);
}

// A call that reads a missing cell: the report after it names the caller's
// line and then the child it has just started, which has not run yet.
TEST_F(LifecycleTest, AMissingDatabaseCellReadByACallNamesTheNewChildToo) {
  // Puts the global list back in its destructor, so that it is restored even when the ASSERT below
  // leaves the test early.
  struct CommonEventsKept {
    CommonEventList saved = g_CommonEvents;
    ~CommonEventsKept() { g_CommonEvents = saved; }
  } kept;
  g_CommonEvents.assign(3, ConstructCommonEventRecord());
  g_CommonEvents[1].commands = ListOf({Command(CmdWait, {5})});
  // 500001 calls common event 1, the record filled above. The child takes over map event 12 from
  // its caller, as its report shows.
  const CommandList commands = ListOf({Command(CmdCallCommonEvent, {500001, 0})});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, 12, 2);
  g_DbReadError = 1;
  RunFrame({&interpreter});
  ASSERT_EQ(interpreter.children.size(), 1u);
  EXPECT_EQ(reports(),
            (std::vector<std::string>{
                "Ev12 Common2 Line0 DBの存在しない部分を読みに行こうとしました||",
                "子インタプリタ\u3000Ev12 Common1 Line0 DBの存在しない部分を読みに行こうとしました||"}));
  EXPECT_EQ(g_DbReadError, 0);
}

// How a text input ends, from the input's state and this frame's keys.
struct TextInputCase {
  const char* name;
  std::int32_t state;  // 0 typing, 1 confirmed, 2 cancelled
  bool escape;
  bool autoEnter;
  // Matters for Escape: with 202 it cancels even when noCancel is 1, with 230 it does not while
  // the player is typing.
  std::int16_t version;
  std::int32_t noCancel;
  const char* typed;
  // True when the input must still be open after the frame. The test then returns early, and
  // stored and keyboardResult are not looked at.
  bool waits;
  const char* stored;
  std::int32_t keyboardResult;
};

class TextInputTest : public InterpreterTest, public ::testing::WithParamInterface<TextInputCase> {};

TEST_P(TextInputTest, EndsAsTheStateAndKeysSay) {
  const TextInputCase& c = GetParam();
  g_GameInfo.shortValues[kGameValueCompatibilityVersion] = c.version;
  g_GameInput.escapePressed = c.escape;
  g_GameInput.autoEnter = c.autoEnter;
  g_TextInputActive = 1;
  // Starts at 1, so that both possible results, 0 for confirmed and -1 for cancelled, show as a
  // change.
  g_SystemState.textInputState = 1;
  // With nothing but the list end, the interpreter goes idle in the very frame the input ends, so
  // whether it runs tells whether it still waits.
  const CommandList commands = ListOf({});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 1);
  const std::int32_t handle = RuZiv::InputString_Make(100, 1, 0, 0, 0, 0);
  RuZiv::InputString_SetText(handle, c.typed);
  // A cancelled input is done as well; done without cancelled means confirmed.
  RuZiv::InputString_Entry(handle)->done = c.state != 0;
  RuZiv::InputString_Entry(handle)->cancelled = c.state == 2;
  interpreter.inputString = handle;
  // Relative to common event 1, which the interpreter was started with: 15000000 + 1 * 100 + 7 =
  // 15000107, the ID read back below.
  interpreter.inputTarget = 1600007;  // the common event's own text slot
  interpreter.inputText = "default";
  interpreter.inputNoCancel = c.noCancel;
  g_VariableStore.SetStringVar(15000107, "");

  RunFrame({&interpreter});
  EXPECT_EQ(interpreter.IsInterpreterRunning(), c.waits);
  if (c.waits) {
    EXPECT_EQ(interpreter.inputString, handle);
    EXPECT_EQ(g_TextInputActive, 1);
    EXPECT_EQ(g_VariableStore.GetStringVar(15000107), "");
    return;
  }
  EXPECT_EQ(interpreter.inputString, 0);
  EXPECT_EQ(RuZiv::InputString_GetState(handle), -1);  // deleted
  EXPECT_EQ(g_TextInputActive, 0);
  EXPECT_EQ(g_VariableStore.GetStringVar(15000107), c.stored);
  EXPECT_EQ(g_SystemState.textInputState, c.keyboardResult);
}

// noCancel holds Escape back only while the input is being typed: with state 1 and Escape in the
// same frame the input counts as cancelled and "default" is stored, not "ab". Automatic enter
// confirms from state 0 and stores what has been typed so far.
INSTANTIATE_TEST_SUITE_P(
    Ends, TextInputTest,
    ::testing::Values(
        TextInputCase{"StillTyping", 0, false, false, 230, 0, "ab", true, "", 0},
        TextInputCase{"Confirmed", 1, false, false, 230, 0, "ab", false, "ab", 0},
        // A backslash that is a character of its own becomes 01 02 01; the
        // 0x5C inside the double-byte "ソ" stays.
        TextInputCase{"ConfirmedWithBackslashes", 1, false, false, 230, 0, "a\\b\x83\x5C", false,
                      "a\x01\x02\x01"
                      "b\x83\x5C",
                      0},
        TextInputCase{"Cancelled", 2, false, false, 230, 0, "ab", false, "default", -1},
        TextInputCase{"EscapeCancels", 0, true, false, 230, 0, "ab", false, "default", -1},
        TextInputCase{"EscapeIgnoredWithoutCancel", 0, true, false, 230, 1, "ab", true, "", 0},
        TextInputCase{"EscapeAlwaysCancelsOldData", 0, true, false, 202, 1, "ab", false, "default", -1},
        TextInputCase{"EscapeInTheFrameOfConfirming", 1, true, false, 230, 1, "ab", false, "default", -1},
        TextInputCase{"AutomaticEnterConfirms", 0, false, true, 230, 1, "ab", false, "ab", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, AnInterpreterDestroyedDuringATextInputCancelsIt) {
  const std::int32_t handle = RuZiv::InputString_Make(100, 1, 0, 0, 0, 0);
  g_TextInputActive = 1;
  {
    // The end of this block runs the destructor, which must do all that a cancel does: delete the
    // input, clear the active flag, set the result to -1 and store the default text.
    EventInterpreter interpreter;
    interpreter.inputString = handle;
    // An absolute ID, as an interpreter that was never started has no common event to resolve a
    // relative one.
    interpreter.inputTarget = 3000002;
    interpreter.inputText = "default";
  }
  EXPECT_EQ(RuZiv::InputString_GetState(handle), -1);
  EXPECT_EQ(g_TextInputActive, 0);
  EXPECT_EQ(g_SystemState.textInputState, -1);
  EXPECT_EQ(g_VariableStore.GetStringVar(3000002), "default");
}

// A running main interpreter with a child, as a copy of the system state
// would take it.
void StartWithChild(EventInterpreter& main, const CommandList& childCommands) {
  // The list must be complete before list and current point into it; adding a command later could
  // move the elements and leave current dangling.
  main.ownList = ListOf({Command(CmdCallCommonEvent), Command(CmdWait, {3})});
  main.StartInterpreter(&main.ownList, 12, -1);
  main.current = &main.ownList[1];
  main.children.emplace_back();
  // The child keeps the address of childCommands, so that list must outlive main.
  main.children.front().StartInterpreter(&childCommands, 12, 1);
  main.children.front().caller = &main;
}

TEST_F(LifecycleTest, ACopyRunsItsOwnListAndLeavesTheTextInputToTheOriginal) {
  const CommandList childCommands = ListOf({Command(CmdWait, {3})});
  EventInterpreter original;
  StartWithChild(original, childCommands);
  original.inputString = RuZiv::InputString_Make(100, 1, 0, 0, 0, 0);
  {
    // Pointers into the original (list, current, the child's caller) must be set to the copy's own
    // members, or they would dangle once the original is gone. The child's list lies outside both
    // and stays as it is.
    const EventInterpreter copy = original;
    EXPECT_EQ(copy.list, &copy.ownList);
    EXPECT_EQ(copy.current, &copy.ownList[1]);
    EXPECT_EQ(copy.children.front().caller, &copy);
    EXPECT_EQ(copy.children.front().list, &childCommands);
    // If the copy held the handle too, its destructor at the end of this block would delete the
    // input the original is still waiting for.
    EXPECT_EQ(copy.inputString, 0);
  }
  EXPECT_EQ(RuZiv::InputString_GetState(original.inputString), 0);
  EXPECT_EQ(original.children.front().caller, &original);
  // Let go by hand, so that the destructor finds no input to cancel; inputTarget was never set
  // here.
  original.inputString = 0;
}

TEST_F(LifecycleTest, AMovedInterpreterKeepsItsPointersTheInputAndTheCurrentName) {
  const CommandList childCommands = ListOf({Command(CmdWait, {3})});
  std::vector<EventInterpreter> interpreters(1);
  StartWithChild(interpreters[0], childCommands);
  const std::int32_t handle = RuZiv::InputString_Make(100, 1, 0, 0, 0, 0);
  interpreters[0].inputString = handle;
  g_RunState.g_CurrentInterpreter = &interpreters[0];

  // A vector that grows moves its elements only if their move constructor is noexcept or they
  // cannot be copied. Otherwise it would copy here, and a copy has no input handle, so the check
  // of inputString would fail.
  interpreters.resize(20);  // moves the first one
  EventInterpreter& moved = interpreters[0];
  EXPECT_EQ(moved.list, &moved.ownList);
  EXPECT_EQ(moved.current, &moved.ownList[1]);
  EXPECT_EQ(moved.children.front().caller, &moved);
  EXPECT_EQ(moved.inputString, handle);
  EXPECT_EQ(g_RunState.g_CurrentInterpreter, &moved);
  // Still open, so the moved-from object gave up the handle before it was destroyed.
  EXPECT_EQ(RuZiv::InputString_GetState(handle), 0);
  moved.inputString = 0;
}

TEST_F(LifecycleTest, AnInterpreterThatGoesAwayHandsTheCurrentNameToItsCaller) {
  const CommandList childCommands = ListOf({Command(CmdWait, {3})});
  auto main = std::make_unique<EventInterpreter>();
  StartWithChild(*main, childCommands);
  g_RunState.g_CurrentInterpreter = &main->children.front();
  // Destroys the child while it is the current interpreter. The name must pass to its caller, or
  // it would point to freed memory.
  main->children.clear();
  EXPECT_EQ(g_RunState.g_CurrentInterpreter, main.get());
  // The main interpreter has no caller, so nothing is left to name.
  main.reset();
  EXPECT_EQ(g_RunState.g_CurrentInterpreter, nullptr);
}

}  // namespace
}  // namespace interpreter_test
