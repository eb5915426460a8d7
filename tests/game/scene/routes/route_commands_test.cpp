// What single route commands do: settings held to their ranges or taken as
// written, variables changed through the character's own slots, and steps
// toward another character or a position, including a character that does
// not exist.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/characters/forced_route.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/scene/routes/route_runner.h"
#include "game/shell/errors/event_position.h"
#include "tests/game/scene/characters/test_map.h"
#include "tests/game/scene/routes/route_fixtures.h"
#include "tests/game/support/report_recorder.h"

namespace {

using route_test::Command;
using route_test::Route;
using route_test::StandingAt;
using scene_test::TestMap;

// Each case puts a character on an open map, gives it a short forced route and looks at what
// changed. StartForcedMoveRoute runs the first command itself, so a single command has taken
// effect when the call returns, and frames are updated only where retries matter. Commands also
// reach beyond the character, to the variables, the system database, the hero, the party and the
// map events, all of them globals that a case fills in before it starts the route.
constexpr std::uint8_t kStepTowardCharacter = 53;
constexpr std::uint8_t kStepTowardPosition = 54;

class RouteCommandsTest : public ::testing::Test {
 protected:
  RouteCommandsTest() : map_(40, 30), savedVariables_(g_VariableStore) {
    // With eight directions a step toward a target may be diagonal; the expected positions such as
    // (11, 11) depend on it.
    g_GameInfo.settingBytes[kGameSettingMoveDirections] = 8;
  }
  ~RouteCommandsTest() override { g_VariableStore = savedVariables_; }

  TestMap map_;

