// The accessors range by range, beyond what the walk over the range bounds
// shows: growth, the one-shot map number, character fields and databases.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/system_state.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"

namespace {

using game_test_support::kNoEventPosition;
using game_test_support::kWorldMapId;
using game_test_support::ReportRecorder;
using game_test_support::VariableWorld;

// The recorder is declared before the world, so it is built first and destroyed last. `store` is a
// reference to the global store, not a copy, so a test that changes its lists or its pending map
// number changes what every other user of `g_VariableStore` sees.
class VariableAccessTest : public ::testing::Test {
 protected:
  ReportRecorder recorder;
  VariableWorld world;
  VariableStore& store = g_VariableStore;
};

// Map self variable `slot` of map event `event` of whatever map is addressed.
std::int32_t MapSelfVarId(std::int32_t event, std::int32_t slot) { return 1000000 + event * 10 + slot; }

// The write to id 1000127 (event 12, slot 7) grows three nested lists, each just far enough: the
// outer one to the map number plus one, that map's list to 13 events, and the event's row to 8
// slots. A read of something not yet stored answers 0 and leaves all the sizes alone.
TEST_F(VariableAccessTest, MapSelfVariablesAreCreatedByWritesOnly) {
  EXPECT_EQ(store.GetVar(MapSelfVarId(12, 7)), 0);
  EXPECT_TRUE(store.mapSelfVars.empty());

  store.SetVar(MapSelfVarId(12, 7), 41);
  ASSERT_EQ(store.mapSelfVars.size(), static_cast<std::size_t>(kWorldMapId + 1));
  for (std::int32_t map = 0; map < kWorldMapId; ++map) EXPECT_TRUE(store.mapSelfVars[map].empty());
  ASSERT_EQ(store.mapSelfVars[kWorldMapId].size(), 13u);
  EXPECT_EQ(store.mapSelfVars[kWorldMapId][12], (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 41}));
  EXPECT_EQ(store.GetVar(MapSelfVarId(12, 7)), 41);
  // Slot 9 lies past the end of the 8 stored slots. The read must answer 0 from the bounds check
  // alone, without lengthening the row.
  EXPECT_EQ(store.GetVar(MapSelfVarId(12, 9)), 0);
  EXPECT_EQ(store.mapSelfVars[kWorldMapId][12].size(), 8u);
  EXPECT_TRUE(recorder.reports().empty());
}

// `oneShotMapNumber` redirects one access to another map and is then reset to -1. Writing slot 9
// with 5 pending therefore makes six map lists, the last holding one event with ten slots.
TEST_F(VariableAccessTest, APendingMapNumberAddressesThatMapOnce) {
  store.oneShotMapNumber = 5;
  store.SetVar(MapSelfVarId(0, 9), 8);
  EXPECT_EQ(store.oneShotMapNumber, -1);
  ASSERT_EQ(store.mapSelfVars.size(), 6u);
  EXPECT_EQ(store.mapSelfVars[5], (std::vector<std::vector<std::int32_t>>{{0, 0, 0, 0, 0, 0, 0, 0, 0, 8}}));
  // The next access is back on the current map.
  EXPECT_EQ(store.GetVar(MapSelfVarId(0, 9)), 0);
  // The number has to be set again, because the earlier write used it up. Without this the read
  // would go to the current map and give 0, as the line above shows.
  store.oneShotMapNumber = 5;
  EXPECT_EQ(store.GetVar(MapSelfVarId(0, 9)), 8);
}

// Growing to the pending number as it stands would ask for two billion and one map lists. The
// write has to drop out before the resize, and the read that follows must find nothing.
TEST_F(VariableAccessTest, AMapNumberBeyondAnyGameIsIgnoredNotAllocated) {
  store.oneShotMapNumber = 2'000'000'000;
  store.SetVar(MapSelfVarId(0, 0), 3);
  // This sets only a ceiling: the outer list may hold up to 1,000,001 entries, which leaves room
  // for map numbers up to 1,000,000.
  EXPECT_LT(store.mapSelfVars.size(), 1'000'002u);
  store.oneShotMapNumber = 2'000'000'000;
  EXPECT_EQ(store.GetVar(MapSelfVarId(0, 0)), 0);
}

