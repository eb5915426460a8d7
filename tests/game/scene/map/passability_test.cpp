/*
 * Checks where characters may step, land and stand on a map measured in half tiles, two to a tile
 * each way. A character covers columns x and x + 1 and meets tiles with its foot row, y + 1. Most
 * tests put one passability word on tile (5, 5) through Wall, place characters around it and ask
 * CanMoveInDirection, IsPassable or IsPositionPassable; the others put events or the hero in the
 * way, or query counters and touch extents. Directions are 2 down, 4 left, 6 right, 8 up and 0 for
 * a landing on the spot.
 */
#include "game/scene/map/passability.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "tests/game/scene/map/map_world.h"

namespace {

using map_test::MapWorld;

// The chip placed at tile (5, 5) and the tile index it gives.
constexpr std::int32_t kChip = 1;
// Chips 1 and 2 become tile indexes 17 and 18, so the ground and the upper tile have separate
// passability words.
constexpr std::int32_t kTile = kChip + 16;
constexpr std::int32_t kUpperChip = 2;
constexpr std::int32_t kUpperTile = kUpperChip + 16;
// A character whose foot row (y + 1) is tile row 5.
constexpr std::int32_t kRow = 9;

// The event is not on the map until a test puts it in g_CurrentMap.mapEvents, so a mover made here
// is in nobody's way. Without a graphic it counts as invisible, which changes whom it blocks.
MapEvent EventAt(std::int32_t id, std::int32_t x, std::int32_t y, bool visible = true) {
  MapEvent event;
  event.id = id;
  event.x = x;
  event.y = y;
  if (visible) event.ChooseCharacterGraphicMode("walker.png");
  return event;
}

// The world is built anew for each test, so walls, events and hero positions never carry over from
// one test to another, only from case to case within one.
class PassabilityTest : public ::testing::Test {
 protected:
  PassabilityTest() { world.UseMap(20, 15); }

  // Tile (5, 5) of layer 0 gets `word`.
  void Wall(std::int32_t word) {
    // The word belongs to the tile index, not to the cell. A second call therefore replaces the
    // first wall, and loops that change nothing else need no new UseMap.
    world.SetChip(0, 5, 5, kChip);
    world.Passability(kTile) = word;
  }

