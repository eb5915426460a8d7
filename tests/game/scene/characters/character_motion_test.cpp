// Map characters on a small open map: walking and its animation, jumps,
// steps into walls, diagonal slides, placing, and the seven-entry tables
// that event data indexes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/characters/character_tables.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "tests/game/scene/characters/test_map.h"
#include "tests/game/support/report_recorder.h"

namespace {

using scene_test::TestMap;

// Quarter pixels of a half-tile position at tile size 32.
constexpr std::int32_t kQuarterPixelsPerHalfTile = 64;

// A character standing on half tile (x, y), an event unless said otherwise.
MapCharacter StandingAt(std::int32_t x, std::int32_t y) {
  MapCharacter character;
  character.id = 1;
  character.x = x;
  character.y = y;
  // The drawn position must agree with the half tile, 4 giving 256, or the character would count
  // as between tiles and the first update would walk it.
  character.drawnX = x * kQuarterPixelsPerHalfTile;
  character.drawnY = y * kQuarterPixelsPerHalfTile;
  return character;
}

// Updates before it checks, so the answer is at least 1 even for a character already at rest; the
// limit ends the loop for one that never arrives.
std::int32_t FramesUntilStill(MapCharacter& character) {
  std::int32_t frames = 0;
  do {
    character.UpdateCharacterMotion();
    ++frames;
  } while ((character.IsJumping() || character.UpdateBetweenTilesFlag()) && frames < 1000);
  return frames;
}

TEST(MapCharacterWalk, TheDrawnPositionWalksToTheTileAtTheSpeedOfItsLevel) {
  TestMap map(20, 15);
  // Default speeds: level s moves 2^s quarter pixels a frame.
  MapCharacter character = StandingAt(4, 4);
  character.moveSpeed = 4;
  ASSERT_TRUE(character.StepRight(true));
  EXPECT_EQ(character.x, 5);
  EXPECT_EQ(character.direction, 6);
  character.UpdateCharacterMotion();
  EXPECT_EQ(character.drawnX, 4 * kQuarterPixelsPerHalfTile + 16);
  // Level 4 moves 16 quarter pixels a frame, so 64 take four frames; the update above has already
  // used one of them.
  EXPECT_EQ(FramesUntilStill(character), 64 / 16 - 1);
  EXPECT_EQ(character.drawnX, 5 * kQuarterPixelsPerHalfTile);
}

TEST(MapCharacterWalk, ADiagonalWalkMovesEachAxisByItsPercentButAtLeastOneQuarterPixel) {
  struct Case {
    std::int32_t percentX;
    std::int32_t percentY;
    std::int32_t movedX;
    std::int32_t movedY;
  };
  // From a step of 16, 50 percent gives 8 and 25 percent gives 4. At 0 percent the step is held to
  // 1, since a step of nothing would leave the character between tiles for good.
  const std::vector<Case> cases{{100, 100, 16, 16}, {50, 25, 8, 4}, {0, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.percentX) + "/" + std::to_string(c.percentY));
    TestMap map(20, 15);
    g_SystemState.stepScales = {c.percentX, c.percentY};
    MapCharacter character = StandingAt(4, 4);
    character.moveSpeed = 4;
    ASSERT_TRUE(character.StepDownRight(true));
    character.UpdateCharacterMotion();
    EXPECT_EQ(character.drawnX - 4 * kQuarterPixelsPerHalfTile, c.movedX);
    EXPECT_EQ(character.drawnY - 4 * kQuarterPixelsPerHalfTile, c.movedY);
  }
}

// The column shown each time the walking pattern changes, for a character
// that steps on the spot (its animation runs while standing).
std::vector<std::int16_t> SteppingColumns(std::size_t changes) {
  MapCharacter character = StandingAt(4, 4);
  character.steppingAnimation = 1;
  character.animationSpeed = 1;
  std::vector<std::int16_t> columns;
  for (std::int32_t frame = 0; frame < 1000 && columns.size() < changes; ++frame) {
    character.UpdateCharacterMotion();
    // The animation time starts again at every change.
    if (character.animationTime == 0) columns.push_back(character.pattern);
  }
  return columns;
}

