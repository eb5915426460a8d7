// Relative variable access: the forms that name the running event's own
// values, the value watch, character operands and the arithmetic clamps.

#include "game/interpreter/variables/relative_variables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/event_position.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

using game_test_support::kWorldMapId;
using game_test_support::VariableWorld;

constexpr std::int32_t kNoSlot = 0;

struct RelativeCase {
  const char* name;
  std::int32_t mapEvent;
  std::int32_t commonEvent;
  std::int32_t id;
  bool text;
  // The slot the ID reaches for this interpreter; kNoSlot when none.
  std::int32_t absolute;
  // Without a slot: what a read gives and how many reports a write makes.
  const char* readWithoutSlot = "";
  std::size_t writeReports = 0;
};

class RelativeIdTest : public InterpreterTest, public ::testing::WithParamInterface<RelativeCase> {
 protected:
  // The store's own view of a slot on the world's map.
  static std::string Stored(const RelativeCase& c) {
    g_VariableStore.oneShotMapNumber = kWorldMapId;
    return c.text ? g_VariableStore.GetStringVar(c.absolute)
                  : std::to_string(g_VariableStore.GetVar(c.absolute));
  }
  static void Store(const RelativeCase& c, const std::string& value) {
    g_VariableStore.oneShotMapNumber = kWorldMapId;
    if (c.text) {
      g_VariableStore.SetStringVar(c.absolute, value);
    } else {
      g_VariableStore.SetVar(c.absolute, std::stoi(value));
    }
  }
  static std::string Read(EventInterpreter& interpreter, const RelativeCase& c) {
    return c.text ? interpreter.GetStringVarRelative(c.id) : std::to_string(interpreter.GetVarRelative(c.id));
  }
  static void Write(EventInterpreter& interpreter, const RelativeCase& c, const std::string& value) {
    if (c.text) {
      interpreter.SetStringVarRelative(c.id, value);
    } else {
      interpreter.SetVarRelative(c.id, std::stoi(value));
    }
  }
};

TEST_P(RelativeIdTest, ReachesTheRunningEventsOwnSlot) {
  const RelativeCase& c = GetParam();
  const CommandList commands = ListOf({});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, c.mapEvent, c.commonEvent);
  // The map self variables stay those of the map the list started on.
  g_CurrentMap.mapId = kWorldMapId + 1;

  if (c.absolute == kNoSlot) {
    EXPECT_EQ(Read(interpreter, c), c.readWithoutSlot);
    Write(interpreter, c, "42");
    EXPECT_EQ(reports().size(), c.writeReports);
    return;
  }
  Store(c, "31");
  EXPECT_EQ(Read(interpreter, c), "31");
  Write(interpreter, c, "42");
  EXPECT_EQ(Stored(c), "42");
  EXPECT_TRUE(reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RelativeIdTest,
    ::testing::Values(
        RelativeCase{"ThisEventsSelfVariable", 12, -1, 1100002, false, 1000122},
        RelativeCase{"ThisEventsLastSelfVariable", 12, -1, 1199999, false, 1000129},
        RelativeCase{"ThisCommonEventsSelfVariable", -1, 2, 1600003, false, 15000203},
        RelativeCase{"ThisCommonEventsLastSlot", 12, 1, 1699999, false, 15000199},
        RelativeCase{"ThisCommonEventsText", -1, 2, 1600005, true, 15000205},
        RelativeCase{"ThisEventsField", 12, -1, 9190003, false, 9100123},
        RelativeCase{"ThisEventsGraphic", 12, 0, 9199999, true, 9100129},
        RelativeCase{"AnAbsoluteMapSelfVariable", 12, 1, 1200005, false, 1200005},
        RelativeCase{"AnAbsoluteText", 12, 1, 3000001, true, 3000001},
        RelativeCase{"TheLowestVariableId", 12, 1, 1000000, false, 1000000},
        RelativeCase{"ANegativeConstant", 12, 1, -5, false, kNoSlot, "-5", 0},
        RelativeCase{"TheLargestConstant", 12, 1, 999999, false, kNoSlot, "999999", 0},
        // Without a map event the read gives 999,990 + the slot, a constant;
        // the write is refused and reported.
        RelativeCase{"ThisEventsSelfVariableWithoutAMapEvent", -1, 1, 1100002, false, kNoSlot, "999992", 1},
        RelativeCase{"ThisCommonEventsSelfVariableWithoutACommonEvent", 12, -1, 1600003, false, kNoSlot, "0",
                     0},
        // 9,099,993: a system variable that does not exist.
        RelativeCase{"ThisEventsFieldWithoutAMapEvent", -1, 1, 9190003, false, kNoSlot, "-1", 0},
        // Map events have no texts: the form stays as it is and names none.
        RelativeCase{"ThisEventsSelfVariableAsText", 12, -1, 1100002, true, kNoSlot, "<<ERROR>>", 1}),
    [](const auto& info) { return std::string(info.param.name); });

