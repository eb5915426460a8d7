// Command 124, the extended variable operation, run through the dispatcher
// in the variable tests' small game on a 20 x 15 map with 32-pixel tiles and
// a 320 x 240 screen: one table of its sources and assignments, each case
// arranging what it reads and giving what the target holds afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/data/map/map_data.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/pictures/picture_list.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/interpreter/variables/variable_command_kit.h"

namespace interpreter_test {
namespace {

using game_test_support::VariableWorld;

// Runs the extended variable operation on prepared globals and compares the target variable as
// text. A table row carries a function that arranges the world, the packed option word, two more
// arguments and the values before and after. The fixture rebuilds the small world for each row;
// the test then arranges it, stores the starting value, runs one frame and reads the result. Two
// further tests reuse the fixture without a row, one calling the handler directly to watch the
// page flag, the other checking the memory items, whose values cannot be fixed in a table.
constexpr std::int32_t kNormalVariable12 = 2000012;
// Reading 8,000,000 + n draws a random number from 0 to n.
constexpr std::int32_t kRandomUpTo = 8000000;
// The interpreter that runs the command: map event 12, common event 2.
constexpr std::int32_t kRunningEvent = 12;
constexpr std::int32_t kRunningCommon = 2;

// With this flag a position source takes half-tile coordinates: (5, 4) then lies on tile (2, 2).
constexpr std::int32_t kHalfTiles = 1 << 5;

// These numbers go into the kind field of the option word. The table also uses 0 and 5, on either
// side of them, to show that an unknown kind leaves the target alone.
enum : std::int32_t { kCharacter = 1, kPosition = 2, kSystem = 3, kPicture = 4 };

// Flags fill the low byte, the assignment starts at bit 8, the kind at bit 12 and the item at bit
// 16. Layer two in half tiles is 32 + 8192 + 458752 = 466976. Only position sources use the item
// here; for the others it travels in the arguments: the system item in the third, a character's
// field or a picture's property in the fourth.
constexpr std::int32_t Ext(std::int32_t kind, std::int32_t assignment = 0, std::int32_t flags = 0,
                           std::int32_t item = 0) {
  return flags | assignment << 8 | kind << 12 | item << 16;
}

constexpr std::int32_t kMapWidth = 20;
constexpr std::int32_t kMapHeight = 15;

MapEvent& Event(std::int32_t id) { return VariableWorld::Event(id); }

// Layer `layer` of the tile at (x, y) holds `chip`, whose tile index has tag `tag`.
void PutChip(std::int32_t layer, std::int32_t x, std::int32_t y, std::int32_t chip, std::uint8_t tag) {
  g_CurrentMap.mapData.layers[static_cast<std::size_t>(layer)].at(x, y) = chip;
  // A base tile follows the 16 auto-tiles, so chip 5 is tile 21; an auto-tile's index is its kind
  // less one, so 2 * kNoChip is tile 1. The tag belongs to the tile and not to the cell, so other
  // cells with the same tile share it.
  const std::int32_t tile = chip < kNoChip ? chip + 16 : chip / kNoChip - 1;
  g_CurrentMap.tileTags[static_cast<std::size_t>(tile)] = tag;
}

// Event `id` at rest on the half-tile position.
void Place(std::int32_t id, std::int32_t x, std::int32_t y) {
  // Drawn positions count 64 units to a half tile. With 32-pixel tiles that is 16 pixels, or 4
  // units a pixel. Setting both to the same place is what makes the event count as standing still.
  MapEvent& event = Event(id);
  event.x = x;
  event.y = y;
  event.drawnX = x * 64;
  event.drawnY = y * 64;
}

// The main interpreter runs map event 3; with `child`, its call runs
// common event 7 at line 2.
void RunMainInterpreter(bool child) {
  // The lists are static because the global interpreter keeps running on their addresses after
  // this function has returned.
  static const CommandList kMainList = ListOf({Command(CmdComment)});
  static const CommandList kChildList = ListOf({Command(CmdComment), Command(CmdComment)});
  g_MainInterpreter.StartInterpreter(&kMainList, 3, -1);
  g_MainInterpreter.line = 0;
  if (!child) return;
  // Replacing the children leaves exactly one call. The child has a common event and no map event,
  // the reverse of its parent, so the result tells which level was read: 500007 is common event 7
  // with 500000 added, while plain 3 is the parent's map event.
  g_MainInterpreter.children.assign(1, EventInterpreter());
  g_MainInterpreter.children.front().StartInterpreter(&kChildList, -1, 7);
  g_MainInterpreter.children.front().line = 2;
}

using Arrange = void (*)();

// The name also becomes part of the test's name, so it must be unique and made of letters and
// digits. The arranging function is a plain pointer, which means the lambdas in the table cannot
// capture anything.
struct ExtendedCase {
  const char* name;
  Arrange arrange;
  std::int32_t options;
  std::int32_t third;
  std::int32_t fourth;
  // The target's value before; its value after, at `checked`.
  std::int32_t before;
  std::int32_t after;
  // This differs from the target just where the result is meant to land elsewhere: an indirect
  // target holding 12 sends the value to normal variable 12.
  std::int32_t checked = kV0;
};

// Stands in for cases that the fixture's own world already fits, so the test can call the function
// without checking for null.
void Nothing() {}

// Most rows can be worked out by hand. Map width 20 is the usual source for arithmetic: 999990 +
// 20 clamps to 999999 with the flag, and 1999999990 + 20 to 2000000000 without it. Height 15 gives
// 47 % 15 = 2, and 15 or 3 as lower and upper bound. A missing character reads as -1, whose
// absolute value is 1. Screen x for a drawn x of 512 and scroll 102 is 410 / 4, rounded up to 103,
// plus half a tile: 119.
const std::vector<ExtendedCase> kExtendedCases = {
    // Targets and assignments.
    {"AnIndirectTargetHolding12WritesNormalVariable12", Nothing, Ext(kSystem, 0, kIndirectTarget), 15, 0, 12,
     kMapWidth, kNormalVariable12},
    {"TheIndirectTargetItselfStays", Nothing, Ext(kSystem, 0, kIndirectTarget), 15, 0, 12, 12},
    {"AddingClampsToConstants", Nothing, Ext(kSystem, 1, kClamp), 15, 0, 999990, 999999},
    {"AddingClampsToTheVariableRange", Nothing, Ext(kSystem, 1), 15, 0, 1999999990, 2000000000},
    {"DividingByAZeroSourceLeavesTheTarget", [] { Place(12, 6, 6); }, Ext(kPosition, 4, 0, 5), 3, 3, 10, 10},
    {"TheRemainderByTheSource", Nothing, Ext(kSystem, 5), 16, 0, 47, 2},
    {"TheLowerBound", Nothing, Ext(kSystem, 6), 16, 0, 3, 15},
    {"TheUpperBound", Nothing, Ext(kSystem, 7), 16, 0, 3, 3},
    {"AbsOfTheSource", Nothing, Ext(kCharacter, 8), 500, 0, 7, 1},
    {"AssignmentNineWritesNothing", Nothing, Ext(kSystem, 9), 15, 0, 5, 5},
    {"SourceKindZeroChangesNothing", Nothing, Ext(0), 15, 0, 5, 5},
    {"SourceKindFiveChangesNothing", Nothing, Ext(5), 15, 0, 5, 5},

    // Characters: fields 0-17.
    {"TileXWrapsIntoTheMap", [] { Event(12).x = -2; }, Ext(kCharacter), 12, 0, 5, 19},
    {"TileXOfHalfTileMinusOneIsZero", [] { Event(12).x = -1; }, Ext(kCharacter), 12, 0, 5, 0},
    {"TileX", Nothing, Ext(kCharacter), 12, 0, 5, 4},
    {"TileYWrapsIntoTheMap", [] { Event(12).y = -2; }, Ext(kCharacter), 12, 1, 5, 14},
    {"HalfTileXWraps", [] { Event(12).x = -2; }, Ext(kCharacter), 12, 2, 5, 38},
    {"HalfTileY", Nothing, Ext(kCharacter), 12, 3, 5, 2},
    {"Height", Nothing, Ext(kCharacter), 0, 4, 5, 6},
    {"Direction", Nothing, Ext(kCharacter), 0, 5, 5, 4},
    {"ScreenXRoundsUpAndCentres", [] { Place(12, 8, 2); g_CurrentMap.scrollX = 102; }, Ext(kCharacter), 12, 6, 0,
     119},
    {"ScreenYLessTheHeight", [] { Place(12, 8, 2); Event(12).height = 10; }, Ext(kCharacter), 12, 7, 0, 54},
    {"ShadowNumber", Nothing, Ext(kCharacter), 0, 8, 5, 4},
    {"NoShadowList", [] { Event(12).pageFlags.clear(); }, Ext(kCharacter), 12, 8, 5, -1},
    {"TileTagUnderTheCharacter", [] { PutChip(0, 4, 1, 5, 7); }, Ext(kCharacter), 12, 9, 0, 7},
    {"ThisEventsId", Nothing, Ext(kCharacter), -1, 10, 0, kRunningEvent},
    {"APartyMembersId", Nothing, Ext(kCharacter), -4, 10, 0, -4},
    {"OnScreen", [] { Place(12, 8, 2); }, Ext(kCharacter), 12, 11, 0, 1},
    {"OffScreen", [] { Place(12, 22, 2); }, Ext(kCharacter), 12, 11, 5, 0},
    {"ActivePageOfAnEvent", [] { Event(12).activePage = 1; }, Ext(kCharacter), 12, 12, 5, 2},
    {"ActivePageOfTheHeroIsZero", Nothing, Ext(kCharacter), -2, 12, 5, 0},
    {"NoPageNoTriggerFrom230", [] { g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 230; },
     Ext(kCharacter), 12, 13, 5, -1},
    {"NoPageTriggerKindBefore230",
     [] {
       // Version 229 is the last to give the stored trigger kind, here 3, for an event without an
       // active page; from 230 on the answer is -1.
       g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 229;
       Event(12).triggerKind = 3;
     },
     Ext(kCharacter), 12, 13, 5, 3},
    {"PageFlagOne", [] { Event(0).activePage = 0; Event(0).pageFlags = {4, 5, 6}; }, Ext(kCharacter), 0, 14, 0, 5},
    {"PageFlagTwo", [] { Event(0).activePage = 0; Event(0).pageFlags = {4, 5, 6}; }, Ext(kCharacter), 0, 15, 0, 6},
    {"PageFlagsWithoutAPage", [] { Event(0).pageFlags = {4, 5, 6}; }, Ext(kCharacter), 0, 14, 9, 0},
    {"PageFlagsOfTheHero", [] { g_Hero.pageFlags = {4, 5, 6}; }, Ext(kCharacter), -2, 15, 9, 0},
    {"PatternOfANormalGraphic", [] { g_Hero.pattern = 2; }, Ext(kCharacter), -2, 16, 9, 2},
    {"PatternOfATileSheetWhileMoving",
     [] {
       g_Hero.graphicMode = kTileSheetGraphic;
       // Movement in the previous frame is enough: the pattern is 2 here, and 0 in the next case
       // where the character rests.
       g_Hero.movingLastFrame = 1;
     },
     Ext(kCharacter), -2, 16, 9, 2},
    {"PatternOfATileSheetAtRest", [] { g_Hero.graphicMode = kTileSheetGraphic; }, Ext(kCharacter), -2, 16, 9, 0},
    {"PatternOfAnExtendedSheetWhileMoving",
     [] {
       g_Hero.graphicMode = kExtendedTileSheetGraphic;
       g_Hero.moving = 1;
       // The extended sheet answers 6 with this setting at 5, where the plain tile sheet above
       // gives 2.
       g_GameInfo.settingBytes[kGameSettingWalkPatterns] = 5;
     },
     Ext(kCharacter), -2, 16, 9, 6},
    {"PatternOfASingleImage", [] { g_Hero.graphicMode = kSingleImageGraphic; }, Ext(kCharacter), -2, 16, 9, 0},
    {"PatternOfAnEventWithoutAPage", [] { Event(12).pattern = 2; }, Ext(kCharacter), 12, 16, 9, 0},
    {"TheHeroMoving", [] { g_Hero.movingTwoFramesAgo = 1; }, Ext(kCharacter), -2, 17, 9, 1},
    {"AnEventBetweenTiles",
     [] {
       Place(12, 8, 2);
       // The event needs an active page for this test, since one without a page reads as not
       // moving even when it is drawn away from its place.
       Event(12).activePage = 0;
       // Eight units are two pixels, enough to put the drawn position off the resting one of 512.
       Event(12).drawnX += 8;
     },
     Ext(kCharacter), 12, 17, 9, 1},
    {"AnEventAtRest", [] { Place(12, 8, 2); Event(12).activePage = 0; }, Ext(kCharacter), 12, 17, 9, 0},
    {"AnEventWithoutAPageIsNotMoving", [] { Event(12).drawnX = 1; }, Ext(kCharacter), 12, 17, 9, 0},
    {"NoSuchCharacter", Nothing, Ext(kCharacter), 500, 0, 5, -1},
    {"NoSuchPartyMember", Nothing, Ext(kCharacter), -9, 0, 5, -1},
    {"AFieldBeyondTheTable", Nothing, Ext(kCharacter), 0, 18, 5, 0},

    // Map positions: items 0-10.
    {"TheFirstEventInMapOrderOnATile",
     [] {
       // The search follows the order of this array and not the ids: event 7999 is found although
       // event 0 stands on the same tile. Half-tile places (6, 7) and (7, 6) both halve to tile
       // (3, 3).
       std::swap(g_CurrentMap.mapEvents[0], g_CurrentMap.mapEvents[2]);
       Place(0, 6, 7);
       Place(7999, 7, 6);
     },
     Ext(kPosition, 0, 0, 1), 3, 3, 5, 7999},
    {"AFadingEventIsPassedOver",
     [] {
       Place(0, 6, 6);
       Place(12, 6, 6);
       // A running erase takes event 0 out of the search, so event 12 on the same place is found
       // instead.
       Event(0).eraseTotal = 10;
     },
     Ext(kPosition, 0, 0, 1), 3, 3, 5, 12},
    {"EventsInHalfTiles", [] { Place(0, 6, 6); Place(12, 7, 6); }, Ext(kPosition, 0, kHalfTiles, 1), 7, 6, 5, 12},
    {"NoEventThere", Nothing, Ext(kPosition, 0, 0, 1), 3, 3, 5, -1},
    {"PassableEverywhereSoFar", Nothing, Ext(kPosition, 0, 0, 2), 3, 3, 5, 0},
    {"AnUnknownCollisionSettingIsNotPassable",
     [] { g_GameInfo.settingBytes[kGameSettingCharacterDisplay] = 2; }, Ext(kPosition, 0, 0, 3), 3, 3, 5, 1},
    {"TheTopTileAboveEmptyLayers", [] { PutChip(0, 2, 2, kNoChip, 0); PutChip(1, 2, 2, 3, 0); },
     Ext(kPosition, 0, 0, 4), 2, 2, 5, 19},
    {"TheTileOfLayerZero", [] { PutChip(0, 2, 2, 2 * kNoChip, 0); }, Ext(kPosition, 0, 0, 5), 2, 2, 5, 1},
    {"TheTileOfLayerOne", [] { PutChip(1, 2, 2, 3, 0); }, Ext(kPosition, 0, 0, 6), 2, 2, 5, 19},
    {"TheTileOfLayerTwoInHalfTiles", [] { PutChip(2, 2, 2, 4, 0); }, Ext(kPosition, 0, kHalfTiles, 7), 5, 4, 5,
     20},
    {"TheTagOfATile", [] { PutChip(0, 2, 2, 5, 7); }, Ext(kPosition, 0, 0, 0), 2, 2, 5, 7},
    {"TheTagBelowAHalfTileFrom203",
     [] {
       // From version 203 an odd half-tile y is rounded up: 5 becomes row 3, whose tag is 9.
       // Version 202 halves it down to row 2, with tag 7, so the two rows of tiles carry different
       // tags.
       g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 203;
       PutChip(0, 2, 2, 5, 7);
       PutChip(0, 2, 3, 6, 9);
     },
     Ext(kPosition, 0, kHalfTiles, 0), 4, 5, 5, 9},
    {"TheTagOfAHalfTileBefore203",
     [] {
       g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 202;
       PutChip(0, 2, 2, 5, 7);
       PutChip(0, 2, 3, 6, 9);
     },
     Ext(kPosition, 0, kHalfTiles, 0), 4, 5, 5, 7},
    {"TheTagOfLayerTwo", [] { PutChip(0, 2, 2, 5, 7); PutChip(2, 2, 2, 6, 3); }, Ext(kPosition, 0, 0, 10), 2, 2, 5,
     3},
    {"APositionItemBeyondTheTable", Nothing, Ext(kPosition, 0, 0, 11), 2, 2, 5, 0},
    // Random x and y: x takes the first draw, so a replay lands where the
    // game first did.
    {"XIsReadBeforeY",
     [] { PutChip(0, std::stoi(Drawn(1, 0, kMapWidth - 1)), std::stoi(Drawn(2, 0, kMapHeight - 1)), 5, 0); },
     Ext(kPosition, 0, 0, 5), kRandomUpTo + kMapWidth - 1, kRandomUpTo + kMapHeight - 1, 0, 21},

    // System items 0-23 (22 and 23, the memory, have a test of their own).
    {"TheCurrentMap", Nothing, Ext(kSystem), 0, 0, 5, game_test_support::kWorldMapId},
    {"ThePendingTransfersMap",
     [] {
       // While a transfer is waiting, the item gives the map it leads to, 8, and not the one still
       // loaded.
       g_RunState.transferPending = 1;
       g_RunState.transferMapId = 8;
     },
     Ext(kSystem), 0, 0, 5, 8},
    {"ThePlayingBgmsEntry", [] { g_SystemState.currentBgm = 4; }, Ext(kSystem), 1, 0, 5, 4},
    {"ABgmPlayedByFileNameHasNoEntry", [] { g_SystemState.currentBgm = 12; }, Ext(kSystem), 1, 0, 5, -1},
    {"NoBgs", Nothing, Ext(kSystem), 2, 0, 5, -1},
    {"NoBgmLeavesThePositionAtZero", Nothing, Ext(kSystem), 3, 0, 5, 0},
    {"NoBgsLeavesTheLengthAtZero", Nothing, Ext(kSystem), 6, 0, 5, 0},
    {"TheLeftButtonPressedThisFrame",
     [] {
       // Held together with pressed gives 2 for the first frame of a click; held alone gives 1,
       // and neither gives 0.
       g_GameInput.mouseHeld[kMouseLeft] = 1;
       g_GameInput.mousePressed[kMouseLeft] = 1;
     },
     Ext(kSystem), 7, 0, 5, 2},
    {"TheRightButtonHeld", [] { g_GameInput.mouseHeld[kMouseRight] = 1; }, Ext(kSystem), 8, 0, 5, 1},
    {"TheMiddleButtonUp", Nothing, Ext(kSystem), 9, 0, 5, 0},
    {"TheWheel", [] { g_GameInput.mouseWheel = -2; }, Ext(kSystem), 10, 0, 5, -2},
    {"TheMouseMovement", [] { g_GameInput.mouseMoveY = 7; }, Ext(kSystem), 12, 0, 5, 7},
    {"TheSmallestEventUnderTheMouse",
     [] {
       // Both events share the place, and the lower id, 12, is expected. The event's tile covers
       // pixels 128 to 159 across and 32 to 63 down, so (130, 50) falls in its lower half.
       Place(7999, 8, 2);
       Place(12, 8, 2);
       g_GameInput.mouseX = 130;
       g_GameInput.mouseY = 50;
     },
     Ext(kSystem), 13, 0, 5, 12},
    {"TheUpperHalfOfATileIsNotTheEvent",
     [] {
       Place(12, 8, 2);
       g_GameInput.mouseX = 130;
       // Row 40 is inside the tile but above its middle at 48, so an ordinary event is missed
       // there. With the two-row collision of the next case the same point finds it.
       g_GameInput.mouseY = 40;
     },
     Ext(kSystem), 13, 0, 5, -1},
    {"TheUpperHalfOfATallEvent",
     [] {
       Place(12, 8, 2);
       Event(12).twoRowCollision = 1;
       g_GameInput.mouseX = 130;
       g_GameInput.mouseY = 40;
     },
     Ext(kSystem), 13, 0, 5, 12},
    {"TheMouseAddsTheScrollAndWraps",
     [] {
       Place(12, 8, 2);
       // At 4 units a pixel this scrolls by 640 pixels, the full width of 20 tiles. The mouse is
       // then at 130 + 640 = 770 on the map, which wraps round to 130 and meets the event again.
       g_CurrentMap.scrollX = 4 * 640;
       g_GameInput.mouseX = 130;
       g_GameInput.mouseY = 50;
     },
     Ext(kSystem), 13, 0, 5, 12},
    {"TheRunningMapEvent", Nothing, Ext(kSystem), 14, 0, 5, kRunningEvent},
    {"TheMapWidth", Nothing, Ext(kSystem), 15, 0, 5, kMapWidth},
    {"TheMapHeight", Nothing, Ext(kSystem), 16, 0, 5, kMapHeight},
    {"TheRunningCommonEvent", Nothing, Ext(kSystem), 17, 0, 5, kRunningCommon},
    {"TheInnermostCommonEventIsMarked", [] { RunMainInterpreter(true); }, Ext(kSystem), 18, 0, 5, 500007},
    {"TheInnermostMapEvent", [] { RunMainInterpreter(false); }, Ext(kSystem), 18, 0, 5, 3},
    {"AnIdleMainInterpreter", Nothing, Ext(kSystem), 18, 0, 5, -1},
    {"TheInnermostLine", [] { RunMainInterpreter(true); }, Ext(kSystem), 19, 0, 5, 2},
    {"NoLineWhenIdle", Nothing, Ext(kSystem), 19, 0, 5, -1},
    {"TheMouseX", [] { g_GameInput.mouseX = 33; }, Ext(kSystem), 20, 0, 5, 33},
    {"TheMouseY", [] { g_GameInput.mouseY = 44; }, Ext(kSystem), 21, 0, 5, 44},
    {"ASystemItemBeyondTheTable", Nothing, Ext(kSystem), 24, 0, 5, 0},

    // Pictures.
    {"AShownPicture", Nothing, Ext(kPicture), 5, 9, 7, 1},
    {"APictureNotShown", Nothing, Ext(kPicture), 6, 9, 7, 0},
    {"ThePropertyOfAPictureNotShown", Nothing, Ext(kPicture), 6, 0, 7, -1},
};

// The tests written with TEST_F share this fixture but have no parameter, so GetParam must not be
// called from the constructor or destructor.
class ExtendedVariableOperationTest : public InterpreterTest,
                                      public ::testing::WithParamInterface<ExtendedCase> {
 protected:
  ExtendedVariableOperationTest() {
    g_TileSize = 32;
    g_RunState.transferPending = 0;
    g_SoundManager = SoundManager();
    // With ten entries allowed, current music 4 names an entry, while 12 lies past the limit and
    // is reported as -1.
    g_RunState.soundTypeLimits = {10, 10, 10, 0, 0, 0};
    g_PictureList.records.assign(1, PictureRecord());
    // Picture 5 is the sole record, so the cases asking for picture 6 find nothing.
    g_PictureList.records[0].number = 5;
    // The width decides the off-screen case: half-tile 22 is pixel 352, beyond 320, whereas
    // half-tile 8 is pixel 128.
    g_GameInfo.shortValues[kGameValueScreenWidth] = 320;
    g_GameInfo.shortValues[kGameValueScreenHeight] = 240;
    for (MapLayer& layer : g_CurrentMap.mapData.layers) layer = MapLayer(kMapWidth, kMapHeight);
    // The table must reach the highest tile PutChip marks, which is 22 for chip 6; its write is
    // not range checked.
    g_CurrentMap.tileTags.assign(64, 0);
    // Normal variables 0-19.
    g_VariableStore.intVarSets[0].resize(20);
  }
  ~ExtendedVariableOperationTest() override {
    g_TileSize = savedTileSize_;
    g_RunState = savedRunState_;
    g_SoundManager = SoundManager();
    g_PictureList = PictureList();
  }

 private:
  // These initialisers run after the base fixture's constructor and before this one's body, so
  // they hold the values from before the body changes them, and the destructor can put them back.
  std::int32_t savedTileSize_ = g_TileSize;
  RunState savedRunState_ = g_RunState;
};

TEST_P(ExtendedVariableOperationTest, StoresTheExpectedValue) {
  const ExtendedCase& c = GetParam();
  // Arranging happens inside the test and not when the table is built, because the fixture resets
  // the globals first.
  c.arrange();
  Store({kV0, std::to_string(c.before)});
  EventInterpreter interpreter;
  const CommandList commands =
      ListOf({Command(CmdVariableOperationExtended, {kV0, c.options, c.third, c.fourth})});
  // The ids given here are what the items for the running event and common event return, and what
  // character -1 resolves to.
  interpreter.StartInterpreter(&commands, kRunningEvent, kRunningCommon);
  RunFrame({&interpreter});

  EXPECT_EQ(Stored(c.checked), std::to_string(c.after));
  // Unknown kinds, missing characters and items past the table are all in the rows, so this also
  // says that they are passed over without a message.
  EXPECT_TRUE(reports().empty());
}

// The generator replaces the numeric suffix of each test with the row's name, so a failure points
// at its case directly.
INSTANTIATE_TEST_SUITE_P(Sources, ExtendedVariableOperationTest, ::testing::ValuesIn(kExtendedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The handler alone: every step of an interpreter marks the pages itself.
TEST_F(ExtendedVariableOperationTest, OnlyAKnownSourceMarksTheEventPages) {
  EventInterpreter interpreter;
  for (const std::int32_t kind : std::vector<std::int32_t>{0, 5, kSystem}) {
    // The flag is lowered before each kind, otherwise the mark left by one source could be taken
    // for the next one's.
    g_EventPagesDirty = 0;
    const EventCommand command = Command(CmdVariableOperationExtended, {kV0, Ext(kind), 15, 0});
    // The handler reads its arguments through this pointer, which is valid only until the end of
    // the loop body; a full run of the interpreter would set it by itself.
    interpreter.current = &command;
    ExecVariableOperationExtended(interpreter);
    EXPECT_EQ(g_EventPagesDirty, kind == kSystem ? 1 : 0) << "source kind " << kind;
  }
}

// The process's own working set and the machine's free memory, in
// megabytes: compared with what the system says, allowing for growth.
TEST_F(ExtendedVariableOperationTest, MemoryItemsAreInMegabytes) {
  EventInterpreter interpreter;
  const CommandList commands =
      ListOf({Command(CmdVariableOperationExtended, {kV0, Ext(kSystem), 22, 0}),
              Command(CmdVariableOperationExtended, {kV0 + 1, Ext(kSystem), 23, 0})});
  interpreter.StartInterpreter(&commands, kRunningEvent, kRunningCommon);
  RunFrame({&interpreter});
  const std::int64_t workingSet = std::stoll(Stored(kV0));
  const std::int64_t available = std::stoll(Stored(kV0 + 1));
  EXPECT_GT(workingSet, 0);
  // The upper limit is 64 GB expressed in megabytes. It catches a value left in bytes, as a single
  // megabyte would already read 1048576 against the limit of 65536.
  EXPECT_LT(workingSet, 64 * 1024);
  // Free memory depends on the machine, so only a positive number is asked for.
  EXPECT_GT(available, 0);
}

}  // namespace
}  // namespace interpreter_test