// Both cycles go from the middle column to the last, back down to column 0 and up to the middle.
// Three patterns need four changes for that, so eight show it twice; five patterns need all eight.
TEST(MapCharacterWalk, TheWalkingCycleWalksTheColumnsOfThreeOrFivePatterns) {
  {
    TestMap map(20, 15);
    g_GameInfo.settingBytes[kGameSettingWalkPatterns] = 3;
    EXPECT_EQ(SteppingColumns(8), (std::vector<std::int16_t>{2, 1, 0, 1, 2, 1, 0, 1}));
  }
  {
    TestMap map(20, 15);
    g_GameInfo.settingBytes[kGameSettingWalkPatterns] = 5;
    EXPECT_EQ(SteppingColumns(8), (std::vector<std::int16_t>{3, 4, 3, 2, 1, 0, 1, 2}));
  }
}

TEST(MapCharacterWalk, FivePatternsShowEachColumnForAShorterTime) {
  struct Case {
    std::int32_t patterns;
    std::vector<std::int32_t> intervals;
  };
  const std::vector<Case> cases{{3, {0, 6, 10, 16, 24, 60, 84}}, {5, {0, 3, 5, 8, 12, 40, 63}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns);
    TestMap map(20, 15);
    g_GameInfo.settingBytes[kGameSettingWalkPatterns] = static_cast<std::int8_t>(c.patterns);
    MapCharacter character = StandingAt(0, 0);
    character.UpdateCharacterMotion();
    character.UpdateCharacterMotion();  // adjusted once only
    // The interval depends on the level alone, not on a character, so a second adjustment would
    // show here: level 4 goes from 24 to 12 and must not fall on to 6.
    for (std::int32_t level = 0; level < 7; ++level)
      EXPECT_EQ(AnimationInterval(level), c.intervals[static_cast<std::size_t>(level)]);
  }
}

TEST(MapCharacterWalk, AWalkerComesBackToItsRestingColumnWhenItStops) {
  TestMap map(20, 15);
  g_GameInfo.settingBytes[kGameSettingWalkPatterns] = 3;
  MapCharacter character = StandingAt(4, 4);
  character.moveSpeed = 0;  // 1 quarter pixel a frame: a long walk
  character.animationSpeed = 1;
  ASSERT_TRUE(character.StepDown(true));
  std::vector<std::int16_t> seen;
  // One half tile at 1 quarter pixel a frame takes exactly these 64 frames. With an interval of 6
  // the column changes often enough to fill the four entries compared below.
  for (std::int32_t frame = 0; frame < 64; ++frame) {
    character.UpdateCharacterMotion();
    if (seen.empty() || seen.back() != character.pattern) seen.push_back(character.pattern);
  }
  EXPECT_EQ(std::vector<std::int16_t>(seen.begin(), seen.begin() + 4),
            (std::vector<std::int16_t>{1, 2, 1, 0}));
  for (std::int32_t frame = 0; frame < 20; ++frame) character.UpdateCharacterMotion();
  EXPECT_EQ(character.pattern, character.restPattern);
}

TEST(MapCharacterJump, AJumpInPlaceAtSpeedThreeLastsTwelveFrames) {
  TestMap map(20, 15);
  MapCharacter character = StandingAt(4, 4);
  // The length of a jump depends on the speed, so the numbers below need a new character to start
  // at speed 3: (0 - 3 + 15) / 2 gives a peak of 6, and the jump lasts twice that.
  ASSERT_EQ(character.moveSpeed, 3);
  ASSERT_TRUE(character.JumpBy(0, 0));
  EXPECT_EQ(character.jumpPeak, 6);
  EXPECT_EQ(character.jumpRemaining, 12);
  std::int32_t frames = 0;
  while (character.IsJumping() && frames < 100) {
    character.UpdateCharacterMotion();
    ++frames;
  }
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(character.drawnX, 4 * kQuarterPixelsPerHalfTile);
}

