#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_index.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/calls/parallel_common_events.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/support/gamedata/common_event_writer.h"
#include "tests/support/temp_dir.h"

namespace interpreter_test {
namespace {

constexpr std::int32_t kReturnValueBit = 1 << 24;
constexpr std::int32_t kCommonSelfBase = 15000000;

std::int32_t Var(std::int32_t id) { return g_VariableStore.GetVar(id); }

EventCommand CallByNumber(std::int32_t number, std::int32_t word = 0, std::vector<std::int32_t> rest = {}) {
  std::vector<std::int32_t> args = {number, word};
  args.insert(args.end(), rest.begin(), rest.end());
  return Command(CmdCallCommonEvent, std::move(args));
}

EventCommand CallByName(std::string name, std::int32_t word = 0, std::vector<std::int32_t> rest = {}) {
  std::vector<std::int32_t> args = {0, word};
  args.insert(args.end(), rest.begin(), rest.end());
  return WithText(Command(CmdCallCommonEventByName, std::move(args)), std::move(name));
}

CommonEventRecord Record(const std::string& name, CommandList commands, std::uint8_t trigger = 0x20) {
  CommonEventRecord record = ConstructCommonEventRecord();
  record.name = name;
  record.commands = std::move(commands);
  record.trigger = trigger;
  return record;
}

class CommonEventCallTest : public InterpreterTest {
 protected:
  CommonEventCallTest() : saved_(g_CommonEvents) {}
  ~CommonEventCallTest() override {
    g_CommonEvents = saved_;
    g_CommonEventNameIndex.clear();
    g_CommonExportFileIndex.clear();
    g_RunState.g_ReservedCommonEvent = -1;
  }

  void Install(CommonEventList list) {
    g_CommonEvents = std::move(list);
    ResizeCommonEventList(g_CommonEvents, static_cast<std::int32_t>(g_CommonEvents.size()));
    IndexCommonEventNames(g_CommonEvents);
  }

  // Runs common event `position` in a top-level interpreter for one frame.
  void RunCommonEventFrame(std::int32_t position) {
    top.StartInterpreter(&g_CommonEvents[static_cast<std::size_t>(position)].commands, -1, position);
    RunFrame({&top});
  }

  EventInterpreter top;