// A map id of -1 with no pending number leaves no list to address. The write is dropped and the
// read gives 0, both without a report, and -1 must not be used as an index.
TEST_F(VariableAccessTest, WithoutAMapTheMapSelfVariablesAreNowhere) {
  g_CurrentMap.mapId = -1;
  store.SetVar(MapSelfVarId(0, 0), 3);
  EXPECT_EQ(store.GetVar(MapSelfVarId(0, 0)), 0);
  EXPECT_TRUE(store.mapSelfVars.empty());
  EXPECT_TRUE(recorder.reports().empty());
}

// Consumption depends on the accessor as well as on the range: `SetStringVar` on a database cell
// clears the number while `SetVar` on one leaves it. A number that survives such an access is
// still pending for the next one, so moving the reset in an accessor changes which map later
// accesses reach.
TEST_F(VariableAccessTest, OnlySomeAccessesUseUpAPendingMapNumber) {
  struct Case {
    const char* what;
    std::function<void()> access;
    bool usesItUp;
  };
  const std::vector<Case> cases{
      {"GetVar of a constant", [&] { store.GetVar(999999); }, true},
      {"GetVar of a normal variable", [&] { store.GetVar(2000000); }, true},
      {"SetVar of a normal variable", [&] { store.SetVar(2000000, 1); }, true},
      {"SetVar of a common self variable", [&] { store.SetVar(15000000, 1); }, true},
      {"SetStringVar of a string variable", [&] { store.SetStringVar(3000000, "a"); }, true},
      {"SetStringVar of a database cell", [&] { store.SetStringVar(1100000001, "a"); }, true},
      {"GetStringVar of a string variable", [&] { store.GetStringVar(3000000); }, false},
      {"GetStringVar of a map self variable", [&] { store.GetStringVar(MapSelfVarId(0, 0)); }, false},
      {"GetVar of a database cell", [&] { store.GetVar(1100000000); }, false},
      {"SetVar of a database cell", [&] { store.SetVar(1000000000, 1); }, false},
      {"SetVar above the databases", [&] { store.SetVar(1250000000, 1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Arming the number anew for each case keeps one case's outcome from leaking into the next. 4
    // differs from the cleared value -1, so both outcomes can be told apart.
    store.oneShotMapNumber = 4;
    c.access();
    EXPECT_EQ(store.oneShotMapNumber, c.usesItUp ? -1 : 4);
  }
}

// The value is first limited to 1 to 9, then fitted to the graphic. With four directions, anything
// but 2, 4, 6 or 8 becomes 2; with eight, only 5 becomes 2. So 12 is cut to 9, which stays 9 with
// eight directions and turns into 2 with four.
TEST_F(VariableAccessTest, DirectionWritesKeepWhatTheGraphicCanShow) {
  struct Case {
    std::int32_t written;
    std::int16_t fourDirections;
    std::int16_t eightDirections;
  };
  const std::vector<Case> cases{{0, 2, 1}, {-7, 2, 1}, {12, 2, 9}, {5, 2, 2}, {3, 2, 3},
                                {4, 4, 4}, {6, 6, 6},  {8, 8, 8},  {9, 2, 9}, {7, 2, 7}};
  constexpr std::int32_t kEventDirection = 9100126;  // map event 12, field 6
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    MapEvent& event = VariableWorld::Event(12);
    // The flag must be set before the write, since the fitted direction is what gets stored in the
    // event. Changing the flag afterwards is no substitute for writing again.
    event.eightDirectionGraphic = 0;
    store.SetVar(kEventDirection, c.written);
    EXPECT_EQ(event.direction, c.fourDirections);
    event.eightDirectionGraphic = 1;
    store.SetVar(kEventDirection, c.written);
    EXPECT_EQ(event.direction, c.eightDirections);
    EXPECT_EQ(store.GetVar(kEventDirection), c.eightDirections);
  }
}

// Ids here are 9100000 + event * 10 + field. Positions are stored in half tiles: fields 0 and 1
// convert from and to whole tiles, fields 2 and 3 pass the stored number through.
TEST_F(VariableAccessTest, PositionAndHeightFieldsInTilesAndHalfTiles) {
  MapEvent& event = VariableWorld::Event(12);
  store.SetVar(9100120, 5);  // X in tiles
  EXPECT_EQ(event.x, 10);
  store.SetVar(9100131, -3);  // Y of map event 13: there is none
  store.SetVar(9100121, -3);  // Y in tiles
  EXPECT_EQ(event.y, -6);
  // The precise field stores 7 half tiles unchanged, and the tile field reads 7 / 2 = 3.
  store.SetVar(9100122, 7);  // precise X
  EXPECT_EQ(store.GetVar(9100120), 3);
  store.SetVar(9100123, -5);  // precise Y reads as tile -2, truncated toward zero
  EXPECT_EQ(store.GetVar(9100121), -2);
  EXPECT_EQ(store.GetVar(9100123), -5);
  // Height is neither doubled on the write nor halved on the read, unlike the tile positions.
  store.SetVar(9100124, 24);
  EXPECT_EQ(event.height, 24);
  EXPECT_EQ(store.GetVar(9100124), 24);
  // Fields 7 and 8 name nothing; map event 13 does not exist.
  store.SetVar(9100127, 1);
  store.SetVar(9100128, 1);
  EXPECT_EQ(store.GetVar(9100127), 0);
  EXPECT_EQ(store.GetVar(9100128), 0);
  EXPECT_EQ(store.GetVar(9100130), 0);
  // A tile position beyond the 32-bit half-tile range wraps instead of overflowing.
  store.SetVar(9100120, 2000000000);
  // Doubling gives 4,000,000,000, and subtracting 2^32 (4,294,967,296) leaves -294,967,296. The
  // doubling must not be done in signed 32-bit arithmetic, where such an overflow is undefined.
  EXPECT_EQ(event.x, -294967296);
  EXPECT_TRUE(recorder.reports().empty());
}

// Field 5 goes into the first byte of the character's `pageFlags`, so that only the low 8 bits
// survive there. The hero and party members 1 to 5 also have a wider copy in the system state,
// which an ordinary map event such as event 0 does not touch.
TEST_F(VariableAccessTest, ShadowWritesOfTheHeroAndPartyAlsoGoToTheSystemState) {
  EXPECT_EQ(store.GetVar(9100005), 4);  // map event 0

  store.SetVar(9100005, 300);
  // 300 - 256 = 44. The two flags after the first keep their value of 1.
  EXPECT_EQ(VariableWorld::Event(0).pageFlags, (std::vector<std::uint8_t>{44, 1, 1}));
  EXPECT_EQ(g_SystemState.heroShadowNumber, 0);

  // 70000 - 65536 = 4464 is what the system state keeps, while the character's byte holds 112.
  store.SetVar(9180005, 70000);  // the hero: its low 16 bits
  EXPECT_EQ(g_Hero.pageFlags[0], 70000 % 256);
  EXPECT_EQ(g_SystemState.heroShadowNumber, 4464);
  EXPECT_EQ(store.GetVar(9000036), 4464);

  // Member 2 is entry 1 of the list. The two copies differ on purpose in this check: the character
  // field reads the byte 251, and system variable 9000088 reads the full -5.
  store.SetVar(9180025, -5);  // party member 2: the whole value
  EXPECT_EQ(g_Hero.partyMembers[1].pageFlags[0], 251);
  EXPECT_EQ(store.GetVar(9180025), 251);
  EXPECT_EQ(g_SystemState.partyShadowNumbers, (std::vector<std::int32_t>{-1, -5, -1, -1, -1}));
  EXPECT_EQ(store.GetVar(9000088), -5);

  store.SetVar(9180055, 9);  // party member 5, the last with a copy
  EXPECT_EQ(g_SystemState.partyShadowNumbers[4], 9);
}

// Field 9 holds the graphic file name. A write stores the name, derives the graphic mode from it
// and raises the global dirty flag, so the three must stay together.
TEST_F(VariableAccessTest, GraphicFileWritesChooseTheSheetAndReloadEveryGraphic) {
  store.SetStringVar(9180019, "chara/TX.png");  // party member 1
  EXPECT_EQ(g_Hero.partyMembers[0].graphicFileName, "chara/TX.png");
  EXPECT_EQ(g_Hero.partyMembers[0].graphicMode, kExtendedTileSheetGraphic);
  EXPECT_EQ(g_CharacterGraphicsDirty, 1);
  EXPECT_EQ(store.GetStringVar(9180019), "chara/TX.png");

  // The flag is cleared by hand so that the next check sees the effect of the next write and not
  // what the previous one left behind.
  g_CharacterGraphicsDirty = 0;
  store.SetStringVar(9100129, "one$.png");  // map event 12
  EXPECT_EQ(VariableWorld::Event(12).graphicMode, kSingleImageGraphic);
  EXPECT_EQ(g_CharacterGraphicsDirty, 1);

  g_CharacterGraphicsDirty = 0;
  // A write to a character that does not exist must return before it raises the flag, or every
  // graphic would be marked for reloading for nothing.
  store.SetStringVar(9100059, "x.png");  // map event 5: none
  store.SetStringVar(9180069, "x.png");  // party member 6: none
  EXPECT_EQ(g_CharacterGraphicsDirty, 0);
  EXPECT_EQ(store.GetStringVar(9100059), "<<ERROR>>");
  EXPECT_EQ(store.GetStringVar(9180000), "<<ERROR>>");  // not the graphic field
  EXPECT_EQ(store.GetStringVar(9180009), "hero.png");
  EXPECT_TRUE(recorder.reports().empty());
}

// A cell id splits into database, type, data and item: 1105002003 is the variable database (11),
// type 5, data 20, item 3. The leading pair 10 means the user database and 13 the system database.
TEST_F(VariableAccessTest, TheVariableDatabaseGrowsOnReadsUnlessAnotherDatabaseIsGiven) {
  g_VariableDatabase.DbSetDataCount(5, 10);
  g_VariableDatabase.types[5].itemCodes = {1000, 1001, 1002, 1003};
  g_VariableDatabase.DbSetDataCount(5, 10);
  // The copy is taken before the global database grows, so both start with 10 data and their
  // counts can be compared later.
  Database given = g_VariableDatabase;

  EXPECT_EQ(store.GetVar(1105002003, &given), 0);
  EXPECT_EQ(given.DbGetDataCount(5), 10);
  ASSERT_EQ(recorder.reports().size(), 1u);  // the database reports the missing data itself
  recorder.ClearReports();

  EXPECT_EQ(store.GetVar(1105002003), 0);
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(5), 21);
  // Data 30 is created although the item is numeric and the text read fails: growth comes before
  // the check of the item's kind.
  EXPECT_EQ(store.GetStringVar(1105003003), "<<ERROR>>");  // numeric item
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(5), 31);
  // The user and system databases do not grow on reads.
  store.GetVar(1005002003);
  store.GetStringVar(1305002003);
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(5), 1);
  EXPECT_EQ(g_SystemDatabase.DbGetDataCount(5), 1);
  // Clearing here makes the final count cover the writes alone.
  recorder.ClearReports();

  // Writes grow whichever database they go to, a given one included.
  store.SetVar(1105004002, 6, &given);
  EXPECT_EQ(given.DbGetInt(5, 40, 2), 6);
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(5), 31);
  // Data 3 of user type 5 is added, giving 4 data, even though the value itself does not fit the
  // text item.
  store.SetVar(1005000300, 5);
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(5), 4);
  EXPECT_EQ(recorder.reports().size(), 1u);  // user type 5 item 0 is a text item
}