using RelativeVariablesTest = InterpreterTest;

TEST_F(RelativeVariablesTest, TheRefusedWriteNamesTheIdAndTheProcessingPoint) {
  EventInterpreter interpreter;
  interpreter.SetVarRelative(1100004, 1);
  EXPECT_EQ(reports(),
            std::vector<std::string>{
                "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => 1100004|"
                "処理地点:【行 0 】|"});
}

TEST_F(RelativeVariablesTest, AWatchedWriteIsLoggedWithTheRunningPositionWhileTheDebugWindowIsOpen) {
  EventInterpreter interpreter;
  g_WatchedVariables = {2000002, 3000000};
  g_RunningMapEvent = 3;
  g_RunningCommonEvent = -1;
  g_RunningLine = 10;

  interpreter.SetVarRelative(2000002, 42);
  EXPECT_EQ(g_DebugLogText, "");  // the window is closed

  g_DebugWindowOpen = 1;
  interpreter.SetVarRelative(2000001, 42);
  EXPECT_EQ(g_DebugLogText, "");  // not watched
  interpreter.SetVarRelative(2000002, 42);
  EXPECT_EQ(g_DebugLogText, "# ValWatch=>  2000002 = 42\r\n     -->[MapEv3/10行]\r\n");
  EXPECT_EQ(g_DebugLogChanged, 1);

  g_DebugLogText.clear();
  g_RunningCommonEvent = 2;
  interpreter.SetStringVarRelative(3000000, "name");
  EXPECT_EQ(g_DebugLogText, "# ValWatch=>  3000000 = name\r\n     -->[MapEv3/ｺﾓﾝ2/10行]\r\n");
}

struct CharacterCase {
  const char* name;
  std::int32_t mapEvent;
  std::int32_t operand;
  // "hero", "member N", "event N" or "none".
  std::string expected;
};

class CharacterTargetTest : public InterpreterTest, public ::testing::WithParamInterface<CharacterCase> {};

std::string DescribeCharacter(const MapCharacter* character) {
  if (character == nullptr) return "none";
  if (character == &g_Hero) return "hero";
  for (std::size_t n = 0; n < g_Hero.partyMembers.size(); ++n) {
    if (character == &g_Hero.partyMembers[n]) return "member " + std::to_string(n);
  }
  return "event " + std::to_string(character->id);
}