TEST(MapCharacterJump, AJumpLandsExactlyOnItsTileFacingAlongItsLongerAxis) {
  struct Case {
    std::int32_t dx;
    std::int32_t dy;
    std::int16_t facing;
    std::int32_t frames;  // (floor(length) - 3 + 15) / 2 x 2
  };
  // Lengths are rounded down and the half is a whole-number division: (3, 1) is 3.16 long, so 3 -
  // 3 + 15 = 15 halves to 7 and gives 14 frames. The equal pair (2, -2) faces along y.
  const std::vector<Case> cases{{3, 1, 6, 14}, {-3, 1, 4, 14}, {2, -2, 8, 14}, {0, 5, 2, 16}, {-6, 0, 4, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    TestMap map(20, 15);
    MapCharacter character = StandingAt(10, 10);
    ASSERT_TRUE(character.JumpBy(c.dx, c.dy));
    EXPECT_EQ(character.direction, c.facing);
    EXPECT_EQ(character.jumpRemaining, c.frames);
    EXPECT_EQ(FramesUntilStill(character), c.frames);
    EXPECT_EQ(character.drawnX, (10 + c.dx) * kQuarterPixelsPerHalfTile);
    EXPECT_EQ(character.drawnY, (10 + c.dy) * kQuarterPixelsPerHalfTile);
  }
}

TEST(MapCharacterJump, AJumpOntoAWallFailsWhereTheCharacterStands) {
  TestMap map(20, 15);
  // This wall fills half tiles 12 to 13 by 10 to 11. The jump would land on (12, 10), with the
  // feet in row 11, inside it.
  map.PutWallAt(12, 11);
  MapCharacter character = StandingAt(8, 10);
  EXPECT_FALSE(character.JumpBy(4, 0));
  EXPECT_EQ(character.x, 8);
  EXPECT_FALSE(character.IsJumping());
  EXPECT_EQ(character.direction, 6);
}

TEST(MapCharacterStep, AStepIntoAWallTurnsOnlyWithTheTurnFlag) {
  TestMap map(20, 15);
  map.PutWallAt(6, 5);
  MapCharacter turning = StandingAt(4, 4);
  EXPECT_FALSE(turning.StepRight(true));
  EXPECT_EQ(turning.direction, 6);
  EXPECT_EQ(turning.x, 4);
  MapCharacter still = StandingAt(4, 4);
  EXPECT_FALSE(still.StepRight(false));
  EXPECT_EQ(still.direction, 2);
}

TEST(MapCharacterStep, ACharacterWithItsDirectionFixedKeepsItThroughStepsAndJumps) {
  TestMap map(20, 15);
  MapCharacter character = StandingAt(4, 4);
  character.directionFixed = 1;
  character.direction = 8;
  EXPECT_TRUE(character.StepRight(true));
  EXPECT_TRUE(character.StepDownLeft(true));
  EXPECT_TRUE(character.JumpBy(0, 2));
  EXPECT_EQ(character.direction, 8);
}

TEST(MapCharacterStep, ABlockedDiagonalSlidesAlongTheOpenAxisWhenSlidingIsOn) {
  // The character stands on half tile (4, 4): its feet are on row 5, the
  // lower half of tile row 2, in columns 4 and 5 (tile column 2). A wall at
  // half tile (6, 4) is the tile right of its feet, one at (4, 6) the tile
  // below them.
  struct Case {
    std::string name;
    std::vector<std::pair<std::int32_t, std::int32_t>> walls;  // half tiles
    std::int32_t lastStep;
    bool slide;
    bool stepped;
    std::int32_t x;
    std::int32_t y;
    std::int32_t recorded;  // the step direction written to the trail
  };
  // A diagonal needs both straight neighbours open. The wall at (6, 4) ends at row 5, while the
  // diagonal's feet would stand on row 6, yet it still stops the diagonal. The recorded 0 of the
  // refused rows is not read.
  const std::vector<Case> cases{
      {"open: the diagonal", {}, 0, true, true, 5, 5, 3},
      {"wall right: slides down", {{6, 4}}, 0, true, true, 4, 5, 2},
      {"wall below: slides right", {{4, 6}}, 0, true, true, 5, 4, 6},
      {"wall right after a step down: still down", {{6, 4}}, 2, true, true, 4, 5, 2},
      {"corner walls: no way", {{6, 4}, {4, 6}}, 0, true, false, 4, 4, 0},
      {"no sliding: refused", {{6, 4}}, 0, false, false, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMap map(20, 15);
    for (const auto& [wx, wy] : c.walls) map.PutWallAt(wx, wy);
    g_Hero = Hero();
    g_Hero.x = 4;
    g_Hero.y = 4;
    g_Hero.drawnX = 4 * kQuarterPixelsPerHalfTile;
    g_Hero.drawnY = 4 * kQuarterPixelsPerHalfTile;
    g_Hero.eightDirectionGraphic = 1;
    g_Hero.slideOnDiagonals = c.slide ? 1 : 0;
    g_Hero.lastStepDirection = c.lastStep;
    EXPECT_EQ(g_Hero.StepDownRight(true), c.stepped);
    EXPECT_EQ(g_Hero.x, c.x);
    EXPECT_EQ(g_Hero.y, c.y);
    // The facing keeps the direction asked for, even after a slide or a refusal, while the trail
    // and lastStepDirection hold the way really taken.
    EXPECT_EQ(g_Hero.direction, 3);
    if (c.stepped) {
      // The newest step is at the front. Reading the front of an empty container is undefined, so
      // this check must end the test first.
      ASSERT_FALSE(g_Hero.trail.empty());
      EXPECT_EQ(g_Hero.trail.front(), c.recorded);
      EXPECT_EQ(g_Hero.lastStepDirection, c.recorded);
    } else {
      EXPECT_TRUE(g_Hero.trail.empty());
    }
  }
}

TEST(MapCharacterFacing, ADiagonalOnAFourDirectionGraphicBecomesTheStraightDirectionThatFits) {
  struct Case {
    std::int16_t facing;
    std::int16_t diagonal;
    std::int16_t result;
  };
  // In each row the diagonal's horizontal part wins only when it reverses the present facing;
  // otherwise the vertical part does. Facing 6 with diagonal 1, left and down, turns to 4, while
  // facing 4 with the same diagonal turns to 2.
  const std::vector<Case> cases{{4, 1, 2}, {6, 1, 4}, {6, 7, 4}, {2, 7, 8},
                                {4, 9, 6}, {2, 9, 8}, {4, 3, 6}, {8, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.facing) + " then " + std::to_string(c.diagonal));
    MapCharacter character;
    character.eightDirectionGraphic = 0;
    character.direction = c.facing;
    character.stepCounter = 30;
    character.Face(c.diagonal);
    EXPECT_EQ(character.direction, c.result);
    EXPECT_EQ(character.stepCounter, 0);
  }
}

TEST(MapCharacterPosition, APositionBeyondTheMapIsReportedAndPutOnItsLastTile) {
  struct Case {
    std::int32_t x;
    std::int32_t y;
    std::int32_t halfTiles;
    bool reported;
    std::int32_t placedX;  // half tiles
    std::int32_t placedY;
  };
  // Unit 0 counts whole tiles, so 19 becomes 38. Each axis is held alone: (25, 3) becomes (38, 6).
  // A coordinate too large goes to the first half of the last tile, so a y of 40 gives 28, though
  // 29 is itself valid.
  const std::vector<Case> cases{
      {25, 3, 0, true, 38, 6},   {19, 14, 0, false, 38, 28}, {3, 15, 0, true, 6, 28},
      {10, 40, 1, true, 10, 28}, {39, 29, 1, false, 39, 29}, {40, 0, 1, true, 38, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " unit " + std::to_string(c.halfTiles));
    game_test_support::ReportRecorder recorder;
    TestMap map(20, 15);
    MapCharacter character;
    character.id = 7;
    character.directionBeforeEvent = 4;
    character.SetCharacterPosition(c.x, c.y, c.halfTiles);
    EXPECT_EQ(character.x, c.placedX);
    EXPECT_EQ(character.y, c.placedY);
    EXPECT_EQ(character.drawnX, c.placedX * kQuarterPixelsPerHalfTile);
    EXPECT_EQ(character.drawnY, c.placedY * kQuarterPixelsPerHalfTile);
    EXPECT_EQ(character.directionBeforeEvent, 0);
    ASSERT_EQ(recorder.reports().size(), c.reported ? 1u : 0u);
    if (c.reported) {
      // The message repeats the requested coordinates in the unit they came in, but gives the
      // map's last position in whole tiles. Only the start of the report is compared.
      const std::string expected = "エラー：キャラクター7をマップ外[X" + std::to_string(c.x) + " Y" +
                                   std::to_string(c.y) +
                                   "](Map1)に場所移動させようとしました|強制的にマップ内におさめます、"
                                   "このマップ最大位置は[19,14]です|";
      EXPECT_EQ(recorder.reports()[0].substr(0, expected.size()), expected);
    }
  }
}

// Event data may hold any speed, animation speed or frequency level; the
// tables have seven entries. Out-of-range levels read the nearest end.
TEST(MapCharacterTables, LevelsOutsideTheTablesReadTheirNearestEnd) {
  TestMap map(20, 15);
  for (std::int32_t level = 0; level < 7; ++level) {
    // The two speeds of a level sit side by side, the party's at 1 + 2 x level and the events' at
    // 2 + 2 x level. Distinct values, 10 to 16 and 20 to 26, show which entry was read.
    g_GameInfo.shortValues[static_cast<std::size_t>(1 + 2 * level)] = static_cast<std::int16_t>(10 + level);
    g_GameInfo.shortValues[static_cast<std::size_t>(2 + 2 * level)] = static_cast<std::int16_t>(20 + level);
  }
  struct Case {
    std::int32_t level;
    std::int32_t party;
    std::int32_t event;
    std::int32_t interval;
  };
  const std::vector<Case> cases{{-300, 10, 20, 0}, {-1, 10, 20, 0}, {0, 10, 20, 0},
                                {6, 16, 26, 84},   {7, 16, 26, 84}, {32767, 16, 26, 84}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(MoveSpeedValue(c.level, true), c.party);
    EXPECT_EQ(MoveSpeedValue(c.level, false), c.event);
    EXPECT_EQ(AnimationInterval(c.level), c.interval);
  }
  // A walking character with a level far out of range moves by the last
  // entry of its table.
  MapCharacter character = StandingAt(4, 4);
  character.moveSpeed = 300;
  character.animationSpeed = -50;
  ASSERT_TRUE(character.StepRight(true));
  character.UpdateCharacterMotion();
  // StandingAt makes an event, so speed 300 reads the last event entry, 26, and not the party's
  // 16.
  EXPECT_EQ(character.drawnX, 4 * kQuarterPixelsPerHalfTile + 26);
}

}  // namespace

