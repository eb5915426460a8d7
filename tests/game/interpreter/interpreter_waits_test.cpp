// The waits of the interpreter's step in their order of priority, and the
// frame wait's timing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "library/input/RzInputString.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

// The string variable that receives a text input.
constexpr std::int32_t kInputTarget = 3000000;

RuZiv::InputStringEntry& EntryOf(std::int32_t handle) { return *RuZiv::InputString_Entry(handle); }

void OpenTextInput(EventInterpreter& interpreter, const char* typed) {
  interpreter.inputString = RuZiv::InputString_Make(100, 1, 0, 0, 0, 0);
  RuZiv::InputString_SetText(interpreter.inputString, typed);
  interpreter.inputTarget = kInputTarget;
  interpreter.inputText = "default";
}

// The waits in the order RunInterpreter looks at them. Waits that clear
// themselves once their condition is gone show when they were looked at;
// the others (transfer, message, transition, key input) only hold.
enum WaitRank {
  kChildRank = 1,
  kTextInputRank,
  kTransferRank,
  kMessageRank,
  kTransitionRank,
  kPendingCharacterRank,
  kRoutesRank,
  kScrollRank,
  kKeyInputRank,
  kFramesRank,
};

// The move-route command that asked to wait for map event 12.
const EventCommand kRouteCommand = Command(CmdMoveRoute, {12});

// Puts every self-clearing wait ranked below `rank` into the state in which it
// clears itself (or, for the frame wait, counts down) when it is looked at.
void ArmWaitsBelow(EventInterpreter& interpreter, WaitRank rank) {
  if (rank < kTextInputRank) {
    OpenTextInput(interpreter, "typed");
    EntryOf(interpreter.inputString).done = 1;
  }
  if (rank < kPendingCharacterRank) {
    interpreter.pendingCharacter = 12;
    interpreter.current = &kRouteCommand;
  }
  if (rank < kRoutesRank) interpreter.routeWait = 1;
  if (rank < kScrollRank) interpreter.scrollWait = 1;
  interpreter.waitFrames = 10;
}

// Whether each of those waits was looked at in the last frame.
void ExpectWaitsBelowLookedAt(const EventInterpreter& interpreter, WaitRank rank, bool lookedAt) {
  if (rank < kTextInputRank) {
    EXPECT_EQ(interpreter.inputString == 0, lookedAt) << "text input";
    EXPECT_EQ(g_VariableStore.GetStringVar(kInputTarget) == "typed", lookedAt) << "text input";
  }
  if (rank < kPendingCharacterRank) {
    EXPECT_EQ(interpreter.pendingCharacter == kNoPendingCharacter, lookedAt) << "character route";
  }
  if (rank < kRoutesRank) {
    EXPECT_EQ(interpreter.routeWait == 0, lookedAt) << "all routes";
  }
  if (rank < kScrollRank) {
    EXPECT_EQ(interpreter.scrollWait == 0, lookedAt) << "scroll";
  }
  EXPECT_EQ(interpreter.waitFrames, lookedAt ? 9 : 10) << "frames";
}

struct WaitCase {
  const char* name;
  WaitRank rank;
  // Makes the wait hold; false for the cases whose condition does not hold.
  bool holds;
  std::function<void(EventInterpreter&)> arm;
  std::function<void(EventInterpreter&)> release;
};

const CommandList kChildCommands = ListOf({Command(CmdWait, {100})});

std::vector<WaitCase> WaitCases() {
  auto nothing = [](EventInterpreter&) {};
  return {
      {"child running", kChildRank, true,
       [](EventInterpreter& i) {
         i.children.emplace_back();
         i.children.front().StartInterpreter(&kChildCommands, -1, 1);
         i.children.front().caller = &i;
       },
       [](EventInterpreter& i) { i.children.front().EndScript(); }},
      {"text input being typed", kTextInputRank, true, [](EventInterpreter& i) { OpenTextInput(i, "typed"); },
       [](EventInterpreter& i) { EntryOf(i.inputString).done = 1; }},
      {"internet transfer", kTransferRank, true, [](EventInterpreter& i) { i.transferWait = 1; },
       [](EventInterpreter& i) { i.transferWait = 0; }},
      {"message window", kMessageRank, true, [](EventInterpreter& i) { i.messageWait = 1; },
       [](EventInterpreter& i) { i.messageWait = 0; }},
      {"transition with hold", kTransitionRank, true,
       [](EventInterpreter&) {
         g_RunState.transitionRunning = 1;
         g_RunState.transitionHold = 1;
       },
       [](EventInterpreter&) { g_RunState.transitionRunning = 0; }},
      {"transition capturing the screen", kTransitionRank, true,
       [](EventInterpreter&) {
         g_RunState.transitionRunning = 1;
         g_RunState.captureRequested = 1;
       },
       [](EventInterpreter&) { g_RunState.transitionRunning = 0; }},
      {"transition without hold", kTransitionRank, false,
       [](EventInterpreter&) { g_RunState.transitionRunning = 1; }, nothing},
      {"map event's route", kPendingCharacterRank, true,
       [](EventInterpreter& i) {
         i.pendingCharacter = 12;
         i.current = &kRouteCommand;
         game_test_support::VariableWorld::Event(12).routeRunning = 1;
       },
       [](EventInterpreter&) { game_test_support::VariableWorld::Event(12).routeRunning = 0; }},
      {"character no longer on the map", kPendingCharacterRank, false,
       [](EventInterpreter& i) {
         static const EventCommand missing = Command(CmdMoveRoute, {4321});
         i.pendingCharacter = 4321;
         i.current = &missing;
       },
       nothing},
      {"all routes: the hero's", kRoutesRank, true,
       [](EventInterpreter& i) {
         i.routeWait = 1;
         g_Hero.routeRunning = 1;
       },
       [](EventInterpreter&) { g_Hero.routeRunning = 0; }},
      {"all routes: a map event's", kRoutesRank, true,
       [](EventInterpreter& i) {
         i.routeWait = 1;
         game_test_support::VariableWorld::Event(7999).routeRunning = 1;
       },
       [](EventInterpreter&) { game_test_support::VariableWorld::Event(7999).routeRunning = 0; }},
      {"all routes: a party member's", kRoutesRank, true,
       [](EventInterpreter& i) {
         i.routeWait = 1;
         g_Hero.partyMembers[4].routeRunning = 1;
       },
       [](EventInterpreter&) { g_Hero.partyMembers[4].routeRunning = 0; }},
      {"scroll across", kScrollRank, true,
       [](EventInterpreter& i) {
         i.scrollWait = 1;
         g_CurrentMap.scrollRemainingX = 64;
       },
       [](EventInterpreter&) { g_CurrentMap.scrollRemainingX = 0; }},
      {"scroll down", kScrollRank, true,
       [](EventInterpreter& i) {
         i.scrollWait = 1;
         g_CurrentMap.scrollRemainingY = 1;
       },
       [](EventInterpreter&) { g_CurrentMap.scrollRemainingY = 0; }},
      {"key input", kKeyInputRank, true, [](EventInterpreter& i) { i.keyWait = 1; },
       [](EventInterpreter& i) { i.keyWait = 0; }},
  };
}