// The database argument replaces the one the id names, but type 5 still comes from the id, and
// `small` has only type 0. The first report names the missing type; the second, about number and
// text kinds, carries the target id.
TEST_F(VariableAccessTest, AWriteToAMissingTypeIsReportedTwiceInOrder) {
  Database small(DatabaseKind::Variable);
  small.types.resize(1);
  store.SetVar(1105000000, 1, &small);
  EXPECT_EQ(
      recorder.reports(),
      (std::vector<std::string>{
          "このDBにタイプ5は存在しません、対象DBを間違えていないかご確認下さい|" + kNoEventPosition + "|",
          "可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました|" + kNoEventPosition +
              "|格納先 1105000000"}));
}

// A second generator with the world's seed predicts the draw. Id 8000006 yields the draw modulo 7,
// so the bound 6 is itself a possible result.
TEST_F(VariableAccessTest, ARandomValueDrawsOnceWithinItsBound) {
  GameRandomGenerator expected;
  expected.Apply(kGameRandomSet, game_test_support::kWorldRandomSeed);
  const std::uint32_t draw = expected.Apply(kGameRandomDraw);

  EXPECT_EQ(store.GetVar(8000006), static_cast<std::int32_t>(draw % 7));
  // Reading the generator gives its latest draw without making one. A second draw inside `GetVar`
  // would show up here as a different number.
  EXPECT_EQ(GameRandom(kGameRandomRead), draw);
  for (int i = 0; i < 200; ++i) {
    const std::int32_t value = store.GetVar(8000006);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 6);
  }
}