 private:
  // Restored by the destructor, since the cases replace the normal variables and write self
  // variables.
  VariableStore savedVariables_;
};

TEST_F(RouteCommandsTest, SettingCommandsChangeTheCharacterAsWritten) {
  struct Case {
    std::string name;
    MoveCommand command;
    // Reads the one field the case is about, widened to 32 bits so that fields of different types
    // share one table.
    std::function<std::int32_t(const MapCharacter&)> field;
    std::int32_t expected;
  };
  const auto opacity = [](const MapCharacter& c) { return c.opacity; };
  const auto restPattern = [](const MapCharacter& c) { return c.restPattern; };
  // Opacity is held to 0 to 255, while the other numbers keep their low 16 bits as a signed value.
  // 2000003 has the low half 0x8483, 33923 unsigned and -31613 signed; 9000031 has 0x545F, which
  // stays positive at 21599. A height of -7 is kept as it is.
  const std::vector<Case> cases{
      {"opacity above 255", Command(45, {300}), opacity, 255},
      {"opacity below 0", Command(45, {-5}), opacity, 0},
      // A speed that looks like a variable ID is still the number itself,
      // its low 16 bits: 2,000,003 is 0x1E8483.
      {"speed, literal", Command(29, {2000003}), [](const MapCharacter& c) { return c.moveSpeed; }, -31613},
      {"frequency, literal", Command(30, {9000031}), [](const MapCharacter& c) { return c.moveFrequency; },
       static_cast<std::int16_t>(9000031 & 0xFFFF)},
      {"animation speed, literal", Command(31, {-1}), [](const MapCharacter& c) { return c.animationSpeed; },
       -1},
      {"rest pattern 0", Command(50), restPattern, 0},
      {"rest pattern 1", Command(51), restPattern, 1},
      {"rest pattern 2", Command(52), restPattern, 2},
      {"rest pattern 3", Command(56), restPattern, 3},
      {"rest pattern 4", Command(57), restPattern, 4},
      {"whole tiles", Command(49), [](const MapCharacter& c) { return c.stepSize; }, 2},
      {"stepping off", Command(33), [](const MapCharacter& c) { return c.steppingAnimation; }, 0},
      {"walking on", Command(34), [](const MapCharacter& c) { return c.walkingAnimation; }, 1},
      {"direction free", Command(37), [](const MapCharacter& c) { return c.directionFixed; }, 0},
      {"pass through off", Command(39), [](const MapCharacter& c) { return c.passThrough; }, 0},
      {"above all off", Command(41), [](const MapCharacter& c) { return c.aboveAll; }, 0},
      {"height", Command(58, {-7}), [](const MapCharacter& c) { return c.height; }, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapCharacter character = StandingAt(1, 10, 10);
    // These fields start at the opposite of what the switching commands should leave, so a command
    // that did nothing would fail its case.
    character.stepSize = 1;
    character.steppingAnimation = 1;
    character.walkingAnimation = 0;
    character.directionFixed = 1;
    character.passThrough = 1;
    character.aboveAll = 1;
    StartForcedMoveRoute(character, Route({c.command}));
    EXPECT_EQ(c.field(character), c.expected);
  }
}

TEST_F(RouteCommandsTest, VariableCommandsReachTheEventsOwnSelfVariablesAndMarkThePagesDirty) {
  constexpr std::int32_t kEvent = 4;
  constexpr std::int32_t kThisSelf2 = 1100002;
  // The relative ID 1100002 becomes 1000042 for event 4, the slot that is read back below.
  constexpr std::int32_t kOwnSelf2 = 1000000 + kEvent * 10 + 2;
  g_VariableStore.intVarSets[0].assign(5, 0);
  // This is normal variable 2000001, the source of the first command's value.
  g_VariableStore.intVarSets[0][1] = 30;
  MapCharacter character = StandingAt(kEvent, 10, 10);
  g_EventPagesDirty = 0;
  // Command 28 stores the 30 read from variable 2000001, and command 55 adds the literal 12 to it,
  // giving 42. Both name their target by the relative ID.
  StartForcedMoveRoute(character, Route({Command(28, {kThisSelf2, 2000001}), Command(55, {kThisSelf2, 12})}));
  EXPECT_EQ(g_VariableStore.GetVar(kOwnSelf2), 42);
  // Event pages can depend on variables, so a route that changes one has to mark them for another
  // look.
  EXPECT_EQ(g_EventPagesDirty, 1);
}

TEST_F(RouteCommandsTest, TheGraphicCommandTakesTheFileNameOfACharacterGraphicEntry) {
  // The whole database is copied and put back at the end. The checks in between are EXPECT and not
  // ASSERT, so a failure does not leave the function before that happens.
  const Database savedDatabase = g_SystemDatabase;
  // System database type 8: one text item, the graphic's file name.
  constexpr std::size_t kGraphicType = 8;
  g_SystemDatabase.types.resize(kGraphicType + 1);
  g_SystemDatabase.typeInfos.resize(kGraphicType + 1);
  // Taken after both resizes, because growing the vector could move its elements and leave the
  // reference dangling.
  DatabaseType& type = g_SystemDatabase.types[kGraphicType];
  type.itemCodes = {2000};
  type.data.assign(2, DatabaseData());
  type.data[0].strings = {"CharaChip/Plain.png"};
  type.data[1].strings = {"CharaChip/SheetT.png"};
  // One normal variable holding 1, so argument 2000000 selects entry 1. Used directly as an entry
  // number it would be far outside the two entries.
  g_VariableStore.intVarSets[0].assign(1, 1);
  MapCharacter character = StandingAt(1, 10, 10);
  // The entry's number read as a value: normal variable 0 holds 1.
  StartForcedMoveRoute(character, Route({Command(44, {2000000})}));
  EXPECT_EQ(character.graphicFileName, "CharaChip/SheetT.png");
  // The layout follows from the new file name: the T before the extension makes it a tile sheet.
  EXPECT_EQ(character.graphicMode, kTileSheetGraphic);
  // A small number is the entry itself. Going back to the plain name also shows that the layout is
  // chosen afresh and does not stay a tile sheet.
  StartForcedMoveRoute(character, Route({Command(44, {0})}));
  EXPECT_EQ(character.graphicFileName, "CharaChip/Plain.png");
  EXPECT_EQ(character.graphicMode, kNormalGraphic);
  g_SystemDatabase = savedDatabase;
}

TEST_F(RouteCommandsTest, AStepTowardACharacterOrAPositionTakesOneStepThere) {
  struct Case {
    std::string name;
    MoveCommand command;
    std::int32_t x;
    std::int32_t y;
  };
  // From (10, 10) the hero at (14, 14) is down and right, giving (11, 11); the event at (20, 10)
  // is straight right, giving (11, 10). The position at half tile (4, 14) is left and down, giving
  // (9, 11). Target -1 stands for nobody, so the character stays.
  const std::vector<Case> cases{
      {"the hero", Command(kStepTowardCharacter, {kHeroCharacterId}), 11, 11},
      {"party member 1", Command(kStepTowardCharacter, {kFirstPartyMemberId - 1}), 9, 9},
      {"map event 12", Command(kStepTowardCharacter, {12}), 11, 10},
      {"no character", Command(kStepTowardCharacter, {-1}), 10, 10},
      // Tiles: (2, 7) is half tile (4, 14).
      {"a position", Command(kStepTowardPosition, {2, 7}), 9, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Hero.x = 14;
    g_Hero.y = 14;
    // Party IDs count downward, so kFirstPartyMemberId - 1 is slot 1. At (2, 2) it lies up and
    // left of the character.
    g_Hero.partyMembers[1].x = 2;
    g_Hero.partyMembers[1].y = 2;
    // The list must not be empty, even for the hero and party targets: without map events the
    // command does nothing.
    g_CurrentMap.mapEvents.assign(1, StandingAt<MapEvent>(12, 20, 10));
    MapCharacter character = StandingAt(1, 10, 10);
    character.eightDirectionGraphic = 1;
    StartForcedMoveRoute(character, Route({c.command}));
    EXPECT_EQ(character.x, c.x);
    EXPECT_EQ(character.y, c.y);
  }
}

TEST_F(RouteCommandsTest, WithoutMapEventsAStepTowardACharacterDoesNothingEvenForTheHero) {
  g_Hero.x = 14;
  g_Hero.y = 14;
  // The hero stands where the earlier case could step toward it, so the empty list alone makes the
  // difference.
  g_CurrentMap.mapEvents.clear();
  MapCharacter character = StandingAt(1, 10, 10);
  StartForcedMoveRoute(character, Route({Command(kStepTowardCharacter, {kHeroCharacterId})}));
  EXPECT_EQ(character.x, 10);
  EXPECT_EQ(character.y, 10);
}

TEST_F(RouteCommandsTest, AStepTowardACharacterThatDoesNotExistDoesNothingAndSaysSoOnce) {
  struct Case {
    std::string name;
    std::int32_t target;
    // Tried again every frame, or skipped and come back to on each lap.
    std::uint8_t flags;
  };
  // Event 99 is not in the list, and -20 lies below the last party slot's ID. Without the skip
  // flag the command stays current and is tried every frame; with both flags it is passed over and
  // met again on later laps.
  const std::vector<Case> cases{
      {"no such event, tried again", 99, 0},
      {"no such party member, tried again", -20, 0},
      {"no such event, on every lap of a repeating route", 99, kRouteRepeats | kRouteSkipsRefusedMoves},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_test_support::ReportRecorder recorder;
    g_CurrentMap.mapEvents.assign(1, StandingAt<MapEvent>(12, 20, 10));
    MapCharacter character = StandingAt(1, 10, 10);
    StartForcedMoveRoute(character, Route({Command(kStepTowardCharacter, {c.target})}, c.flags));
    // The start has already tried once, so these frames give the command further chances to repeat
    // its report.
    for (int frame = 0; frame < 6; ++frame) character.UpdateCharacterMotion();
    EXPECT_EQ(character.x, 10);
    EXPECT_EQ(character.y, 10);
    // A missing target does not end the route; it goes on trying or looping.
    EXPECT_EQ(character.routeRunning, 1);
    // The two numbers are the moving character's ID, 1, and the target it looked for.
    const std::string expected =
        FormatText(LookupMessage("[動作指定]キャラクター%dの近づく先のキャラクター%dがいません。"), 1,
                   c.target) +
        "|" + GetEventPositionText() + "|";
    EXPECT_EQ(recorder.reports(), std::vector<std::string>{expected});

    // A new route may say it again.
    StartForcedMoveRoute(character, Route({Command(kStepTowardCharacter, {c.target})}, 0));
    // The recorder still holds the first report, so 2 means exactly one more. Starting a route
    // clears the note that the missing target was already reported.
    EXPECT_EQ(recorder.reports().size(), 2u);
  }
}

}  // namespace