 private:
  CommonEventList saved_;
};

// The callee stores its return value in its self variable 10; the caller
// tests the received value on the next line.
CommonEventList CallerAndCallee(EventCommand call) {
  CommonEventRecord callee = Record("Callee", ListOf({Set(0, 1600010, 99)}));
  callee.returnSelfVariable = 10;
  return {Record("Caller",
                 ListOf({std::move(call), If(0, kV2, kEqual, 99), Case(0, 1), Set(1, kV0, 1), EndIf(0)})),
          std::move(callee)};
}

TEST_F(CommonEventCallTest, ArgumentsAndReturnValueInTheSameFrame) {
  // Two numbers 7 and 8, one literal text, a return value into V2.
  const std::int32_t word = 2 | (1 << 4) | (1 << 12) | kReturnValueBit;
  for (EventCommand call :
       {CallByNumber(500001, word, {7, 8, 0, kV2}), CallByName("Callee", word, {7, 8, 0, kV2})}) {
    call.strings.resize(2);
    call.strings[1] = "arg";
    Install(CallerAndCallee(call));
    g_VariableStore.SetVar(kV0, 0);
    g_VariableStore.SetVar(kV2, 0);
    RunCommonEventFrame(0);
    EXPECT_EQ(Var(kCommonSelfBase + 100), 7);
    EXPECT_EQ(Var(kCommonSelfBase + 101), 8);
    EXPECT_EQ(g_VariableStore.GetStringVar(kCommonSelfBase + 105), "arg");
    EXPECT_EQ(Var(kV2), 99);
    EXPECT_EQ(Var(kV0), 1) << "the caller saw the value in the frame the callee ended";
    EXPECT_FALSE(top.IsInterpreterRunning());
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(CommonEventCallTest, NoReturnSlotLeavesTheTarget) {
  EventCommand call = CallByNumber(500001, kReturnValueBit, {kV2});
  CommonEventList list = CallerAndCallee(call);
  list[1].returnSelfVariable = -1;
  Install(list);
  g_VariableStore.SetVar(kV2, 5);
  RunCommonEventFrame(0);
  EXPECT_EQ(Var(kV2), 5);
}

// The child of a call is kept for the next one: it starts as a new one
// would. The callee leaves a branch result deep down (level 70, kept by no
// reset) that a case label of its next run would take.
TEST_F(CommonEventCallTest, EachCallStartsAsANewChildWhateverTheLastOneLeft) {
  const CommandList callee = ListOf({Case(70, 1), Add(71, kV0, 1), EndIf(70), If(70, kV1, kEqual, 1)});
  Install({Record("Caller", ListOf({CallByNumber(500001), CallByNumber(500001), CallByNumber(500001)})),
           Record("Callee", callee)});
  g_VariableStore.SetVar(kV0, 0);
  g_VariableStore.SetVar(kV1, 1);
  RunCommonEventFrame(0);
  EXPECT_FALSE(top.IsInterpreterRunning());
  EXPECT_EQ(Var(kV0), 0) << "a call took the branch result of the one before";
  EXPECT_TRUE(reports().empty());
}

TEST_F(CommonEventCallTest, RelativeRecursionStopsOnePastTheDepthLimit) {
  Install({Record("Self", ListOf({Add(0, kV0, 1), CallByNumber(600100)}))});
  g_VariableStore.SetVar(kV0, 0);
  RunCommonEventFrame(0);
  // Depths 0 to 501 ran; the interpreter at depth 501 was refused.
  EXPECT_EQ(Var(kV0), kMaxCommonEventDepth + 2);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(
      reports()[0].find(LookupMessage(
          "【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。")),
      std::string::npos);
  EXPECT_FALSE(top.IsInterpreterRunning());
}

// Bit 8 of the argument word expands the name, reading this map event's self
// variables on the current map (not on the map the caller started on) and
// leaving layout escapes in place.
TEST_F(CommonEventCallTest, ANameIsExpandedWhenItsCallAsks) {
  constexpr std::int32_t kExpandName = 1 << 8;
  struct Case {
    const char* name;
    std::int32_t word;
    std::string callee;
    std::int32_t ran;  // the value the callee that ran sets V1 to; 0: none ran
  };
  const Case cases[] = {
      {"Verbatim", 0, "E\\v[0]", 1},
      {"AVariable", kExpandName, "E\\v[0]", 2},
      {"ASelfVariableOfTheCurrentMap", kExpandName, "E\\self[0]", 3},
      {"ALayoutEscapeStays", kExpandName, "E\\f[8]", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install({Record("E\\v[0]", ListOf({Set(0, kV1, 1)})), Record("E5", ListOf({Set(0, kV1, 2)})),
             Record("E0", ListOf({Set(0, kV1, 3)})), Record("E\\f[8]", ListOf({Set(0, kV1, 4)})),
             Record("E7", ListOf({Set(0, kV1, 9)})), Record("A", ListOf({CallByName(c.callee, c.word)}))});
    g_VariableStore.SetVar(kV0, 5);
    g_VariableStore.SetVar(kV1, 0);
    g_CurrentMap.mapId = game_test_support::kWorldMapId;
    g_VariableStore.SetVar(1000120, 7);  // self variable 0 of map event 12 on the world's map
    top.StartInterpreter(&g_CommonEvents[5].commands, 12, 5);
    g_CurrentMap.mapId = game_test_support::kWorldMapId + 1;
    RunFrame({&top});
    EXPECT_EQ(Var(kV1), c.ran);
  }
}

TEST_F(CommonEventCallTest, NameCalledRecursionIsHeldToTheSameLimit) {
  Install({Record("Self", ListOf({Add(0, kV0, 1), CallByName("Self")}))});
  g_VariableStore.SetVar(kV0, 0);
  RunCommonEventFrame(0);
  EXPECT_EQ(Var(kV0), kMaxCommonEventDepth + 2);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find(
                LookupMessage("コモン挿入：500階層以上呼び出そうとしています！処理を見直してください。")),
            std::string::npos);
}

TEST_F(CommonEventCallTest, RelativeNumbersAreClampedToTheList) {
  // 600099 from the first common event names the first one again (clamped);
  // 600200 from it names the last.
  Install({Record("A", ListOf({If(0, kV0, kEqual, 0), Case(0, 1), Set(1, kV0, 1), At(1, CallByNumber(600099)),
                               EndIf(0)})),
           Record("B", ListOf({})), Record("C", ListOf({Set(0, kV1, 3)}))});
  g_VariableStore.SetVar(kV0, 0);
  RunCommonEventFrame(0);
  EXPECT_EQ(Var(kV0), 1);
  EXPECT_TRUE(reports().empty()) << (reports().empty() ? "" : reports()[0]);
  Install({Record("A", ListOf({CallByNumber(600200)})), Record("B", ListOf({})),
           Record("C", ListOf({Set(0, kV1, 3)}))});
  RunCommonEventFrame(0);
  EXPECT_EQ(Var(kV1), 3);
}

TEST_F(CommonEventCallTest, RelativeNumbersCountFromTheRunningCommonEvent) {
  // From B, the middle one: 600099 is A and 600101 is C, for calls and for
  // reservations alike.
  Install(
      {Record("A", ListOf({Set(0, kV0, 1)})),
       Record("B", ListOf({CallByNumber(600099), CallByNumber(600101), Command(CmdReserveEvent, {600101})})),
       Record("C", ListOf({Set(0, kV1, 3)}))});
  g_VariableStore.SetVar(kV0, 0);
  g_VariableStore.SetVar(kV1, 0);
  RunCommonEventFrame(1);
  EXPECT_EQ(Var(kV0), 1);
  EXPECT_EQ(Var(kV1), 3);
  EXPECT_EQ(g_RunState.g_ReservedCommonEvent, 2);

  // A called common event counts from its own position, not its caller's.
  Install({Record("A", ListOf({CallByNumber(500001)})), Record("B", ListOf({CallByNumber(600101)})),
           Record("C", ListOf({Set(0, kV2, 5)}))});
  g_VariableStore.SetVar(kV2, 0);
  RunCommonEventFrame(0);
  EXPECT_EQ(Var(kV2), 5);
  EXPECT_TRUE(reports().empty());
}

TEST_F(CommonEventCallTest, ReserveSetsTheReservedCommonEvent) {
  Install({Record("A", ListOf({Command(CmdReserveEvent, {500002}), Command(CmdReserveEvent, {500001})})),
           Record("B", ListOf({})), Record("C", ListOf({}))});
  RunCommonEventFrame(0);
  EXPECT_EQ(g_RunState.g_ReservedCommonEvent, 1);
}

TEST_F(CommonEventCallTest, ReservingAMapEventNeedsAPageItHas) {
  struct Case {
    std::int32_t pageCount;
    std::int32_t page;
    bool requested;
  };
  const Case cases[] = {{1, 0, true},  {1, 5, false}, {1, 1, false},
                        {1, -1, true}, {3, 2, true},  {3, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pageCount << " pages, page " << c.page);
    MapEvent& event = *g_CurrentMap.FindMapEventById(12);
    event.commands = ListOf({Set(0, kV1, 12)});
    event.pageCount = c.pageCount;
    event.startRequest = 0;
    Install({Record("A", ListOf({Command(CmdReserveEvent, {12, c.page})}))});
    RunCommonEventFrame(0);
    EXPECT_EQ(event.startRequest, c.requested ? 1 : 0);
  }
}

// The page operand is read only for an event the map has: a read can draw a
// random number (8,000,009: 0 to 9) or report (3,000,000 names a string).
TEST_F(CommonEventCallTest, ReservingAMissingMapEventLeavesItsPageOperandUnread) {
  struct Case {
    std::int32_t event;
    std::int32_t pageOperand;
    bool drawn;
    std::size_t reports;
  };
  const Case cases[] = {
      {12, 8000009, true, 0}, {13, 8000009, false, 0}, {12, 3000000, false, 1}, {13, 3000000, false, 0}};
  const std::uint32_t savedRandom = GameRandom(kGameRandomRead);
  g_CurrentMap.FindMapEventById(12)->commands = ListOf({Set(0, kV1, 12)});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "event " << c.event << ", page operand " << c.pageOperand);
    ClearReports();
    Install({Record("A", ListOf({Command(CmdReserveEvent, {c.event, c.pageOperand})}))});
    GameRandom(kGameRandomSet, 1);
    RunCommonEventFrame(0);
    // From the state 1, one draw leaves the state 16807.
    EXPECT_EQ(GameRandom(kGameRandomRead), c.drawn ? 16807u : 1u);
    EXPECT_EQ(reports().size(), c.reports);
  }
  GameRandom(kGameRandomSet, savedRandom);
}

TEST_F(CommonEventCallTest, OnlyTheAutomaticCommonEventsCopiedAtInitialisationStart) {
  // B counts its runs in V1 and ends its own condition (V0 == 0). It is only
  // called when the main interpreter is initialised, and switched to
  // automatic start afterwards.
  Install({Record("A", ListOf({})), Record("B", ListOf({Add(0, kV1, 1), Set(0, kV0, 1)}))});
  g_VariableStore.SetVar(kV0, 0);
  g_VariableStore.SetVar(kV1, 0);
  EventInterpreter mainInterpreter;
  mainInterpreter.InitInterpreter(0, 1);
  g_CommonEvents[1].trigger = 0x21;
  g_CommonEvents[1].startConditionVariable = kV0;
  RunFrame({&mainInterpreter});
  EXPECT_EQ(Var(kV1), 0) << "B was not automatic when the interpreter was initialised";
  EXPECT_EQ(Var(kV0), 0);

  mainInterpreter.InitInterpreter(0, 1);
  RunFrame({&mainInterpreter});
  EXPECT_EQ(Var(kV1), 1);
  // The copy runs as it was taken: commands changed since do not.
  g_CommonEvents[1].commands = ListOf({Add(0, kV2, 1), Set(0, kV0, 1)});
  g_VariableStore.SetVar(kV0, 0);
  g_VariableStore.SetVar(kV2, 0);
  RunFrame({&mainInterpreter});
  EXPECT_EQ(Var(kV1), 2);
  EXPECT_EQ(Var(kV2), 0);
  EXPECT_TRUE(reports().empty());
}

TEST_F(CommonEventCallTest, CommonFileIsAppendedOnceAndCalledByItsNames) {
  test_support::TempDir dir;
  dir.WriteFile("extra.common",
                test_gamedata::WriteCommonExportFile(
                    {test_gamedata::StoredCommonEvent(Record("First", ListOf({Add(0, kV0, 1)}))),
                     test_gamedata::StoredCommonEvent(Record("Second", ListOf({Add(0, kV1, 1)})))}));
  const std::string file = dir / "extra.common";
  Install({Record("A", ListOf({CallByName(file), CallByName("Second"), CallByName(file)}))});
  g_VariableStore.SetVar(kV0, 0);
  g_VariableStore.SetVar(kV1, 0);
  top.main = 1;  // only the main interpreter's scripts may read .common files
  RunCommonEventFrame(0);
  ASSERT_EQ(g_CommonEvents.size(), 3u);
  EXPECT_EQ(g_CommonEvents[2].id, 2);
  EXPECT_EQ(Var(kV0), 2) << "the file's first common event ran for both calls";
  EXPECT_EQ(Var(kV1), 1) << "its names joined the index";
  EXPECT_EQ(g_VariableStore.commonSelfInts.size(), 3u);
  g_VariableStore.SetVar(kCommonSelfBase + 250, 4);
  EXPECT_EQ(Var(kCommonSelfBase + 250), 4);

  // A parallel script may not read one.
  EventInterpreter parallel;
  parallel.StartInterpreter(&g_CommonEvents[0].commands, -1, 0);
  RunFrame({&parallel});
  EXPECT_EQ(g_CommonEvents.size(), 3u);
  EXPECT_EQ(reports().size(), 2u);
}

// Event 12 holds three pages, page n setting V1 to 10 + n; page 1 is the
// active one. A negative page index runs the active page, any other index
// that page of the event's data; an index at the page count runs nothing.
TEST_F(CommonEventCallTest, MapEventCallRunsTheActivePageOrTheNamedPage) {
  MapEvent& event = *g_CurrentMap.FindMapEventById(12);
  event.eventData.pageCount = 3;
  event.eventData.pages.assign(3, EventPage());
  for (std::int32_t n = 0; n < 3; ++n)
    event.eventData.pages[static_cast<std::size_t>(n)].commands = ListOf({Set(0, kV1, 10 + n)});
  event.pageCount = 3;
  event.activePage = 1;
  event.commands = event.eventData.pages[1].commands;
  struct Case {
    std::int32_t page;
    std::int32_t v1;
  };
  const Case cases[] = {{-1, 11}, {-5, 11}, {0, 10}, {1, 11}, {2, 12}, {3, 0}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page);
    Install({Record("A", ListOf({CallByNumber(12, c.page)}))});
    g_VariableStore.SetVar(kV1, 0);
    RunCommonEventFrame(0);
    EXPECT_EQ(Var(kV1), c.v1) << "the page ran in the frame of the call";
    EXPECT_FALSE(top.IsInterpreterRunning());
  }
  // The page's child runs for the event it names, at depth 0.
  Install({Record("A", ListOf({CallByNumber(12, 2), Set(0, kV2, 1)}))});
  event.eventData.pages[2].commands = ListOf({Command(CmdWait, {1})});
  top.StartInterpreter(&g_CommonEvents[0].commands, -1, 0);
  RunFrame({&top});
  ASSERT_EQ(top.children.size(), 1u);
  EXPECT_EQ(top.children.front().mapEvent, 12);
  EXPECT_EQ(top.children.front().depth, 0);
  // Another map event's page and a missing event: nothing, and in normal
  // play no report either.
  Install({Record("A", ListOf({CallByNumber(13, -1), CallByNumber(0, 0)}))});
  RunCommonEventFrame(0);
  EXPECT_TRUE(reports().empty()) << "missing events are reported in test play only";
}

TEST_F(CommonEventCallTest, MainInterpreterStartsReservedThenAutomaticCommonEvents) {
  // B starts automatically while V0 == 0; C has operator 7 and never does.
  CommonEventRecord automatic = Record("B", ListOf({Add(0, kV1, 1)}), 0x21);
  automatic.startConditionVariable = kV0;
  CommonEventRecord never = Record("C", ListOf({Add(0, kV2, 1)}), 0x71);
  Install({Record("A", ListOf({Set(0, kV0, 1)})), automatic, never});
  g_VariableStore.SetVar(kV0, 5);
  g_VariableStore.SetVar(kV1, 0);
  g_VariableStore.SetVar(kV2, 0);
  EventInterpreter mainInterpreter;
  mainInterpreter.InitInterpreter(0, 1);
  g_RunState.g_ReservedCommonEvent = 0;
  RunFrame({&mainInterpreter});
  EXPECT_EQ(Var(kV0), 1);
  EXPECT_EQ(g_RunState.g_ReservedCommonEvent, -1);
  RunFrame({&mainInterpreter});
  EXPECT_EQ(Var(kV1), 0) << "V0 is not 0";
  g_VariableStore.SetVar(kV0, 0);
  RunFrame({&mainInterpreter});
  EXPECT_GE(Var(kV1), 1);
  EXPECT_EQ(Var(kV2), 0);
}

TEST_F(CommonEventCallTest, MissingEventsAreReportedInTestPlay) {
  const std::int32_t savedTestPlay = g_TestPlay;
  g_TestPlay = 1;
  Install({Record("A", ListOf({CallByNumber(500009), CallByNumber(13, -1), CallByName("Nobody")}))});
  RunCommonEventFrame(0);
  g_TestPlay = savedTestPlay;
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_NE(reports()[0].find(LookupMessage("【テストプレイ専用エラー】")), std::string::npos);
  EXPECT_NE(reports()[1].find("13"), std::string::npos);
  // The common event by its number less 500000, the page counted from 1 (the
  // active page, -1, shows as 0).
  EXPECT_EQ(reports(),
            (std::vector<std::string>{
                "【テストプレイ専用エラー】|存在しないコモンEv9を呼び出そうとしました|",
                "【テストプレイ専用エラー】|存在しないマップEv13,ページ0を呼び出そうとしました|"}));
}

TEST_F(CommonEventCallTest, StartConditionOperators) {
  g_VariableStore.SetVar(kV0, 6);
  struct Case {
    std::uint8_t trigger;
    std::int32_t value;
    bool holds;
  };
  const Case cases[] = {{0x01, 5, true},  {0x01, 6, false}, {0x11, 6, true},  {0x21, 6, true},
                        {0x21, 7, false}, {0x31, 6, true},  {0x41, 6, false}, {0x41, 7, true},
                        {0x51, 6, false}, {0x61, 4, true},  {0x61, 5, false}, {0x71, 6, false},
                        {0xF1, 0, false}};
  for (const Case& c : cases) {
    CommonEventRecord record = ConstructCommonEventRecord();
    record.trigger = c.trigger;
    record.startConditionVariable = kV0;
    record.startConditionValue = c.value;
    EXPECT_EQ(CommonEventStartConditionHolds(record), c.holds) << int{c.trigger} << " " << c.value;
  }
}

TEST_F(CommonEventCallTest, ParallelCommonEventStopsAndStartsAgainFromItsFirstLine) {
  // Parallel while V1 == 1.
  CommonEventRecord parallel = Record("P", ListOf({Add(0, kV0, 1), WaitFrames(0, 10), Add(0, kV2, 1)}), 0x22);
  parallel.startConditionVariable = kV1;
  parallel.startConditionValue = 1;
  Install({Record("A", ListOf({})), parallel});
  g_VariableStore.SetVar(kV0, 0);
  g_VariableStore.SetVar(kV1, 0);
  g_VariableStore.SetVar(kV2, 0);
  const auto step = [](ParallelCommonEvent& slot) {
    g_RunState.g_CommandsThisFrame = 0;
    StepParallelCommonEvent(slot);
  };

  ParallelCommonEvent slot = ConstructParallelCommonEvent(1);
  EXPECT_EQ(ParallelCommonEventTriggerKind(slot), kTriggerParallelWhile);
  EXPECT_TRUE(slot.interpreters.empty());
  step(slot);
  EXPECT_EQ(Var(kV0), 0);

  g_VariableStore.SetVar(kV1, 1);
  RefreshParallelCommonEvent(slot);
  ASSERT_EQ(slot.interpreters.size(), 1u);
  step(slot);
  EXPECT_EQ(Var(kV0), 1);

  g_VariableStore.SetVar(kV1, 0);
  RefreshParallelCommonEvent(slot);
  EXPECT_TRUE(slot.interpreters.empty()) << "dropped where it waited";
  g_VariableStore.SetVar(kV1, 1);
  RefreshParallelCommonEvent(slot);
  step(slot);
  EXPECT_EQ(Var(kV0), 2) << "started again at its first line";
  for (std::int32_t frame = 0; frame < 12; ++frame) step(slot);
  EXPECT_EQ(Var(kV2), 1);
  EXPECT_EQ(Var(kV0), 3) << "ended, then started again in the next frame";
}

TEST_F(CommonEventCallTest, ParallelAlwaysIgnoresItsCondition) {
  CommonEventRecord always = Record("P", ListOf({Add(0, kV0, 1)}), 0x73);
  Install({always});
  ParallelCommonEvent slot = ConstructParallelCommonEvent(0);
  EXPECT_EQ(slot.interpreters.size(), 1u);
  Install({Record("Q", ListOf({}), 0x71)});
  RefreshParallelCommonEvent(slot);
  EXPECT_TRUE(slot.interpreters.empty());
}

TEST_F(CommonEventCallTest, EveryParallelSlotStepsOnceAFrameInOrder) {
  // More slots than the step looks ahead; two of them inactive. Each active
  // one counts V0 up and keeps the count it saw in its self variable 0.
  constexpr std::int32_t kSlots = 20;
  const auto inactive = [](std::int32_t position) { return position == 4 || position == 17; };
  CommonEventList list;
  for (std::int32_t position = 0; position < kSlots; ++position) {
    CommonEventRecord record =
        Record("P", ListOf({Add(0, kV0, 1), Command(CmdVariableOperation, {1600000, kV0, 0, 0x08})}), 0x23);
    if (inactive(position)) {
      record.trigger = 0x22;  // parallel while V1 == 1, which it is not
      record.startConditionVariable = kV1;
      record.startConditionValue = 1;
    }
    list.push_back(std::move(record));
  }
  Install(std::move(list));
  g_VariableStore.commonSelfInts.assign(kSlots, std::vector<std::int32_t>(100, 0));
  g_VariableStore.SetVar(kV0, 0);
  g_VariableStore.SetVar(kV1, 0);
  std::vector<ParallelCommonEvent> slots;
  for (std::int32_t position = 0; position < kSlots; ++position)
    slots.push_back(ConstructParallelCommonEvent(position));

  for (std::int32_t frame = 1; frame <= 2; ++frame) {
    g_RunState.g_CommandsThisFrame = 0;
    StepParallelCommonEvents(slots);
    std::int32_t expected = (frame - 1) * (kSlots - 2);
    for (std::int32_t position = 0; position < kSlots; ++position) {
      const std::int32_t seen = Var(kCommonSelfBase + position * 100);
      if (inactive(position)) {
        EXPECT_EQ(seen, 0) << "slot " << position;
      } else {
        EXPECT_EQ(seen, ++expected) << "slot " << position << ", frame " << frame;
      }
    }
  }
}

}  // namespace
}  // namespace interpreter_test