// Ids are 15000000 + event * 100 + slot, and slots 5 to 9 hold text. The integer list keeps its
// three events whatever is written, whereas the string list grows to the event written.
TEST_F(VariableAccessTest, CommonSelfStringsGrowOnWritesAndIntegersNever) {
  // Common event 7 lies beyond the game's three.
  store.SetVar(15000703, 1);
  EXPECT_EQ(store.GetVar(15000703), 0);
  EXPECT_EQ(store.commonSelfInts.size(), 3u);

  store.SetStringVar(15000706, "six");
  ASSERT_EQ(store.commonSelfStrings.size(), 8u);
  // Text slots are stored from slot 5 on, so slot 6 is entry 1 and the unused slot 5 before it is
  // filled with an empty text.
  EXPECT_EQ(store.commonSelfStrings[7], (std::vector<std::string>{"", "six"}));
  EXPECT_EQ(store.GetStringVar(15000706), "six");
  EXPECT_EQ(store.GetStringVar(15000705), "");
  EXPECT_EQ(store.GetStringVar(15000709), "");
  EXPECT_EQ(store.GetStringVar(15000703), "<<ERROR>>");

  store.SetVar(15000203, 12);
  EXPECT_EQ(store.GetVar(15000203), 12);
  EXPECT_EQ(store.GetVar(15000206), 0);  // a string slot read as an integer
  EXPECT_TRUE(recorder.reports().empty());
}