  MapWorld world;
};

TEST_F(PassabilityTest, TheUpperLayersDecideUnlessTheyPassTheDecisionDown) {
  struct Case {
    const char* name;
    std::int32_t groundWord;
    bool upperTile;
    std::int32_t upperWord;
    bool allowed;
  };
  const std::vector<Case> cases{
      {"AWallWithNothingAbove", kBlockAllSides, false, 0, false},
      {"UnderATileThatPassesTheDecisionDown", kBlockAllSides, true, kLayerPassesDown, false},
      {"UnderAnOpenTile", kBlockAllSides, true, 0, true},
      {"OpenGroundUnderAWall", 0, true, kBlockAllSides, false},
      {"OpenGround", 0, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // UseMap removes the upper chip of the case before, which would otherwise still cover the
    // ground tile.
    world.UseMap(20, 15);
    Wall(c.groundWord);
    if (c.upperTile) {
      // Layer 2 is asked before layer 0. With word 0 it settles the matter and opens even a solid
      // ground tile; with kLayerPassesDown the ground's word counts.
      world.SetChip(2, 5, 5, kUpperChip);
      world.Passability(kUpperTile) = c.upperWord;
    }
    const MapEvent walker = EventAt(1, 8, kRow);
    EXPECT_EQ(CanMoveInDirection(walker, 8, kRow, 6), c.allowed);  // into tile 5's left half
  }
}

TEST_F(PassabilityTest, HalfTileStepsMeetTheSidesOfTiles) {
  struct Case {
    const char* name;
    std::int32_t word;
    std::int32_t x;  // the character's half-tile x; tile 5 is x 10 and 11
    std::int32_t direction;
    bool allowed;
  };
  // A side matters only when the step crosses it. At x 11 the character covers columns 11 and 12,
  // and at x 9 columns 9 and 10, so both straddle an edge of tile 5. From x 10 it covers the tile
  // exactly, and a closed right side stops the step right but not the step left.
  const std::vector<Case> cases{
      {"StraddlingRightOutOfARightWall", kBlockRight, 11, 6, false},
      {"AlignedRightOutOfARightWall", kBlockRight, 10, 6, false},
      {"AlignedLeftOutOfARightWall", kBlockRight, 10, 4, true},
      {"RightIntoATileWithItsRightSideClosed", kBlockRight, 8, 6, true},
      {"AlignedLeftOutOfALeftWall", kBlockLeft, 10, 4, false},
      {"StraddlingLeftOutOfALeftWall", kBlockLeft, 9, 4, false},
      {"RightIntoALeftWall", kBlockLeft, 8, 6, false},
      {"DownOutOfABottomWallFromTheTopHalf", kBlockBottom, 10, 2, true},
      {"UpIntoABottomWall", kBlockBottom, 10, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UseMap(20, 15);
    Wall(c.word);
    const MapEvent walker = EventAt(1, c.x, kRow);
    EXPECT_EQ(CanMoveInDirection(walker, c.x, kRow, c.direction), c.allowed);
  }
  // The bottom side stops a step down from the lower half of the tile.
  Wall(kBlockBottom);
  // Foot row 9 steps to 10 and enters through the open top, and 10 to 11 stays inside the tile.
  // Only 11 to 12 crosses the closed bottom.
  EXPECT_TRUE(IsPassable(10, kRow - 1, 2, -1, 1));   // foot row 9: tile row 4
  EXPECT_FALSE(IsPassable(10, kRow + 1, 2, -1, 1));  // foot row 11: the lower half of tile row 5
  EXPECT_TRUE(IsPassable(10, kRow, 2, -1, 1));       // foot row 10: the upper half
}

TEST_F(PassabilityTest, WholeTileStepsRefuseEveryPartlySolidQuarterTile) {
  struct Case {
    std::int32_t word;
    bool wholeTile;
    bool allowed;
  };
  // With kQuarterMode the four side bits name solid quarters instead: top is the top left, right
  // the top right, left the bottom left and bottom the bottom right. The bottom right quarter lies
  // in row 11, off the foot row 10, so a half step passes it, yet a whole-tile step is refused by
  // any solid quarter. Without the mode, the side rules hold for both step sizes.
  const std::vector<Case> cases{
      {kQuarterMode | kBlockBottom, true, false},
      {kQuarterMode | kBlockTop, true, false},
      {kQuarterMode, true, true},
      {kQuarterMode | kBlockBottom, false, true},
      {kBlockRight, true, true},
      {kBlockLeft, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word " << c.word << (c.wholeTile ? " whole" : " half"));
    Wall(c.word);
    MapEvent walker = EventAt(1, 8, kRow);
    walker.stepSize = c.wholeTile ? 2 : 1;
    EXPECT_EQ(CanMoveInDirection(walker, 8, kRow, 6), c.allowed);
  }
}

TEST_F(PassabilityTest, AJumpLandingIgnoresSidesButNotSolidTilesAndQuarters) {
  struct Case {
    const char* name;
    std::int32_t word;
    std::int32_t x;
    bool allowed;
  };
  // Foot row 10 is the upper half of tile row 5.
  const std::vector<Case> cases{
      {"SidesOnly", kBlockBottom | kBlockLeft | kBlockRight, 10, true},
      {"AWall", kBlockAllSides, 10, false},
      {"TheTopLeftQuarterUnderTheLeftColumn", kQuarterMode | kBlockTop, 10, false},
      {"TheTopLeftQuarterBesideIt", kQuarterMode | kBlockTop, 11, true},
      {"TheTopRightQuarterUnderTheRightColumn", kQuarterMode | kBlockRight, 10, false},
      {"TheBottomRightQuarterIsInTheOtherHalf", kQuarterMode | kBlockBottom, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wall(c.word);
    const MapEvent jumper = EventAt(1, c.x, kRow);
    // Direction 0 tests the spot itself, with no side to cross. At x 10 columns 10 and 11 are
    // tested, so either upper quarter refuses the landing; at x 11 the columns are 11 and 12,
    // clear of the top left one. Row 11 is not looked at.
    EXPECT_EQ(CanMoveInDirection(jumper, c.x, kRow, 0), c.allowed);
  }
}

TEST_F(PassabilityTest, CharactersInTheWay) {
  struct Case {
    const char* name;
    bool moverIsHero;
    bool moverVisible;
    std::int32_t otherX;
    bool otherVisible;
    bool otherPassesThrough;
    bool allowed;
  };
  // The mover stands at x 10 and steps right to x 11.
  const std::vector<Case> cases{
      {"AnEventBlocksAnEvent", false, true, 12, true, false, false},
      {"AnInvisibleEventBlocksAnEvent", false, true, 12, false, false, false},
      {"AnInvisibleEventDoesNotBlockTheHero", true, true, 12, false, false, true},
      {"AVisibleEventBlocksTheHero", true, true, 12, true, false, false},
      {"AnEventThatPassesThroughBlocksNobody", false, true, 12, true, true, true},
      {"TwoHalfTilesAwayIsFree", false, true, 13, true, false, true},
      {"TheColumnLeftOfTheTargetOverlaps", false, true, 10, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapEvent other = EventAt(1, c.otherX, kRow, c.otherVisible);
    other.passThrough = c.otherPassesThrough ? 1 : 0;
    g_CurrentMap.mapEvents = {other};
    // The hero is parked far away so that only the event can block. When the hero is the mover,
    // the position passed in counts, not this one.
    g_Hero.x = 30;
    g_Hero.y = 2;
    if (c.moverIsHero) {
      EXPECT_EQ(CanMoveInDirection(g_Hero, 10, kRow, 6), c.allowed);
    } else {
      const MapEvent mover = EventAt(2, 10, kRow, c.moverVisible);
      EXPECT_EQ(CanMoveInDirection(mover, 10, kRow, 6), c.allowed);
    }
  }
  // The hero blocks events that show a graphic, not invisible ones.
  g_CurrentMap.mapEvents.clear();
  g_Hero.x = 12;
  g_Hero.y = kRow;
  // Visibility works both ways: the hero at x 12 stops the mover with a graphic, and the one
  // without a graphic walks through.
  EXPECT_FALSE(CanMoveInDirection(EventAt(2, 10, kRow), 10, kRow, 6));
  EXPECT_TRUE(CanMoveInDirection(EventAt(2, 10, kRow, false), 10, kRow, 6));
  // A character never blocks itself.
  g_Hero.x = 30;
  // The listed event stands on the very column it moves to, which would block any other visible
  // event.
  g_CurrentMap.mapEvents = {EventAt(2, 11, kRow)};
  EXPECT_TRUE(CanMoveInDirection(g_CurrentMap.mapEvents[0], 10, kRow, 6));
}

TEST_F(PassabilityTest, ATwoRowBoxAlsoMeetsEventsHalfARowAboveTheTarget) {
  g_Hero.x = 30;
  g_Hero.y = 2;
  // The other event is in row 8 and the mover in row 9, so one-row boxes do not touch. The mover's
  // two-row box adds row 8 and meets it.
  g_CurrentMap.mapEvents = {EventAt(1, 11, kRow - 1)};
  MapEvent mover = EventAt(2, 10, kRow);
  EXPECT_TRUE(CanMoveInDirection(mover, 10, kRow, 6));
  mover.twoRowCollision = 1;
  EXPECT_FALSE(CanMoveInDirection(mover, 10, kRow, 6));
  // An event with a two-row box stands in the row above its own as well.
  g_CurrentMap.mapEvents = {EventAt(1, 11, kRow + 1)};
  // The mover goes back to one row, so the refusal below can only come from the other event's box,
  // which reaches from row 10 up to row 9.
  mover.twoRowCollision = 0;
  EXPECT_TRUE(CanMoveInDirection(mover, 10, kRow, 6));
  g_CurrentMap.mapEvents[0].twoRowCollision = 1;
  EXPECT_FALSE(CanMoveInDirection(mover, 10, kRow, 6));
}

TEST_F(PassabilityTest, OnALoopingMapCharactersMeetAcrossTheEdge) {
  world.UseMap(20, 15, true, false);
  g_Hero.x = 20;
  g_Hero.y = 2;
  // The map is 40 half tiles wide. From x 38 the step leads to columns 39 and 40, and 40 wraps to
  // 0, where the first event stands; the event at x 2 is clear of it. Without looping, column 40
  // is off the map, so x 37, which ends on 38 and 39, is the last start that may step right.
  const MapEvent mover = EventAt(2, 38, kRow);
  g_CurrentMap.mapEvents = {EventAt(1, 0, kRow)};
  EXPECT_FALSE(CanMoveInDirection(mover, 38, kRow, 6));
  g_CurrentMap.mapEvents = {EventAt(1, 2, kRow)};
  EXPECT_TRUE(CanMoveInDirection(mover, 38, kRow, 6));
  // Not looping, the step leaves the map.
  world.UseMap(20, 15);
  g_CurrentMap.mapEvents.clear();
  EXPECT_FALSE(CanMoveInDirection(mover, 38, kRow, 6));
  EXPECT_TRUE(CanMoveInDirection(mover, 37, kRow, 6));
}

// A position left of or above a looping map meets the walls of the
// position it stands for.
TEST_F(PassabilityTest, NegativePositionsOnALoopingMapDoNotPassWalls) {
  struct Case {
    const char* name;
    std::int32_t word;
    std::int32_t x;
    std::int32_t y;
    std::int32_t direction;
  };
  // The wall is tile (19, 14), the last of the map: half tiles 38-39, 28-29.
  const std::vector<Case> cases{
      {"TheTopRightQuarterUnderTheRightColumn", kQuarterMode | kBlockRight, -2, 27, 0},
      {"TheBottomLeftQuarterUnderTheFootRow", kQuarterMode | kBlockLeft, 38, -2, 0},
      {"TheRightSideWhileStraddling", kBlockRight, -1, 27, 6},
      {"TheLeftSideWhileStraddling", kBlockLeft, -3, 27, 4},
      {"TheTopSideFromTheUpperHalf", kBlockTop, 38, -3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UseMap(20, 15, true, true);
    world.SetChip(0, 19, 14, kChip);
    world.Passability(kTile) = c.word;
    const std::int32_t wrappedX = c.x < 0 ? c.x + 40 : c.x;
    const std::int32_t wrappedY = c.y < 0 ? c.y + 30 : c.y;
    // The wrapped position is checked first to show that the wall does stop the step there;
    // otherwise a refusal at the negative position would prove little.
    EXPECT_FALSE(IsPassable(wrappedX, wrappedY, c.direction, -1, 1)) << "the position it stands for";
    EXPECT_FALSE(IsPassable(c.x, c.y, c.direction, -1, 1));
    EXPECT_FALSE(CanMoveInDirection(EventAt(1, c.x, c.y), c.x, c.y, c.direction));
  }
  // The looping map and the chip are left over from the last case. (-2, -1) stands for (38, 29),
  // the solid quarter, and (-1, -1) for (39, 29), the open one beside it.
  world.Passability(kTile) = kQuarterMode | kBlockLeft;  // bottom-left
  EXPECT_FALSE(IsPositionPassable(38, 29));
  EXPECT_FALSE(IsPositionPassable(-2, -1));
  EXPECT_TRUE(IsPositionPassable(-1, -1));
}

TEST_F(PassabilityTest, WhetherASingleHalfTileIsPassable) {
  struct Case {
    const char* name;
    std::int32_t groundWord;
    std::int32_t upperWord;  // -1: no upper tile
    std::int32_t x;
    std::int32_t y;
    bool passable;
  };
  // Here x and y name one half tile directly, with no character width and no foot row: (10, 10) is
  // the top left quarter of tile (5, 5). The map spans 0 to 39 by 0 to 29, and a position outside
  // it is not passable.
  const std::vector<Case> cases{
      {"OpenGround", 0, -1, 10, 10, true},
      {"AWall", kBlockAllSides, -1, 10, 10, false},
      {"SidesDoNotCount", kBlockLeft | kBlockRight | kBlockTop, -1, 10, 10, true},
      {"AnUpperTileThatDefersToAWall", kBlockAllSides, kPositionPassesDown, 10, 10, false},
      {"AnUpperTileThatDefersToGround", 0, kPositionPassesDown, 10, 10, true},
      {"AnUpperTilePassingDownToAWall", kBlockAllSides, kLayerPassesDown, 10, 10, false},
      {"AnOpenUpperTileOverAWall", kBlockAllSides, 0, 10, 10, true},
      {"TheBottomLeftQuarter", kQuarterMode | kBlockLeft, -1, 10, 11, false},
      {"BesideTheBottomLeftQuarter", kQuarterMode | kBlockLeft, -1, 11, 11, true},
      {"TheTopRightQuarter", kQuarterMode | kBlockRight, -1, 11, 10, false},
      {"TheTopLeftQuarter", kQuarterMode | kBlockTop, -1, 10, 10, false},
      {"TheBottomRightQuarter", kQuarterMode | kBlockBottom, -1, 11, 11, false},
      {"LeftOfTheMap", 0, -1, -1, 10, false},
      {"RightOfTheMap", 0, -1, 40, 10, false},
      {"TheLastHalfTile", 0, -1, 39, 29, true},
      {"BelowTheMap", 0, -1, 0, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UseMap(20, 15);
    Wall(c.groundWord);
    if (c.upperWord >= 0) {
      world.SetChip(2, 5, 5, kUpperChip);
      world.Passability(kUpperTile) = c.upperWord;
    }
    EXPECT_EQ(IsPositionPassable(c.x, c.y), c.passable);
  }
}

TEST_F(PassabilityTest, WhoBlocksAPosition) {
  MapEvent ghost = EventAt(1, 20, 4, false);
  g_CurrentMap.mapEvents = {EventAt(3, 10, kRow), ghost};
  const MapEvent asker = EventAt(9, 0, 0);
  // The result is 0 when someone is in the way and 1 when the position is free. The question is
  // about a single half tile: the event at x 10 takes columns 10 and 11, so 9 and 12 are free.
  EXPECT_EQ(IsBlockedByOtherEvent(asker, 10, kRow), 0);
  EXPECT_EQ(IsBlockedByOtherEvent(asker, 11, kRow), 0);
  EXPECT_EQ(IsBlockedByOtherEvent(asker, 12, kRow), 1);
  EXPECT_EQ(IsBlockedByOtherEvent(asker, 9, kRow), 1);
  EXPECT_EQ(IsBlockedByOtherEvent(asker, 10, kRow + 1), 1);
  // With the two-row box, row 10 is taken as well.
  g_CurrentMap.mapEvents[0].twoRowCollision = 1;
  EXPECT_EQ(IsBlockedByOtherEvent(asker, 10, kRow + 1), 0);
  // An event does not block itself; invisible events block all but the hero.
  EXPECT_EQ(IsBlockedByOtherEvent(g_CurrentMap.mapEvents[0], 10, kRow), 1);
  EXPECT_EQ(IsBlockedByOtherEvent(asker, 20, 4), 0);
  EXPECT_EQ(IsBlockedByOtherEvent(g_Hero, 20, 4), 1);
  g_CurrentMap.mapEvents[1].passThrough = 1;
  EXPECT_EQ(IsBlockedByOtherEvent(asker, 20, 4), 1);
}

TEST_F(PassabilityTest, WhetherACharactersSpotMayBeShared) {
  Wall(kBlockAllSides);
  // The first event's feet are on the wall at (5, 5) and the second's on open ground at tile (2,
  // 5). Neither has a graphic, so only the ground makes the difference.
  MapEvent onWall = EventAt(1, 10, kRow, false);
  MapEvent onGround = EventAt(2, 4, kRow, false);
  EXPECT_FALSE(CanBeSteppedOn(onWall));
  EXPECT_TRUE(CanBeSteppedOn(onGround));
  onGround.ChooseCharacterGraphicMode("walker.png");
  EXPECT_FALSE(CanBeSteppedOn(onGround));
  onGround.passThrough = 1;
  EXPECT_TRUE(CanBeSteppedOn(onGround));
  onGround.ChooseCharacterGraphicMode("");
  // passThrough must be off again, since it would let the spot be shared whatever the event shows.
  // A graphicNumber counts as a graphic too.
  onGround.passThrough = 0;
  onGround.graphicNumber = 4;
  EXPECT_FALSE(CanBeSteppedOn(onGround));
}

TEST_F(PassabilityTest, CounterTilesWithinReach) {
  world.SetChip(1, 4, 5, kChip);
  world.Passability(kTile) = kCounterTile;
  struct Case {
    std::int32_t moveUnit;
    std::int32_t x;
    std::int32_t y;
    bool counter;
  };
  // The counter is tile (4, 5), half tiles 8 to 9 by 10 to 11. With move unit 0 the reach is one
  // half tile wider to the right and above, so (10, 9) finds it although it lies in tile (5, 4).
  // With move unit 1 only a position inside the tile does.
  const std::vector<Case> cases{
      {0, 8, 9, true},   {0, 10, 9, true}, {0, 11, 9, false}, {0, 8, 10, true},
      {0, 8, 12, false}, {1, 8, 10, true}, {1, 8, 9, false},  {1, 10, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.moveUnit << " " << c.x << "," << c.y);
    g_GameInfo.settingBytes[kGameSettingMoveUnit] = static_cast<std::int8_t>(c.moveUnit);
    EXPECT_EQ(IsCounterTileAt(c.x, c.y), c.counter);
  }
  // (8, 10) found the counter in both modes above, so the answer now depends on the map id alone.
  g_CurrentMap.mapId = -1;
  EXPECT_FALSE(IsCounterTileAt(8, 10));
}

TEST_F(PassabilityTest, TheTouchExtentsOfTheActivePage) {
  MapEvent event = EventAt(1, 0, 0);
  // For page 0 the two extents are entries 1 and 2. With no active page, or when the page's
  // entries lie beyond the list, the size is 0.
  event.pageFlags = {0, 2, 3};
  event.activePage = 0;
  EXPECT_EQ(GetCharacterHitSize(event, 0), 2);
  EXPECT_EQ(GetCharacterHitSize(event, 1), 3);
  event.activePage = -1;
  EXPECT_EQ(GetCharacterHitSize(event, 0), 0);
  event.activePage = 1;
  event.pageFlags = {0, 2};
  EXPECT_EQ(GetCharacterHitSize(event, 0), 0);
}

}  // namespace