TEST_P(CharacterTargetTest, NamesTheCharacterOfTheOperandsValue) {
  const CharacterCase& c = GetParam();
  g_VariableStore.SetVar(2000000, -4);
  const CommandList commands = ListOf({});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, c.mapEvent, -1);
  EXPECT_EQ(DescribeCharacter(interpreter.ResolveCharacterTarget(c.operand)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Operands, CharacterTargetTest,
                         ::testing::Values(CharacterCase{"ThisEvent", 12, -1, "event 12"},
                                           CharacterCase{"ThisEventWithoutOne", -1, -1, "none"},
                                           CharacterCase{"ThisEventGoneFromTheMap", 55, -1, "none"},
                                           CharacterCase{"TheHero", 12, -2, "hero"},
                                           CharacterCase{"TheFirstMember", 12, -3, "member 0"},
                                           CharacterCase{"TheLastMember", 12, -7, "member 4"},
                                           CharacterCase{"PastTheLastMember", 12, -8, "none"},
                                           CharacterCase{"TheLowestOperand", 12, INT32_MIN, "none"},
                                           CharacterCase{"AnEventById", -1, 7999, "event 7999"},
                                           CharacterCase{"AnEventNotOnTheMap", -1, 13, "none"},
                                           CharacterCase{"TheOperandReadFromAVariable", -1, 2000000,
                                                         "member 1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelativeVariablesTest, WithAnEmptyPartyNoMemberIsNamed) {
  g_Hero.partyMembers.clear();
  EventInterpreter interpreter;
  EXPECT_EQ(interpreter.ResolveCharacterTarget(-3), nullptr);
}

TEST(ClampTest, ClampsToTheVariableAndConstantRanges) {
  EXPECT_EQ(ClampToVariableRange(3000000000LL), 2000000000);
  EXPECT_EQ(ClampToVariableRange(-3000000000LL), -2000000000);
  EXPECT_EQ(ClampToVariableRange(-1234), -1234);
  EXPECT_EQ(ClampToConstantRange(true, -1234567), -999999);
  EXPECT_EQ(ClampToConstantRange(true, 1000000), 999999);
  EXPECT_EQ(ClampToConstantRange(true, 5), 5);
  EXPECT_EQ(ClampToConstantRange(false, -1234567), -1234567);
}

// A system variable read through the interpreter gives what the store's
// own access gives, the special numbers and the gaps between fields
// included, and leaves no map number pending, as that access does.
TEST_F(RelativeVariablesTest, SystemVariablesReadAsTheStoreReadsThem) {
  EventInterpreter interpreter;
  interpreter.startMap = kWorldMapId;
  for (const std::int32_t number : {0, 10, 12, 13, 20, 33, 35, 52, 55, 69, 140, 99999}) {
    const std::int32_t id = 9000000 + number;
    g_VariableStore.oneShotMapNumber = kWorldMapId;
    const std::int32_t expected = g_VariableStore.GetVar(id);
    const std::int32_t pendingAfterStore = g_VariableStore.oneShotMapNumber;
    g_VariableStore.oneShotMapNumber = kWorldMapId;
    EXPECT_EQ(interpreter.GetVarRelative(id), expected) << id;
    EXPECT_EQ(g_VariableStore.oneShotMapNumber, pendingAfterStore) << id;
  }
}

// The one-step slots of the integer sets: each set has room for 100,000 IDs,
// so a set longer than that (a damaged or edited save) keeps its extra
// entries out of reach, and the next set's IDs name that set.
TEST(FastIntSlotTest, EachSetsIdsNameThatSetsSlotsOnly) {
  VariableStore store;
  store.intVarSets = {std::vector<std::int32_t>(100001, 0), std::vector<std::int32_t>(3, 0)};
  std::vector<std::int32_t>& normal = store.intVarSets[0];
  std::vector<std::int32_t>& spare = store.intVarSets[1];
  const struct {
    std::int32_t id;
    std::int32_t* slot;
  } cases[] = {
      {2000000, &normal[0]}, {2099999, &normal[99999]}, {2100000, &spare[0]}, {2100002, &spare[2]},
      {2100003, nullptr},    {2200000, nullptr},        {1999999, nullptr},   {3000000, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(FastIntSlot(store, c.id, -1), c.slot) << c.id;

  store.intVarSets = {{}, {4}};
  EXPECT_EQ(FastIntSlot(store, 2000000, -1), nullptr);
  EXPECT_EQ(FastIntSlot(store, 2100000, -1), &store.intVarSets[1][0]);
  store.intVarSets.clear();
  EXPECT_EQ(FastIntSlot(store, 2000000, -1), nullptr);
  EXPECT_EQ(FastIntSlot(store, 2100000, -1), nullptr);
}

}  // namespace
}  // namespace interpreter_test