namespace {

TEST(MapCharacterTables, TheFrequencyLevelIsHeldToItsTableToo) {
  struct Case {
    std::int32_t frequency;
    std::int32_t stoodStill;
    bool due;
  };
  // Level 6 waits 6 x 6 x 20 = 720 sixtieths; level 0 none.
  const std::vector<Case> cases{{6, 720, false},    {6, 721, true},    {32767, 720, false},
                                {32767, 721, true}, {-32768, 1, true}, {-1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frequency) + " after " + std::to_string(c.stoodStill));
    MapCharacter character;
    // The field has 16 bits, so the rows use its two extremes. The level has to be held before it
    // is squared: 32767 x 32767 x 20 does not fit in 32 bits.
    character.moveFrequency = static_cast<std::int16_t>(c.frequency);
    character.stepCounter = c.stoodStill;
    // Due means strictly longer than the wait: 720 is not enough at level 6 and 721 is. At level 0
    // a counter of 0 is still not due.
    EXPECT_EQ(AutonomousMoveIsDue(character), c.due);
  }
}

TEST(HeroTrail, AFollowerNeverReadsBeyondTheTrail) {
  struct Case {
    std::int32_t spacing;
    std::int32_t member;
    std::size_t trail;
    std::int32_t index;
  };
  // The index is spacing x (member + 1), with a spacing of 0 counted as 1 and the result held to
  // the last entry: 2 x 5 = 10, 1 x 2 = 2, and 30 x 5 = 150 becomes 100. An empty trail gives -1.
  const std::vector<Case> cases{{2, 0, 101, 2},    {2, 4, 101, 10},      {0, 1, 101, 2},
                                {30, 4, 101, 100}, {32767, 4, 101, 100}, {2, 0, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.spacing) + " member " + std::to_string(c.member));
    EXPECT_EQ(FollowerTrailIndex(c.spacing, c.member, c.trail), c.index);
  }
}

}  // namespace

