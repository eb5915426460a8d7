/*
 * Checks the text that tells where event processing stood, as error messages quote it. The first
 * group sets the running event numbers and line as globals and compares the whole text. The second
 * links three interpreters into a call chain and makes one of them current, whereupon its own
 * events and line are used and its callers are added. All of this state is global, so both
 * fixtures put back what they change.
 */
#include "game/shell/errors/event_position.h"

#include <gtest/gtest.h>

#include "game/interpreter/call_chain_text.h"
#include "game/interpreter/event_interpreter.h"
#include "game/messages/message_lookup.h"
#include "game/shell/state/run_state.h"

namespace {

struct PositionCase {
  std::int32_t language;
  std::int32_t mapEvent;
  std::int32_t commonEvent;
  std::int32_t line;
  const char* expected;
};

class EventPositionTest : public ::testing::TestWithParam<PositionCase> {
 protected:
  void TearDown() override {
    g_Language = -1;
    g_RunningMapEvent = -1;
    g_RunningCommonEvent = -1;
    g_RunningLine = 0;
  }
};

TEST_P(EventPositionTest, NamesTheEventsThatRunAndTheLine) {
  const PositionCase& c = GetParam();
  g_Language = c.language;
  g_RunningMapEvent = c.mapEvent;
  g_RunningCommonEvent = c.commonEvent;
  g_RunningLine = c.line;
  EXPECT_EQ(GetEventPositionText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    RunningPosition, EventPositionTest,
    ::testing::Values(PositionCase{0, -1, -1, 0, "処理地点:【行 0 】"},
                      PositionCase{0, 5, -1, 30, "処理地点:【マップEv 5 行 30 】"},
                      PositionCase{0, -1, 12, 4, "処理地点:【コモンEv 12 行 4 】"},
                      PositionCase{0, 5, 12, 4, "処理地点:【マップEv 5 コモンEv 12 行 4 】"},
                      PositionCase{1, 5, 12, 4, "Process mark:[MapEv 5 CommonEv 12 Live 4] "}));

// Map event 2 at line 12 called common event 3, which at line 6 called
// common event 8, now at line 4.
class CallChainTest : public ::testing::Test {
 protected:
  CallChainTest() {
    g_Language = 0;
    outer_.mapEvent = 2;
    outer_.line = 12;
    EventInterpreter& middle = AddChild(outer_, -1, 3, 6);
    AddChild(middle, -1, 8, 4);
  }
  // The current interpreter points into outer_, which dies with the fixture, so the pointer has to
  // be cleared here.
  ~CallChainTest() override {
    g_RunState.g_CurrentInterpreter = nullptr;
    g_Language = -1;
  }

  // Both directions are linked, the child in its parent's list and the caller in the child,
  // because the chain is followed up as well as down.
  static EventInterpreter& AddChild(EventInterpreter& parent, std::int32_t mapEvent, std::int32_t commonEvent,
                                    std::int32_t line) {
    EventInterpreter& child = parent.children.emplace_back();
    child.caller = &parent;
    child.mapEvent = mapEvent;
    child.commonEvent = commonEvent;
    child.line = line;
    return child;
  }
  EventInterpreter& middle() { return outer_.children.front(); }
  EventInterpreter& inner() { return middle().children.front(); }

  EventInterpreter outer_;
};

TEST_F(CallChainTest, TheProcessingPointOfACalledInterpreterNamesItsCallers) {
  g_RunningLine = 99;  // the running interpreter's own line counts
  g_RunState.g_CurrentInterpreter = &inner();
  EXPECT_EQ(GetEventPositionText(), "処理地点:【コモンEv 8 行 4 】       <=[ Common3 line5 <- Ev2  line11 ]");
  g_RunState.g_CurrentInterpreter = &outer_;
  EXPECT_EQ(GetEventPositionText(), "処理地点:【マップEv 2 行 12 】");
}

TEST_F(CallChainTest, TheChainRunsUpFromTheInterpreterOrDownFromTheOutermostCaller) {
  EXPECT_EQ(FormatEventCallChain(&inner(), true), "Common8 line4 <- \r\nCommon3 line5 <- \r\nEv2  line11");
  // Downwards the text begins at the outermost caller and runs on to the innermost interpreter,
  // even though the middle one was passed.
  EXPECT_EQ(FormatEventCallChain(&middle(), false), "Ev2  line11 -> \r\nCommon3 line5 -> \r\nCommon8 line4");
  // With both numbers set, the map event comes before the common event in the same entry.
  middle().mapEvent = 2;
  EXPECT_EQ(FormatEventCallChain(&middle(), true), "Ev2 Common3 line5 <- \r\nEv2  line11");
  EXPECT_EQ(FormatEventCallChain(nullptr, true), "");
}

}  // namespace