// No transition, route or scroll left over from the case before.
void ClearWorldWaits() {
  g_RunState.transitionRunning = 0;
  g_RunState.transitionHold = 0;
  g_RunState.captureRequested = 0;
  g_Hero.routeRunning = 0;
  for (MapCharacter& member : g_Hero.partyMembers) member.routeRunning = 0;
  for (MapEvent& event : g_CurrentMap.mapEvents) event.routeRunning = 0;
  g_CurrentMap.scrollRemainingX = 0;
  g_CurrentMap.scrollRemainingY = 0;
  g_VariableStore.SetStringVar(kInputTarget, "");
}

using WaitOrderTest = InterpreterTest;

// Each wait, while it holds, keeps every wait below it from being looked at
// and the next command from running; once released, those below it are
// looked at in the same frame.
TEST_F(WaitOrderTest, EachWaitHoldsTheStepBeforeTheWaitsBelowIt) {
  const CommandList commands = ListOf({});
  for (const WaitCase& c : WaitCases()) {
    SCOPED_TRACE(c.name);
    ClearWorldWaits();
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&commands, -1, 1);
    c.arm(interpreter);
    ArmWaitsBelow(interpreter, c.rank);

    RunFrame({&interpreter});
    ExpectWaitsBelowLookedAt(interpreter, c.rank, !c.holds);
    EXPECT_TRUE(interpreter.IsInterpreterRunning());
    EXPECT_EQ(interpreter.line, 0);

    if (c.holds) {
      c.release(interpreter);
      RunFrame({&interpreter});
      ExpectWaitsBelowLookedAt(interpreter, c.rank, true);
      EXPECT_TRUE(interpreter.children.empty());
    }
    // The frame wait, last of all, still holds the list.
    EXPECT_TRUE(interpreter.IsInterpreterRunning());
  }
  EXPECT_TRUE(reports().empty());
}

struct FrameWaitCase {
  std::int32_t frameStep;
  std::int32_t operand;
  // Frames after the frame of the wait command in which the next line runs.
  std::int32_t resumesAfter;
};

class CmdWaitTimingTest : public InterpreterTest, public ::testing::WithParamInterface<FrameWaitCase> {};

TEST_P(CmdWaitTimingTest, TheNextLineRunsAfterTheWaitInSixtiethsOfASecond) {
  const FrameWaitCase& c = GetParam();
  g_FrameStep = c.frameStep;
  g_VariableStore.SetVar(2000001, 10);
  const CommandList commands = ListOf({Command(CmdWait, {c.operand})});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 1);
  // The frame that runs the wait is frame 1.
  EXPECT_EQ(FramesUntilIdle(interpreter, 100) - 1, c.resumesAfter);
}

INSTANTIATE_TEST_SUITE_P(Frames, CmdWaitTimingTest,
                         ::testing::Values(FrameWaitCase{1, 10, 10},  // 60 frames a second
                                           FrameWaitCase{2, 10, 5},   // 30 frames a second
                                           FrameWaitCase{3, 10, 4},  // 20: 10 is not a whole number of frames
                                           FrameWaitCase{2, 1, 1},   // less than a frame still takes one
                                           FrameWaitCase{1, 0, 0},   // no wait: the same frame
                                           FrameWaitCase{1, -3, 0},  // a negative wait waits 0 frames
                                           FrameWaitCase{1, 2000001, 10},  // the operand read from a variable
                                           FrameWaitCase{60, 60, 1}));     // one frame a second

}  // namespace
}  // namespace interpreter_test