namespace {

TEST(MapCharacterEffects, AShakeSwingsOutAndBackForEachCountAndThenRests) {
  MapCharacter character;
  character.SetCharacterShake(8, 4, 2, 2);
  // Phases 4, 3, 2, 1 per count: from 0 out to the amplitude and back. An
  // even count swings to the negative side, an odd one to the positive.
  const std::vector<std::int32_t> expectedX{0, -4, -8, -4, 0, 4, 8, 4, 0, 0};
  std::vector<std::int32_t> seenX;
  for (std::size_t frame = 0; frame < expectedX.size(); ++frame) {
    character.UpdateCharacterMotion();
    seenX.push_back(character.shakeOffsetX);
  }
  // Two counts of four phases fill eight frames; the last two entries show the offset staying at 0
  // once the shake is spent.
  EXPECT_EQ(seenX, expectedX);
  EXPECT_EQ(character.shakeCount, 0);
}

TEST(MapCharacterEffects, AShakeOfAnyPeriodKeepsItsPhaseInRange) {
  MapCharacter character;
  // A period of 2 starts at phase 4, twice the period. Twice this one does not fit in a signed
  // 32-bit value, so the phase has to be held to stay positive.
  character.SetCharacterShake(5, 5, 1, 2147483647);
  character.UpdateCharacterMotion();
  EXPECT_GT(character.shakePhase, 0);
  EXPECT_EQ(character.shakeOffsetX, 0);
}

}  // namespace
