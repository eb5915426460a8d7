// The party members following the hero along its trail.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/party/party_followers.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/characters/hero_fixture.h"

namespace {

using Position = std::pair<std::int32_t, std::int32_t>;

using PartyFollowerTest = scene_test::HeroFixture;

// The walking cases gather the party on the hero, move the hero with WalkOneStep and compare the
// members' half-tile positions, in slot order, with positions worked out from the hero's path. The
// trail behind this holds kTrailLength steps, newest first, with 0 for a step not taken.
// GatherPartyOnHero fills it with zeros, so gathering comes before any walking. The hero, the map
// and the system settings are globals, so a case sets the ones it depends on before it moves
// anyone.
Position PositionOf(const MapCharacter& character) { return {character.x, character.y}; }

std::vector<Position> MemberPositions() {
  std::vector<Position> positions;
  for (const MapCharacter& member : g_Hero.partyMembers) positions.push_back(PositionOf(member));
  return positions;
}

TEST_F(PartyFollowerTest, EachMemberWalksWhereTheHeroWasSpacingStepsPerMemberEarlier) {
  // With spacing 2, member n stands where the hero stood 2 x (n + 1) steps
  // before, or on the hero's first spot while the hero has made fewer
  // steps; on a looping map the members come round the edge as the hero
  // did.
  struct Case {
    std::string name;
    Position start;
    std::vector<std::int32_t> steps;
    bool loops;
  };
  const std::vector<Case> cases{
      {"on an open map", {10, 10}, {6, 6, 2, 2, 4, 2, 3, 1, 6, 8, 9}, false},
      {"round the left edge of a looping map", {1, 10}, {4, 4, 4, 4, 4, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CurrentMap.loopX = c.loops ? 1 : 0;
    g_Hero = Hero();
    // The first path contains the diagonal steps 3, 1 and 9, so the hero gets an eight-direction
    // graphic.
    g_Hero.eightDirectionGraphic = 1;
    g_Hero.SetCharacterPosition(c.start.first, c.start.second, 1);
    GatherPartyOnHero();
    std::vector<Position> heroWas{c.start};
    for (std::size_t k = 1; k <= c.steps.size(); ++k) {
      WalkOneStep(c.steps[k - 1]);
      heroWas.push_back(PositionOf(g_Hero));
      std::vector<Position> expected;
      for (std::size_t n = 0; n < kPartySlotCount; ++n) {
        // Slot 0 is 2 steps behind, slot 1 is 4 and slot 2 is 6. After step 5 of the first case
        // slot 0 stands at heroWas[3], (12, 11), slot 1 at heroWas[1], (11, 10), and the later
        // slots still at heroWas[0], (10, 10).
        const std::size_t behind = 2 * (n + 1);
        expected.push_back(heroWas[k >= behind ? k - behind : 0]);
      }
      SCOPED_TRACE("after step " + std::to_string(k));
      ASSERT_EQ(MemberPositions(), expected);
      for (const MapCharacter& member : g_Hero.partyMembers) {
        // A half tile is 64 drawing units, so equality here means the member has finished its step
        // and no offset is left over.
        EXPECT_EQ(member.drawnX, member.x * 64);
        EXPECT_EQ(member.drawnY, member.y * 64);
      }
    }
    EXPECT_EQ(g_Hero.trail.size(), kTrailLength);
  }
}

TEST_F(PartyFollowerTest, AWideSpacingNeverReadsBeyondTheTrail) {
  // Members whose place lies beyond the trail's hundred steps take its
  // oldest step: the gathered party's empty steps, so nobody moves yet.
  for (const std::int16_t spacing : {std::int16_t{40}, std::int16_t{32767}}) {
    SCOPED_TRACE(spacing);
    // With 40 the slots reach back 40, 80, 120 steps and so on, so only the first two lie inside
    // the trail, and three steps are too few to reach even slot 0. 32767 is the largest 16-bit
    // value, so its multiples for the later slots no longer fit that type.
    g_SystemState.followerDistance = spacing;
    g_Hero = Hero();
    g_Hero.SetCharacterPosition(10, 10, 1);
    GatherPartyOnHero();
    for (const std::int32_t step : {6, 6, 2}) WalkOneStep(step);
    EXPECT_EQ(MemberPositions(), std::vector<Position>(kPartySlotCount, Position{10, 10}));
    EXPECT_EQ(g_Hero.trail.size(), kTrailLength);
  }
}

TEST_F(PartyFollowerTest, MembersCopyingAtOnceRepeatTheHerosStepAndLeaveTheTrailAlone) {
  g_Hero.SetCharacterPosition(10, 10, 1);
  GatherPartyOnHero();
  g_Hero.followersCopyAtOnce = 1;
  WalkOneStep(6);
  WalkOneStep(2);
  EXPECT_EQ(g_Hero.lastCopiedStep, 2);
  EXPECT_EQ(MemberPositions(), std::vector<Position>(kPartySlotCount, Position{11, 11}));
  // The trail is still as gathering left it: in this mode the hero's step reaches the members
  // without being recorded.
  EXPECT_EQ(g_Hero.trail, std::vector<std::int32_t>(kTrailLength, 0));
}

TEST_F(PartyFollowerTest, WithoutTheFollowSwitchMembersStayButTheTrailKeepsItsLength) {
  g_SystemState.partyFlag = 0;
  g_Hero.SetCharacterPosition(10, 10, 1);
  GatherPartyOnHero();
  for (const std::int32_t step : {6, 6, 6}) WalkOneStep(step);
  EXPECT_EQ(MemberPositions(), std::vector<Position>(kPartySlotCount, Position{10, 10}));
  EXPECT_EQ(g_Hero.trail.size(), kTrailLength);
  // The newest step is at the front, and an old one drops off the back to keep the length.
  EXPECT_EQ(g_Hero.trail.front(), 6);
}

TEST_F(PartyFollowerTest, MembersTakeTheHerosSpeedAndTheirShadowSettings) {
  // Settings: -1 the hero's shadow, below -1 none (255), otherwise the
  // number's low eight bits.
  g_SystemState.heroShadowNumber = 3;
  // 300 is 0x12C, whose low byte 0x2C is 44.
  g_SystemState.partyShadowNumbers = {-1, -2, 7, 300, -1};
  g_Hero.moveSpeed = 5;
  UpdatePartyFollowers();
  std::vector<std::int32_t> shadows;
  for (const MapCharacter& member : g_Hero.partyMembers) {
    shadows.push_back(member.pageFlags[0]);
    EXPECT_EQ(member.moveSpeed, 5);
  }
  EXPECT_EQ(shadows, (std::vector<std::int32_t>{3, 255, 7, 44, 3}));
}

TEST_F(PartyFollowerTest, GatheringPutsEveryMemberOnTheHeroWithAnEmptyTrail) {
  g_Hero.SetCharacterPosition(12, 8, 1);
  // The hero is drawn 8 units into a step, so members placed from the half-tile position alone
  // would be drawn at 768 instead of 776.
  g_Hero.drawnX = 12 * 64 + 8;
  g_Hero.trail = {6, 6};
  GatherPartyOnHero();
  for (const MapCharacter& member : g_Hero.partyMembers) {
    EXPECT_EQ(PositionOf(member), (Position{12, 8}));
    EXPECT_EQ(member.drawnX, 12 * 64 + 8);
    EXPECT_EQ(member.drawnY, 8 * 64);
  }
  EXPECT_EQ(g_Hero.trail, std::vector<std::int32_t>(kTrailLength, 0));
}

}  // namespace