// The bound is the length of the event's own row, not a fixed slot count. With 10 slots left, the
// write to slot 50 is dropped, the read gives 0 and the row is not lengthened.
TEST_F(VariableAccessTest, ACommonEventWithFewerSlotsIsNotReadOrWrittenBeyondThem) {
  // A load keeps exactly the slot count that the save file gives.
  store.commonSelfInts[1].resize(10);
  store.SetVar(15000150, 5);
  EXPECT_EQ(store.GetVar(15000150), 0);
  EXPECT_EQ(store.commonSelfInts[1].size(), 10u);
}

TEST_F(VariableAccessTest, StringVariablesGrowToTheWrittenIndex) {
  EXPECT_EQ(store.GetStringVar(3000004), "");
  EXPECT_TRUE(store.stringVars.empty());
  store.SetStringVar(3000004, "four");
  EXPECT_EQ(store.stringVars, (std::vector<std::string>{"", "", "", "", "four"}));
  // A lower index fits into the list already there, so its size stays 5; a write must never
  // shorten the list.
  store.SetStringVar(3000001, "one");
  EXPECT_EQ(store.stringVars.size(), 5u);
  EXPECT_EQ(store.GetStringVar(3000001), "one");
}

// A text read in place (StoredString) may be stored into a slot of the
// same list that has to grow first: it is copied before the list moves.
TEST_F(VariableAccessTest, AStoredTextCopiedInPlaceSurvivesItsListGrowing) {
  store.SetStringVar(3000000, "a text too long to sit inside the string itself");
  // Dropping spare capacity makes it likely that growing to 41 entries moves the list. `*first`
  // refers to an entry of that very list, so an uncopied reference would then point into freed
  // memory.
  store.stringVars.shrink_to_fit();
  const std::string* first = store.StoredString(3000000);
  ASSERT_NE(first, nullptr);
  store.SetStringVar(3000040, *first);
  EXPECT_EQ(store.GetStringVar(3000040), "a text too long to sit inside the string itself");

  store.SetStringVar(15000105, "a common self text long enough to live on the heap");
  // The same trap in one event's text row: slot 5 is entry 0 and slot 9 is entry 4, so the row has
  // to grow from 1 to 5 while its own first entry is being read.
  store.commonSelfStrings[1].shrink_to_fit();
  store.SetStringVar(15000109, *store.StoredString(15000105));
  EXPECT_EQ(store.GetStringVar(15000109), "a common self text long enough to live on the heap");
  EXPECT_EQ(store.StoredString(15000103), nullptr) << "an integer slot holds no text";
  EXPECT_TRUE(recorder.reports().empty());
}

// The store reaches the system state through a pointer that may be null. A shadow write then stops
// at the character's byte, and a system variable reads 0 instead of following the pointer.
TEST_F(VariableAccessTest, ASystemStateLessStoreReadsZeroSystemVariables) {
  store.systemState = nullptr;
  store.SetVar(9180005, 12);  // the hero's shadow: the character only
  EXPECT_EQ(store.GetVar(9000036), 0);
  EXPECT_EQ(g_Hero.pageFlags[0], 12);
  EXPECT_EQ(g_SystemState.heroShadowNumber, 0);
}

}  // namespace
